// The bar over the board: what can be added, connect mode, undo and redo,
// the map and graph switch (main board only), the zoom and the connection's
// status. Every text is set as text.
import { t } from '../i18n.js';

function button(name, key, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = `tool tool-${name}`;
  element.dataset.key = key;
  element.addEventListener('click', onClick);
  return element;
}

export class Toolbar {
  constructor({ onText, onSticky, onImage, onFile, onLink, onProject, projects, onConnect, onUndo, onRedo, onView }) {
    this.dom = document.createElement('header');
    this.dom.className = 'board-toolbar';
    this.onConnect = onConnect;
    this.connect = false;
    this.projects = projects;
    this.onProject = onProject;
    this.onLink = onLink;

    const add = document.createElement('div');
    add.className = 'group';
    this.linkButton = button('link', 'boardLink', () => this.askLink());
    this.projectButton = button('project', 'boardProject', () => this.toggleProjects());
    add.append(
      button('text', 'boardText', onText),
      button('sticky', 'boardSticky', onSticky),
      button('image', 'boardImage', onImage),
      button('file', 'boardFile', onFile),
      this.linkButton,
      this.projectButton,
    );
    const edit = document.createElement('div');
    edit.className = 'group';
    this.connectButton = button('connect', 'boardConnect', () => this.setConnect(!this.connect));
    edit.append(this.connectButton, button('undo', 'boardUndo', onUndo), button('redo', 'boardRedo', onRedo));
    this.views = document.createElement('div');
    this.views.className = 'group views';
    this.mapButton = button('map', 'boardMap', () => onView('map'));
    this.graphButton = button('graph', 'boardGraph', () => onView('graph'));
    this.views.append(this.mapButton, this.graphButton);
    this.zoom = document.createElement('span');
    this.zoom.className = 'zoom';
    this.status = document.createElement('span');
    this.status.className = 'status';
    this.statusValue = 'offline';

    this.field = document.createElement('input');
    this.field.className = 'link-field';
    this.field.type = 'url';
    this.field.hidden = true;
    this.field.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') this.field.hidden = true;
      if (event.key !== 'Enter') return;
      if (this.onLink(this.field.value)) {
        this.field.hidden = true;
        this.field.value = '';
      } else {
        this.field.setCustomValidity(t('boardLinkInvalid'));
        this.field.reportValidity?.();
      }
    });
    this.field.addEventListener('input', () => this.field.setCustomValidity(''));
    this.menu = document.createElement('div');
    this.menu.className = 'project-menu';
    this.menu.hidden = true;

    this.dom.append(add, edit, this.views, this.zoom, this.status, this.field, this.menu);
    this.setMain(false);
    this.showView('map');
    this.showZoom(1);
    this.translate();
  }

  translate() {
    for (const element of this.dom.querySelectorAll('[data-key]')) {
      element.textContent = t(element.dataset.key);
      element.title = t(element.dataset.key);
    }
    this.field.placeholder = t('boardLinkPrompt');
    this.showStatus(this.statusValue);
  }

  setMain(main) {
    this.projectButton.hidden = !main;
    this.views.hidden = !main;
  }

  showView(view) {
    this.mapButton.classList.toggle('on', view === 'map');
    this.graphButton.classList.toggle('on', view === 'graph');
  }

  showZoom(scale) {
    this.zoom.textContent = t('boardZoom', { n: Math.round(scale * 100) });
  }

  showStatus(status) {
    this.statusValue = status;
    this.status.dataset.status = status;
    this.status.textContent = t({ online: 'boardOnline', syncing: 'boardSyncing' }[status] ?? 'boardOffline');
  }

  setConnect(on) {
    this.connect = on;
    this.connectButton.classList.toggle('on', on);
    this.onConnect(on);
  }

  askLink() {
    this.menu.hidden = true;
    this.field.hidden = !this.field.hidden;
    if (!this.field.hidden) this.field.focus();
  }

  toggleProjects() {
    this.field.hidden = true;
    if (!this.menu.hidden) {
      this.menu.hidden = true;
      return;
    }
    this.menu.replaceChildren();
    const title = document.createElement('div');
    title.className = 'menu-title';
    title.textContent = t('boardProjectPick');
    this.menu.append(title);
    const projects = this.projects().sort((a, b) => a.name.localeCompare(b.name));
    if (!projects.length) {
      const none = document.createElement('div');
      none.className = 'menu-empty';
      none.textContent = t('boardNoProjects');
      this.menu.append(none);
    }
    for (const project of projects) {
      const row = document.createElement('button');
      row.type = 'button';
      row.className = 'menu-row';
      row.textContent = project.name;
      row.addEventListener('click', () => {
        this.menu.hidden = true;
        this.onProject(project.id);
      });
      this.menu.append(row);
    }
    this.menu.hidden = false;
  }
}

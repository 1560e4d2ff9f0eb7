// The project view a project's own sticky shows under its text (beside it
// when the page is wide): the project's stickies as cards, the stickies the
// service suggests filing into it, and its aggregates as a tree. Everything
// the service wrote goes into text nodes, never into markup.
import { t, currentLocale } from '../i18n.js';
import { element } from '../ui.js';
import { aggregateTree } from './tree.js';
import './texts.js';

// A card dragged this far has left its place.
const kDragStart = 6;

function button(className, text, onClick) {
  const node = element('button', className, text);
  node.type = 'button';
  node.addEventListener('click', (event) => {
    event.preventDefault();
    event.stopPropagation();
    onClick(event);
  });
  return node;
}

const hex = (value) => (typeof value === 'string' && /^#[0-9A-Fa-f]{6}$/.test(value) ? value : null);

// Dark ink on light paper, white on dark paper.
export function inkOn(paper) {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(paper.slice(i, i + 2), 16) / 255);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b < 0.5 ? '#FFFFFF' : '#1C1C1E';
}

function paint(dom, color) {
  const paper = hex(color);
  if (!paper) return;
  dom.style.setProperty('--card-paper', paper);
  dom.style.setProperty('--card-ink', inkOn(paper));
}
const text = (value) => (typeof value === 'string' ? value : '');

// The lines of a card's preview after its title, at most `count` with text.
export function previewLines(preview, count = 3) {
  return text(preview)
    .split('\n')
    .slice(1)
    .map((line) => line.trim())
    .filter((line) => line)
    .slice(0, count);
}

// How long ago `millis` was, in the page's language ("há 5 min", "5 min ago").
export function ageOf(millis, now = Date.now(), locale = currentLocale()) {
  if (!Number.isFinite(millis) || millis <= 0) return '';
  const seconds = Math.max(0, Math.round((now - millis) / 1000));
  if (seconds < 60) return new Intl.RelativeTimeFormat(locale, { numeric: 'auto' }).format(0, 'second');
  const format = new Intl.RelativeTimeFormat(locale, { numeric: 'always', style: 'short' });
  const steps = [['minute', 60], ['hour', 60], ['day', 24], ['week', 7]];
  let value = seconds / 60;
  let unit = 'minute';
  for (let i = 1; i < steps.length && value >= steps[i][1]; i += 1) {
    value /= steps[i][1];
    unit = steps[i][0];
  }
  return format.format(-Math.floor(value), unit);
}

// Whether a point of the page (client coordinates) lies outside its window.
const outside = (event, win) =>
  event.clientX < 0 || event.clientY < 0 || event.clientX >= win.innerWidth || event.clientY >= win.innerHeight;

export class ProjectView {
  constructor({ bridge, root = document.documentElement, win = window, now = () => Date.now() }) {
    this.bridge = bridge;
    this.root = root;
    this.win = win;
    this.now = now;
    this.project = null;
    this.cards = [];
    this.suggestions = [];
    this.items = [];
    this.menu = null;

    this.dom = element('section', 'project-page');
    this.dom.hidden = true;
    this.actions = element('div', 'project-actions');
    this.newSticky = button('project-button', '', () => this.bridge.post('newProjectSticky'));
    this.refresh = button('project-button', '', () => this.bridge.post('refreshProject'));
    this.copilot = button('project-button', '', () => this.bridge.post('openCopilot'));
    this.actions.append(this.newSticky, this.refresh, this.copilot);
    this.cardsTitle = element('h2', 'project-heading');
    this.cardList = element('div', 'project-cards');
    this.suggestionsTitle = element('h2', 'project-heading');
    this.suggestionList = element('div', 'project-suggestions');
    this.aggregatesTitle = element('h2', 'project-heading');
    this.aggregateList = element('ul', 'project-tree');
    this.dom.append(this.actions, this.cardsTitle, this.cardList, this.suggestionsTitle, this.suggestionList,
      this.aggregatesTitle, this.aggregateList);
    this.dom.ownerDocument.addEventListener('mousedown', (event) => {
      if (this.menu && !this.menu.contains(event.target)) this.closeMenu();
    });
    this.translate();
  }

  // "init": a project's own sticky shows the view, any other sticky not.
  setProject(project) {
    const shown = project && typeof project.folderId === 'string' ? project : null;
    this.project = shown;
    this.dom.hidden = !shown;
    this.root.classList.toggle('has-project', Boolean(shown));
    if (!shown) {
      this.showCards({ cards: [], suggestions: [] });
      this.showAggregates({ items: [] });
    }
  }

  showCards({ cards, suggestions }) {
    this.cards = Array.isArray(cards) ? cards.filter((card) => card && typeof card.noteId === 'string') : [];
    this.suggestions = Array.isArray(suggestions)
      ? suggestions.filter((row) => row && typeof row.noteId === 'string')
      : [];
    this.renderCards();
    this.renderSuggestions();
  }

  showAggregates({ items }) {
    this.items = Array.isArray(items) ? items : [];
    this.renderAggregates();
  }

  translate() {
    this.newSticky.textContent = t('projectNewSticky');
    this.refresh.textContent = t('projectRefresh');
    this.copilot.textContent = t('projectCopilot');
    this.cardsTitle.textContent = t('projectCards');
    this.suggestionsTitle.textContent = t('projectSuggestions');
    this.aggregatesTitle.textContent = t('projectAggregates');
    this.renderCards();
    this.renderSuggestions();
    this.renderAggregates();
  }

  renderCards() {
    this.cardList.replaceChildren();
    if (!this.cards.length) {
      this.cardList.append(element('p', 'project-empty', t('projectNoCards')));
      return;
    }
    for (const card of this.cards) this.cardList.append(this.cardOf(card));
  }

  cardOf(card) {
    const dom = element('article', 'project-card');
    dom.dataset.noteId = card.noteId;
    paint(dom, card.color);
    dom.append(element('div', 'project-card-title', text(card.title) || t('projectUntitled')));
    for (const line of previewLines(card.preview)) dom.append(element('div', 'project-card-line', line));
    const age = ageOf(card.updatedAt, this.now());
    if (age) dom.append(element('div', 'project-card-age', age));
    this.makeDraggable(dom, card.noteId);
    return dom;
  }

  // A press and release in place opens the sticky; a card dragged and let go
  // outside the page opens it as its own window there.
  makeDraggable(dom, noteId) {
    let start = null;
    let dragging = false;
    const reset = () => {
      start = null;
      dragging = false;
      dom.classList.remove('dragging');
      dom.style.removeProperty('transform');
    };
    dom.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      start = { x: event.clientX, y: event.clientY };
      dom.setPointerCapture?.(event.pointerId);
    });
    dom.addEventListener('pointermove', (event) => {
      if (!start) return;
      const dx = event.clientX - start.x;
      const dy = event.clientY - start.y;
      if (!dragging && Math.hypot(dx, dy) >= kDragStart) {
        dragging = true;
        dom.classList.add('dragging');
      }
      if (dragging) dom.style.transform = `translate(${dx}px, ${dy}px)`;
    });
    dom.addEventListener('pointerup', (event) => {
      if (!start) return;
      const wasDragging = dragging;
      reset();
      if (!wasDragging) {
        this.bridge.post('openNote', { noteId });
      } else if (outside(event, this.win)) {
        this.bridge.post('dragOutNote', { noteId, screenX: event.screenX, screenY: event.screenY });
      }
    });
    dom.addEventListener('pointercancel', reset);
  }

  renderSuggestions() {
    this.suggestionList.replaceChildren();
    this.suggestionsTitle.hidden = !this.suggestions.length;
    for (const row of this.suggestions) {
      const dom = element('div', 'project-suggestion');
      dom.dataset.noteId = row.noteId;
      paint(dom, row.color);
      const body = element('div', 'project-suggestion-body');
      body.append(element('div', 'project-card-title', text(row.title) || t('projectUntitled')));
      if (text(row.reason)) body.append(element('div', 'project-suggestion-reason', row.reason));
      const accept = button('project-button accept', t('projectAccept'), () =>
        this.bridge.post('projectSuggestion', { noteId: row.noteId, accept: true }));
      const dismiss = button('project-button dismiss', t('projectDismiss'), () =>
        this.bridge.post('projectSuggestion', { noteId: row.noteId, accept: false }));
      const choices = element('div', 'project-suggestion-choices');
      choices.append(accept, dismiss);
      dom.append(body, choices);
      this.suggestionList.append(dom);
    }
  }

  renderAggregates() {
    this.closeMenu();
    this.aggregateList.replaceChildren();
    const tree = aggregateTree(this.items);
    this.aggregatesTitle.hidden = !tree.length;
    const add = (list, nodes, depth) => {
      for (const { item, children } of nodes) {
        const dom = element('li', 'project-aggregate');
        dom.dataset.noteId = item.noteId;
        dom.dataset.depth = String(depth);
        const row = element('div', 'project-aggregate-row');
        const open = button('project-aggregate-open', '', () => this.bridge.post('openNote', { noteId: item.noteId }));
        open.append(element('span', 'project-aggregate-title', text(item.title) || t('projectUntitled')));
        if (text(item.description)) open.append(element('span', 'project-aggregate-description', item.description));
        const more = button('project-aggregate-more', '⋯', () => this.openMenu(more, item.noteId));
        more.title = t('projectMore');
        more.setAttribute('aria-label', t('projectMore'));
        row.append(open, more);
        dom.append(row);
        const outline = Array.isArray(item.outline) ? item.outline : [];
        if (outline.length) {
          const headings = element('ul', 'project-outline');
          for (const entry of outline) {
            const heading = element('li', 'project-outline-entry', text(entry?.label));
            heading.style.setProperty('--depth', String(Math.max(0, Math.min(6, Number(entry?.depth) || 0))));
            headings.append(heading);
          }
          dom.append(headings);
        }
        if (children.length) {
          const nested = element('ul', 'project-tree nested');
          add(nested, children, depth + 1);
          dom.append(nested);
        }
        list.append(dom);
      }
    };
    add(this.aggregateList, tree, 0);
  }

  openMenu(anchor, noteId) {
    this.closeMenu();
    const menu = element('div', 'project-menu popover');
    menu.append(button('project-menu-item', t('projectDeleteAggregate'), () => {
      this.closeMenu();
      this.bridge.post('deleteAggregate', { noteId });
    }));
    anchor.parentElement.append(menu);
    this.menu = menu;
  }

  closeMenu() {
    this.menu?.remove();
    this.menu = null;
  }
}

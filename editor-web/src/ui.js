// The page's own small interface: the find bar, the pickers (people, notes,
// projects, dates, links) and the side panes.
import { directory } from './directory.js';
import { icons } from './icons.js';
import { t } from './i18n.js';

export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function placeAt(popover, rect) {
  const width = popover.offsetWidth || 260;
  const height = popover.offsetHeight || 200;
  const left = Math.max(8, Math.min(rect.left, window.innerWidth - width - 8));
  const below = rect.bottom + 6;
  const top = below + height > window.innerHeight - 8 ? Math.max(8, rect.top - height - 6) : below;
  popover.style.left = `${left}px`;
  popover.style.top = `${top}px`;
}

export class FindBar {
  constructor({ onQuery, onStep, onClose }) {
    this.dom = element('div', 'find-bar popover');
    this.dom.hidden = true;
    this.search = element('span', 'find-icon');
    this.search.innerHTML = icons.search;
    this.input = element('input', 'find-input');
    this.input.type = 'search';
    this.count = element('span', 'find-count');
    this.previous = element('button', 'icon-button');
    this.previous.innerHTML = icons.up;
    this.next = element('button', 'icon-button');
    this.next.innerHTML = icons.down;
    this.close = element('button', 'icon-button');
    this.close.innerHTML = icons.close;
    this.dom.append(this.search, this.input, this.count, this.previous, this.next, this.close);
    this.input.addEventListener('input', () => onQuery(this.input.value));
    this.input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        onStep(event.shiftKey ? -1 : 1);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        onClose();
      }
    });
    this.previous.addEventListener('click', () => onStep(-1));
    this.next.addEventListener('click', () => onStep(1));
    this.close.addEventListener('click', () => onClose());
    this.translate();
  }

  translate() {
    this.input.placeholder = t('findPlaceholder');
    this.previous.title = t('findPrevious');
    this.next.title = t('findNext');
    this.close.title = t('close');
  }

  open() {
    this.dom.hidden = false;
    this.input.focus();
    this.input.select();
  }

  hide() {
    this.dom.hidden = true;
  }

  get isOpen() {
    return !this.dom.hidden;
  }

  showCount(index, total) {
    this.count.textContent = this.input.value ? (total ? t('findCount', { n: index + 1, total }) : t('findNone')) : '';
  }
}

// The keys of a list of choices (`entries`, the `active` one): the arrows
// move, Enter picks, Escape closes. Whether the key was one of them.
function chooseByKey(list, event) {
  const count = list.entries.length;
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    if (count) list.active = (list.active + (event.key === 'ArrowDown' ? 1 : count - 1)) % count;
    list.highlight();
  } else if (event.key === 'Enter') {
    list.pick(list.active);
  } else if (event.key === 'Escape') {
    list.hide();
  } else {
    return false;
  }
  event.preventDefault();
  return true;
}

// Closes the list and hands on its entry at `index`, when there is one.
function pickEntry(list, index) {
  const entry = list.entries[index];
  if (!entry) return;
  list.hide(false);
  list.choose(entry);
}

// A list of choices under a search field, for people, notes and projects.
export class Picker {
  constructor() {
    this.dom = element('div', 'picker popover');
    this.dom.hidden = true;
    this.input = element('input', 'picker-input');
    this.list = element('div', 'picker-list');
    this.dom.append(this.input, this.list);
    this.entries = [];
    this.active = 0;
    this.input.addEventListener('input', () => this.refresh());
    this.input.addEventListener('keydown', (event) => this.key(event));
    this.dom.addEventListener('mousedown', (event) => {
      if (event.target !== this.input) event.preventDefault();
    });
    this.unsubscribe = directory.subscribe(() => !this.dom.hidden && this.refresh());
  }

  open(kind, rect, choose, onCancel = null) {
    this.kind = kind;
    this.choose = choose;
    this.onCancel = onCancel;
    this.input.value = '';
    this.input.placeholder = t('pickerSearch');
    this.dom.hidden = false;
    this.refresh();
    placeAt(this.dom, rect);
    this.input.focus();
  }

  hide(cancelled = true) {
    if (this.dom.hidden) return;
    this.dom.hidden = true;
    if (cancelled) this.onCancel?.();
  }

  refresh() {
    this.entries = directory.search(this.kind, this.input.value);
    this.active = 0;
    this.list.replaceChildren();
    if (this.entries.length === 0) {
      this.list.append(element('div', 'picker-empty', t('pickerEmpty')));
      return;
    }
    let group = null;
    this.entries.forEach((entry, index) => {
      if (this.kind === 'all' && entry.kind !== group) {
        group = entry.kind;
        this.list.append(element('div', 'picker-group', t(group === 'member' ? 'people' : group === 'note' ? 'notes' : 'projects')));
      }
      const row = element('button', 'picker-row');
      row.type = 'button';
      const icon = element('span', 'picker-icon');
      if (entry.kind === 'member') {
        icon.textContent = (entry.label || '?').trim().charAt(0).toUpperCase();
        icon.classList.add('avatar');
      } else {
        icon.innerHTML = entry.kind === 'note' ? icons.note : icons.folder;
        const color = entry.note?.color ?? entry.project?.color;
        if (color) icon.style.color = color;
      }
      row.append(icon, element('span', 'picker-label', entry.label || t('untitled')));
      row.addEventListener('click', () => this.pick(index));
      this.list.append(row);
    });
    this.highlight();
  }

  highlight() {
    this.list.querySelectorAll('.picker-row').forEach((row, index) => row.classList.toggle('active', index === this.active));
  }

  pick(index) {
    pickEntry(this, index);
  }

  key(event) {
    chooseByKey(this, event);
  }
}

// A one-field popover: a link address or a due date.
export class FieldPopover {
  constructor() {
    this.dom = element('div', 'field-popover popover');
    this.dom.hidden = true;
    this.input = element('input', 'field-input');
    this.clear = element('button', 'icon-button');
    this.clear.innerHTML = icons.close;
    this.dom.append(this.input, this.clear);
    this.input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.commit(this.input.value);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        this.hide();
      }
    });
    this.input.addEventListener('change', () => {
      if (this.input.type === 'date' && this.input.value) this.commit(this.input.value);
    });
    this.clear.addEventListener('mousedown', (event) => event.preventDefault());
    this.clear.addEventListener('click', () => this.commit(null));
  }

  open({ type, value, placeholder, clearLabel }, rect, done) {
    this.done = done;
    this.input.type = type;
    this.input.value = value ?? '';
    this.input.placeholder = placeholder ?? '';
    this.clear.title = clearLabel ?? t('close');
    this.clear.hidden = !value;
    this.dom.hidden = false;
    placeAt(this.dom, rect);
    this.input.focus();
  }

  commit(value) {
    this.dom.hidden = true;
    this.done?.(value);
  }

  hide() {
    this.dom.hidden = true;
  }
}

// A pane beside the text: the note's headings, or the people who wrote it.
export class SidePane {
  constructor(side) {
    this.side = side;
    this.dom = element('aside', `side-pane ${side}`);
    this.dom.hidden = true;
    this.title = element('div', 'pane-title');
    this.list = element('div', 'pane-list');
    this.dom.append(this.title, this.list);
  }

  get isOpen() {
    return !this.dom.hidden;
  }

  toggle() {
    this.dom.hidden = !this.dom.hidden;
    document.documentElement.classList.toggle(`pane-${this.side}`, this.isOpen);
    return this.isOpen;
  }

  close() {
    if (this.isOpen) this.toggle();
  }

  showSections(sections, onPick) {
    this.title.textContent = t('sections');
    this.list.replaceChildren();
    if (!sections.length) {
      this.list.append(element('div', 'pane-empty', t('noSections')));
      return;
    }
    for (const section of sections) {
      const row = element('button', `pane-row level-${section.level}`, section.text);
      row.type = 'button';
      row.addEventListener('click', () => onPick(section.blockId));
      this.list.append(row);
    }
  }

  showAuthors(authors) {
    this.title.textContent = t('authorship');
    this.list.replaceChildren();
    if (!authors.length) {
      this.list.append(element('div', 'pane-empty', t('noAuthors')));
      return;
    }
    const total = authors.reduce((sum, author) => sum + author.characters, 0) || 1;
    for (const author of authors) {
      const row = element('div', 'pane-row author-row');
      const swatch = element('span', 'swatch');
      swatch.style.background = author.color || 'currentColor';
      row.append(swatch, element('span', 'pane-name', author.name), element('span', 'pane-share', `${Math.round((author.characters * 100) / total)}%`));
      this.list.append(row);
    }
  }
}

// The menu of blocks the page can insert, opened by "/" on an empty line.
// Entries: [{id, label}]; arrows move, Enter or a click inserts, Escape or a
// press elsewhere closes.
export class BlockMenu {
  constructor() {
    this.dom = element('div', 'block-menu popover');
    this.dom.hidden = true;
    this.dom.setAttribute('role', 'menu');
    this.entries = [];
    this.active = 0;
    this.dom.addEventListener('mousedown', (event) => event.preventDefault());
    this.onKey = (event) => this.key(event);
    this.onPress = (event) => {
      if (!this.dom.contains(event.target)) this.hide();
    };
  }

  get isOpen() {
    return !this.dom.hidden;
  }

  open(entries, rect, choose, onCancel = null) {
    this.entries = entries;
    this.choose = choose;
    this.onCancel = onCancel;
    this.active = 0;
    this.dom.setAttribute('aria-label', t('blockMenu'));
    this.dom.replaceChildren(...entries.map((entry, index) => {
      const row = element('button', 'block-menu-row', entry.label);
      row.type = 'button';
      row.dataset.block = entry.id;
      row.setAttribute('role', 'menuitem');
      row.addEventListener('click', () => this.pick(index));
      return row;
    }));
    this.dom.hidden = false;
    this.highlight();
    placeAt(this.dom, rect);
    document.addEventListener('keydown', this.onKey, true);
    document.addEventListener('mousedown', this.onPress, true);
  }

  hide(cancelled = true) {
    if (this.dom.hidden) return;
    this.dom.hidden = true;
    document.removeEventListener('keydown', this.onKey, true);
    document.removeEventListener('mousedown', this.onPress, true);
    if (cancelled) this.onCancel?.();
  }

  highlight() {
    [...this.dom.children].forEach((row, index) => row.classList.toggle('active', index === this.active));
  }

  pick(index) {
    pickEntry(this, index);
  }

  key(event) {
    if (chooseByKey(this, event)) event.stopPropagation();
    // Any other key goes to the text, as typed after the "/".
    else this.hide();
  }
}

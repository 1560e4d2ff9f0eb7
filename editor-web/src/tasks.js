// Task items with a status (to do, doing, done), an optional assignee and an
// optional due date, and the sorting of task lists by status or by person.
import { mergeAttributes } from '@tiptap/core';
import { TaskItem as BaseTaskItem, TaskList as BaseTaskList } from '@tiptap/extension-list';
import { directory } from './directory.js';
import { icons } from './icons.js';
import { currentLocale, t } from './i18n.js';

export const kStatuses = ['todo', 'doing', 'done'];
const kNextStatus = { todo: 'doing', doing: 'done', done: 'todo' };
const kStatusRank = { doing: 0, todo: 1, done: 2 };

export function nextStatus(status) {
  return kNextStatus[status] ?? 'doing';
}

function statusOf(element) {
  const status = element.getAttribute('data-status');
  if (kStatuses.includes(status)) {
    return status;
  }
  const checked = element.getAttribute('data-checked');
  return checked === '' || checked === 'true' ? 'done' : 'todo';
}

// The innermost node of `typeName` around the selection: {node, pos, depth} or null.
export function ancestorOfType(state, typeName) {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const node = $from.node(depth);
    if (node.type.name === typeName) {
      return { node, pos: $from.before(depth), depth };
    }
  }
  return null;
}

function memberName(userId) {
  return directory.member(userId)?.name ?? '';
}

// The task items of a list in sorted order: by status (doing, to do, done)
// or by assignee name (unassigned last); the sort keeps ties in place.
export function sortedItems(items, by, nameOf = memberName) {
  const keyed = items.map((item, index) => ({ item, index }));
  const collator = new Intl.Collator(currentLocale(), { sensitivity: 'base', numeric: true });
  keyed.sort((a, b) => {
    if (by === 'status') {
      const rank = (kStatusRank[a.item.attrs.status] ?? 1) - (kStatusRank[b.item.attrs.status] ?? 1);
      return rank || a.index - b.index;
    }
    const nameA = a.item.attrs.assignee ? nameOf(a.item.attrs.assignee) : '';
    const nameB = b.item.attrs.assignee ? nameOf(b.item.attrs.assignee) : '';
    if (!nameA !== !nameB) {
      return nameA ? -1 : 1;
    }
    return collator.compare(nameA, nameB) || a.index - b.index;
  });
  return keyed.map((entry) => entry.item);
}

// Replaces the children of the task list at `pos` by the sorted ones and
// records the sort on the list.
export function sortListAt(tr, pos, by, sort = by) {
  const list = tr.doc.nodeAt(pos);
  if (!list || list.type.name !== 'taskList') {
    return false;
  }
  const items = [];
  list.forEach((child) => items.push(child));
  const sorted = by ? sortedItems(items, by) : items;
  if (sorted.some((item, index) => item !== items[index])) {
    tr.replaceWith(pos + 1, pos + list.nodeSize - 1, sorted);
  }
  tr.setNodeAttribute(pos, 'sort', sort);
  return true;
}

export const TaskList = BaseTaskList.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      sort: {
        default: null,
        parseHTML: (element) => {
          const sort = element.getAttribute('data-sort');
          return sort === 'status' || sort === 'person' ? sort : null;
        },
        renderHTML: (attributes) => (attributes.sort ? { 'data-sort': attributes.sort } : {}),
      },
    };
  },

  addCommands() {
    return {
      ...this.parent?.(),
      // "status" or "person": sorts the task list holding the selection and
      // keeps it sorted; the same choice again turns the sort off.
      sortTaskList:
        (by) =>
        ({ state, tr, dispatch }) => {
          if (by !== 'status' && by !== 'person') {
            return false;
          }
          const list = ancestorOfType(state, 'taskList') ?? firstTaskList(state.doc);
          if (!list) {
            return false;
          }
          if (dispatch) {
            if (list.node.attrs.sort === by) {
              tr.setNodeAttribute(list.pos, 'sort', null);
            } else {
              sortListAt(tr, list.pos, by);
            }
          }
          return true;
        },
    };
  },
});

function firstTaskList(doc) {
  let found = null;
  doc.descendants((node, pos) => {
    if (found) return false;
    if (node.type.name === 'taskList') {
      found = { node, pos };
      return false;
    }
    return true;
  });
  return found;
}

function dueLabel(due) {
  const date = new Date(`${due}T12:00:00`);
  if (Number.isNaN(date.getTime())) {
    return due;
  }
  return new Intl.DateTimeFormat(currentLocale(), { day: 'numeric', month: 'short' }).format(date);
}

export function isOverdue(due, status, today = new Date()) {
  if (!due || status === 'done') {
    return false;
  }
  const day = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
  return due < day;
}

export const TaskItem = BaseTaskItem.extend({
  addOptions() {
    return { ...this.parent?.(), nested: true, onPickDate: null, onPickAssignee: null };
  },

  addAttributes() {
    return {
      checked: {
        default: false,
        keepOnSplit: false,
        parseHTML: (element) => statusOf(element) === 'done',
        renderHTML: () => ({}),
      },
      status: {
        default: 'todo',
        keepOnSplit: false,
        parseHTML: statusOf,
        renderHTML: (attributes) => ({ 'data-status': attributes.status }),
      },
      assignee: {
        default: null,
        keepOnSplit: false,
        parseHTML: (element) => element.getAttribute('data-assignee') || null,
        renderHTML: (attributes) => (attributes.assignee ? { 'data-assignee': attributes.assignee } : {}),
      },
      due: {
        default: null,
        keepOnSplit: false,
        parseHTML: (element) => {
          const due = element.getAttribute('data-due');
          return /^\d{4}-\d{2}-\d{2}$/.test(due ?? '') ? due : null;
        },
        renderHTML: (attributes) => (attributes.due ? { 'data-due': attributes.due } : {}),
      },
    };
  },

  parseHTML() {
    return [{
      tag: `li[data-type="${this.name}"]`,
      priority: 51,
      contentElement: (element) => element.querySelector('div.task-body') ?? element.querySelector('div') ?? element,
    }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['li', mergeAttributes(HTMLAttributes, { 'data-type': this.name }), ['div', { class: 'task-body' }, 0]];
  },

  addCommands() {
    return {
      setTaskAttributes:
        (attributes) =>
        ({ state, tr, dispatch }) => {
          const item = ancestorOfType(state, this.name);
          if (!item) {
            return false;
          }
          if (dispatch) {
            setItemAttributes(tr, item.pos, attributes);
          }
          return true;
        },
      // Cycles the status of the task holding the selection; a block that is
      // no task becomes one first.
      cycleTaskStatus:
        () =>
        ({ state, commands, chain }) => {
          const item = ancestorOfType(state, this.name);
          if (!item) {
            return chain().toggleTaskList().run();
          }
          return commands.setTaskAttributes({ status: nextStatus(item.node.attrs.status) });
        },
    };
  },

  addNodeView() {
    return ({ node, getPos, editor }) => new TaskItemView(node, getPos, editor, this.options);
  },
});

// Sets attributes of the task item at `pos`, keeping "checked" in step with
// the status and a list sorted by status in order.
export function setItemAttributes(tr, pos, attributes) {
  const node = tr.doc.nodeAt(pos);
  const next = { ...node.attrs, ...attributes };
  next.checked = next.status === 'done';
  tr.setNodeMarkup(pos, undefined, next);
  if (attributes.status !== undefined || attributes.assignee !== undefined) {
    const $pos = tr.doc.resolve(pos);
    const list = $pos.parent;
    const sort = list.type.name === 'taskList' ? list.attrs.sort : null;
    if (sort && (attributes.status !== undefined ? sort === 'status' : sort === 'person')) {
      sortListAt(tr, $pos.before($pos.depth), sort);
    }
  }
}

class TaskItemView {
  constructor(node, getPos, editor, options) {
    this.node = node;
    this.getPos = getPos;
    this.editor = editor;
    this.options = options;

    this.dom = document.createElement('li');
    this.dom.dataset.type = 'taskItem';

    this.status = document.createElement('button');
    this.status.type = 'button';
    this.status.className = 'task-status';
    this.status.contentEditable = 'false';
    this.status.addEventListener('mousedown', (event) => event.preventDefault());
    this.status.addEventListener('click', () => this.change({ status: nextStatus(this.node.attrs.status) }));

    this.contentDOM = document.createElement('div');
    this.contentDOM.className = 'task-body';

    this.tags = document.createElement('span');
    this.tags.className = 'task-tags';
    this.tags.contentEditable = 'false';

    this.dom.append(this.status, this.contentDOM, this.tags);
    this.unsubscribe = directory.subscribe((kind) => kind === 'members' && this.render());
    this.render();
  }

  change(attributes) {
    const pos = this.getPos();
    if (typeof pos !== 'number' || !this.editor.isEditable) {
      return;
    }
    const { tr } = this.editor.state;
    setItemAttributes(tr, pos, attributes);
    this.editor.view.dispatch(tr);
  }

  render() {
    const { status, assignee, due, blockId } = this.node.attrs;
    this.dom.dataset.status = status;
    if (blockId) this.dom.dataset.blockId = blockId;
    this.status.innerHTML = icons[status] ?? icons.todo;
    this.status.title = `${t(status === 'done' ? 'statusDone' : status === 'doing' ? 'statusDoing' : 'statusTodo')} · ${t('statusChange')}`;
    this.status.setAttribute('aria-label', this.status.title);

    this.tags.replaceChildren();
    if (assignee) {
      const chip = document.createElement('button');
      chip.type = 'button';
      chip.className = 'tag assignee';
      chip.title = t('assignee');
      const name = memberName(assignee) || t('unassigned');
      chip.innerHTML = `${icons.person}<span></span>`;
      chip.querySelector('span').textContent = name;
      chip.addEventListener('mousedown', (event) => event.preventDefault());
      chip.addEventListener('click', () => this.options.onPickAssignee?.(chip, (userId) => this.change({ assignee: userId })));
      this.tags.append(chip);
    }
    if (due) {
      const chip = document.createElement('button');
      chip.type = 'button';
      chip.className = isOverdue(due, status) ? 'tag due overdue' : 'tag due';
      chip.title = t('due');
      chip.innerHTML = `${icons.calendar}<span></span>`;
      chip.querySelector('span').textContent = dueLabel(due);
      chip.addEventListener('mousedown', (event) => event.preventDefault());
      chip.addEventListener('click', () => this.options.onPickDate?.(chip, due, (value) => this.change({ due: value })));
      this.tags.append(chip);
    }
  }

  update(node) {
    if (node.type !== this.node.type) {
      return false;
    }
    this.node = node;
    this.render();
    return true;
  }

  ignoreMutation(mutation) {
    return !this.contentDOM.contains(mutation.target);
  }

  destroy() {
    this.unsubscribe();
  }
}

// Who wrote what: every run of text a person inserts carries the "author"
// mark with their id, name and colour.
import { Extension, Mark, getChangedRanges, combineTransactionSteps } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { ySyncPluginKey } from '@tiptap/y-tiptap';
import { keepHistoryOf } from './history.js';

export const AuthorMark = Mark.create({
  name: 'author',
  inclusive: true,
  spanning: true,

  addAttributes() {
    return {
      id: { default: '', parseHTML: (el) => el.getAttribute('data-author-id') ?? '' },
      name: { default: '', parseHTML: (el) => el.getAttribute('data-author-name') ?? '' },
      color: { default: '', parseHTML: (el) => el.getAttribute('data-author-color') ?? '' },
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-author-id]' }];
  },

  renderHTML({ mark }) {
    const { id, name, color } = mark.attrs;
    const mine = id === this.options.me?.();
    return ['span', {
      class: mine ? 'author mine' : 'author',
      'data-author-id': id,
      'data-author-name': name,
      'data-author-color': color,
      style: /^#[0-9a-fA-F]{6}$/.test(color) ? `--author: ${color}` : '',
    }, 0];
  },

  addOptions() {
    return { me: () => '' };
  },
});

// Marks the text that local transactions inserted with `author()`; remote
// changes keep the marks their writers gave them.
export function authorTransaction(transactions, oldState, state, author) {
  const who = author();
  if (!who || !who.id) {
    return null;
  }
  const local = transactions.filter((tr) => tr.docChanged && !tr.getMeta(ySyncPluginKey) && !tr.getMeta('authorship'));
  if (local.length === 0) {
    return null;
  }
  const type = state.schema.marks.author;
  const mark = type.create({ id: who.id, name: who.name ?? '', color: who.color ?? '' });
  const transform = combineTransactionSteps(oldState.doc, local);
  let tr = null;
  for (const { newRange } of getChangedRanges(transform)) {
    const from = Math.max(0, newRange.from);
    const to = Math.min(state.doc.content.size, newRange.to);
    if (to <= from) {
      continue;
    }
    let needed = false;
    state.doc.nodesBetween(from, to, (node) => {
      if (node.isText && !mark.isInSet(node.marks)) {
        needed = true;
      }
      return !needed;
    });
    if (needed) {
      tr = tr ?? state.tr;
      tr.addMark(from, to, mark);
    }
  }
  if (tr) {
    tr.setMeta('authorship', true);
    keepHistoryOf(local, tr);
  }
  return tr;
}

// The people who wrote the document, with how many characters each wrote.
export function authorsOf(doc) {
  const authors = new Map();
  doc.descendants((node) => {
    if (!node.isText) {
      return true;
    }
    const mark = node.marks.find((m) => m.type.name === 'author');
    if (mark && mark.attrs.id) {
      const entry = authors.get(mark.attrs.id) ?? { ...mark.attrs, characters: 0 };
      entry.characters += node.text.length;
      authors.set(mark.attrs.id, entry);
    }
    return true;
  });
  return [...authors.values()].sort((a, b) => b.characters - a.characters);
}

export const Authorship = Extension.create({
  name: 'authorship',

  addOptions() {
    return { author: () => null };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('authorship'),
        appendTransaction: (transactions, oldState, state) =>
          authorTransaction(transactions, oldState, state, this.options.author),
      }),
    ];
  },
});

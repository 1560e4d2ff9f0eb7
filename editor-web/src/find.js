// Find in the note: every match is marked, the current one stands out, and
// the bar counts them.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { fold } from './directory.js';

export const findKey = new PluginKey('find');

// The ranges where `query` occurs, letter case and accents ignored.
export function findMatches(doc, query) {
  const needle = fold(query);
  if (!needle) return [];
  const matches = [];
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    let text = '';
    const offsets = [];
    node.forEach((child, offset) => {
      if (child.isText) {
        for (let i = 0; i < child.text.length; i += 1) offsets.push(pos + 1 + offset + i);
        text += child.text;
      } else {
        offsets.push(-1);
        text += '\ufffc';
      }
    });
    // Folding can change lengths only for letters with combining marks; the
    // text is folded per character so the offsets stay aligned.
    const folded = [...text].map((ch) => fold(ch) || ch).join('');
    if (folded.length !== text.length) return false;
    let at = folded.indexOf(needle);
    while (at !== -1) {
      const from = offsets[at];
      const to = offsets[at + needle.length - 1];
      if (from >= 0 && to >= 0) matches.push({ from, to: to + 1 });
      at = folded.indexOf(needle, at + needle.length);
    }
    return false;
  });
  return matches;
}

export const Find = Extension.create({
  name: 'find',

  addStorage() {
    return { query: '', index: 0, matches: [] };
  },

  addCommands() {
    return {
      setFindQuery:
        (query) =>
        ({ tr, dispatch }) => {
          if (dispatch) tr.setMeta(findKey, { query, index: 0 });
          return true;
        },
      findStep:
        (delta) =>
        ({ state, tr, dispatch }) => {
          const find = findKey.getState(state);
          if (!find.matches.length) return false;
          const index = (find.index + delta + find.matches.length) % find.matches.length;
          if (dispatch) {
            const match = find.matches[index];
            tr.setMeta(findKey, { query: find.query, index });
            tr.setSelection(TextSelection.create(tr.doc, match.from, match.to)).scrollIntoView();
          }
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    return [
      new Plugin({
        key: findKey,
        state: {
          init: () => ({ query: '', index: 0, matches: [] }),
          apply: (tr, value) => {
            const meta = tr.getMeta(findKey);
            let next = value;
            if (meta) {
              next = { query: meta.query, index: meta.index, matches: findMatches(tr.doc, meta.query) };
            } else if (tr.docChanged && value.query) {
              const matches = findMatches(tr.doc, value.query);
              next = { ...value, matches, index: Math.min(value.index, Math.max(0, matches.length - 1)) };
            }
            storage.query = next.query;
            storage.index = next.index;
            storage.matches = next.matches;
            return next;
          },
        },
        props: {
          decorations: (state) => {
            const { matches, index } = findKey.getState(state);
            if (!matches.length) return DecorationSet.empty;
            return DecorationSet.create(
              state.doc,
              matches.map((m, i) => Decoration.inline(m.from, m.to, { class: i === index ? 'find-match current' : 'find-match' })),
            );
          },
        },
      }),
    ];
  },
});

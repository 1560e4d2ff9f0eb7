// Every block carries a stable id ("data-block-id"), so the host can open a
// note at a block and blocks can be moved between notes.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { ySyncPluginKey } from '@tiptap/y-tiptap';

export const kBlockTypes = [
  'paragraph', 'heading', 'bulletList', 'orderedList', 'taskList', 'listItem', 'taskItem',
  'blockquote', 'details', 'detailsSummary', 'detailsContent', 'image',
];

export { newId as newBlockId } from './ids.js';
import { newId } from './ids.js';

// A transaction giving an id to every block without one and a fresh id to
// every later copy of an id already used; null when nothing needs one.
export function assignBlockIds(state, makeId = newId) {
  const types = new Set(kBlockTypes);
  const seen = new Set();
  let tr = null;
  state.doc.descendants((node, pos) => {
    if (!types.has(node.type.name)) {
      return true;
    }
    const id = node.attrs.blockId;
    if (id && !seen.has(id)) {
      seen.add(id);
    } else {
      const fresh = makeId();
      seen.add(fresh);
      tr = tr ?? state.tr;
      tr.setNodeAttribute(pos, 'blockId', fresh);
    }
    return true;
  });
  if (tr) {
    tr.setMeta('addToHistory', false);
  }
  return tr;
}

export function findBlock(doc, blockId) {
  let found = null;
  doc.descendants((node, pos) => {
    if (found) {
      return false;
    }
    if (node.attrs && node.attrs.blockId === blockId) {
      found = { node, pos };
      return false;
    }
    return true;
  });
  return found;
}

export const BlockIds = Extension.create({
  name: 'blockIds',

  addGlobalAttributes() {
    return [
      {
        types: kBlockTypes,
        attributes: {
          blockId: {
            default: null,
            keepOnSplit: false,
            parseHTML: (element) => element.getAttribute('data-block-id'),
            renderHTML: (attributes) => (attributes.blockId ? { 'data-block-id': attributes.blockId } : {}),
          },
        },
      },
    ];
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('blockIds'),
        appendTransaction: (transactions, _old, state) => {
          const local = transactions.some((tr) => tr.docChanged && !tr.getMeta(ySyncPluginKey));
          return local ? assignBlockIds(state) : null;
        },
      }),
    ];
  },
});

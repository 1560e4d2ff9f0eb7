// Every block carries a stable id ("data-block-id"), so the host can open a
// note at a block and blocks can be moved between notes.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { AddMarkStep, RemoveMarkStep, ReplaceStep } from '@tiptap/pm/transform';
import { ySyncPluginKey } from '@tiptap/y-tiptap';
import { keepHistoryOf } from './history.js';

export const kBlockTypes = [
  'paragraph', 'heading', 'bulletList', 'orderedList', 'taskList', 'listItem', 'taskItem',
  'blockquote', 'details', 'detailsSummary', 'detailsContent', 'image', 'canvas',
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

// Whether `tr` changed only text and marks inside text blocks: no block came,
// went or was copied, so every block still has its own id.
export function onlyInlineChanges(tr) {
  return tr.steps.every((step, i) => {
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return true;
    if (!(step instanceof ReplaceStep) || step.structure) return false;
    const $from = tr.docs[i].resolve(step.from);
    const $to = tr.docs[i].resolve(step.to);
    if (!$from.parent.isTextblock || !$from.sameParent($to)) return false;
    const { slice } = step;
    if (slice.openStart !== 0 || slice.openEnd !== 0) return false;
    let blocks = false;
    slice.content.descendants((node) => {
      blocks = blocks || node.isBlock;
      return !blocks;
    });
    return !blocks;
  });
}

const blockIdsKey = new PluginKey('blockIds');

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
      // The whole document is walked only when blocks may have come or gone
      // since the last walk ("unchecked"); typing into a block needs none.
      new Plugin({
        key: blockIdsKey,
        state: {
          init: () => ({ unchecked: true }),
          apply: (tr, value) => {
            if (tr.getMeta(blockIdsKey)) return { unchecked: false };
            if (tr.docChanged && !value.unchecked && !onlyInlineChanges(tr)) return { unchecked: true };
            return value;
          },
        },
        appendTransaction: (transactions, _old, state) => {
          const local = transactions.filter((tr) => tr.docChanged && !tr.getMeta(ySyncPluginKey));
          if (local.length === 0 || !blockIdsKey.getState(state).unchecked) return null;
          return keepHistoryOf(local, (assignBlockIds(state) ?? state.tr).setMeta(blockIdsKey, true));
        },
      }),
    ];
  },
});

// A real editor on a detached element, with helpers to build documents.
import './dom.js';
import { createEditor } from '../src/editor.js';

export function makeEditor(content = null, options = {}) {
  const element = document.createElement('div');
  document.body.append(element);
  const editor = createEditor({ element, ...options });
  if (content) {
    editor.commands.setContent(content);
  }
  return editor;
}

export const p = (...content) => ({ type: 'paragraph', content: content.filter((c) => c !== '').map(text) });
export const h = (level, ...content) => ({ type: 'heading', attrs: { level }, content: content.filter((c) => c !== '').map(text) });
export const text = (value) => (typeof value === 'string' ? { type: 'text', text: value } : value);
export const bold = (value) => ({ type: 'text', text: value, marks: [{ type: 'bold' }] });
export const task = (status, label, ...children) => ({
  type: 'taskItem',
  attrs: { status, checked: status === 'done' },
  content: [p(label), ...children],
});
export const tasks = (...items) => ({ type: 'taskList', content: items });
export const bullets = (...items) => ({ type: 'bulletList', content: items.map((item) => (typeof item === 'string' ? { type: 'listItem', content: [p(item)] } : item)) });
export const item = (label, ...children) => ({ type: 'listItem', content: [p(label), ...children] });
export const doc = (...content) => ({ type: 'doc', content });

// Selects the first occurrence of `needle` within one text block.
export function select(editor, needle) {
  let range = null;
  editor.state.doc.descendants((node, pos) => {
    if (range) return false;
    if (!node.isTextblock) return true;
    const at = node.textContent.indexOf(needle);
    if (at >= 0) range = { from: pos + 1 + at, to: pos + 1 + at + needle.length };
    return false;
  });
  if (!range) throw new Error(`no "${needle}" in the document`);
  editor.commands.setTextSelection(range);
  return range;
}

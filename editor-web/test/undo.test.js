import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as Y from 'yjs';
import { yUndoPluginKey } from '@tiptap/y-tiptap';
import { makeEditor, doc, p } from '../testing/editor.js';

const me = { id: 'a', name: 'Ana', color: '#1F5FBF' };

// Types one character at a time, as keystrokes arrive.
function type(editor, text) {
  for (const ch of text) {
    editor.view.dispatch(editor.state.tr.insertText(ch));
  }
}

const history = (editor) => yUndoPluginKey.getState(editor.state).undoManager;

// A note that already holds `content` when the person starts: nothing to undo yet.
function note(content) {
  const editor = makeEditor(content, { author: () => me });
  history(editor).clear();
  editor.commands.focus();
  return editor;
}

function undoAll(editor, most = 50) {
  for (let i = 0; i < most && editor.can().undo(); i += 1) editor.commands.undo();
}

const lines = (editor) => {
  const list = [];
  editor.state.doc.forEach((node) => list.push(node.textContent));
  return list;
};

// The end of the last paragraph, where typing goes on.
const atEnd = (editor) => editor.commands.setTextSelection(editor.state.doc.content.size - 1);

test('undo takes back everything typed into a paragraph, its first character too', () => {
  const cases = [
    { name: 'an empty note', content: null, typed: 'hello world again', before: [''] },
    { name: 'a new paragraph under a line', content: doc(p('Alpha plan draft')), enter: true, typed: 'hello', before: ['Alpha plan draft'] },
    { name: 'the end of a line', content: doc(p('Alpha')), typed: ' plan', before: ['Alpha'] },
  ];
  for (const { name, content, enter, typed, before } of cases) {
    const editor = note(content);
    atEnd(editor);
    if (enter) editor.commands.splitBlock();
    type(editor, typed);
    assert.notDeepEqual(lines(editor), before, name);
    undoAll(editor);
    assert.deepEqual(lines(editor), before, name);
    editor.destroy();
  }
});

test('the last change is the one undone: a paragraph made a task, then the older typing', () => {
  const editor = note(null);
  type(editor, 'Alpha plan draft');
  // Separate steps, as changes made seconds apart are.
  history(editor).stopCapturing();
  editor.commands.splitBlock();
  type(editor, 'Beta');
  history(editor).stopCapturing();
  editor.chain().focus().cycleTaskStatus().run();
  assert.equal(editor.state.doc.child(1).type.name, 'taskList');
  editor.commands.undo();
  assert.deepEqual(editor.state.doc.toJSON().content.map((n) => n.type), ['paragraph', 'paragraph']);
  assert.deepEqual(lines(editor), ['Alpha plan draft', 'Beta']);
  editor.commands.undo();
  assert.deepEqual(lines(editor), ['Alpha plan draft']);
  editor.commands.undo();
  assert.deepEqual(lines(editor), ['']);
  editor.destroy();
});

test('with someone else writing in the same note, undo takes back only one\'s own typing, first character included', () => {
  const ana = makeEditor(null, { author: () => me });
  const bia = makeEditor(null, { author: () => ({ id: 'b', name: 'Bia', color: '#B4441B' }) });
  const docs = [ana, bia].map((editor) => yUndoPluginKey.getState(editor.state).undoManager.doc);
  // Each document's updates reach the other, as the note's socket carries them.
  docs.forEach((from, i) => from.on('update', (update, origin) => {
    if (origin !== 'peer') Y.applyUpdate(docs[1 - i], update, 'peer');
  }));
  bia.commands.focus();
  type(bia, 'Bia esteve aqui');
  bia.commands.splitBlock();
  ana.commands.focus();
  atEnd(ana);
  type(ana, 'hello world again');
  assert.deepEqual(lines(bia), ['Bia esteve aqui', 'hello world again']);
  undoAll(ana);
  assert.deepEqual(lines(ana), ['Bia esteve aqui', '']);
  assert.deepEqual(lines(bia), ['Bia esteve aqui', '']);
  ana.destroy();
  bia.destroy();
});

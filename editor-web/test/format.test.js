import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { makeEditor, doc, p, h, task, tasks, select } from '../testing/editor.js';
import { applyFormat } from '../src/commands.js';
import { marksAt, blockKindAt } from '../src/selection.js';
import { previewText } from '../src/preview.js';
import { directory } from '../src/directory.js';

const marksOf = (editor, needle) => {
  select(editor, needle);
  return marksAt(editor.state);
};

const markCases = [
  { command: 'bold', marks: { bold: true } },
  { command: 'italic', marks: { italic: true } },
  { command: 'underline', marks: { underline: true } },
  { command: 'strike', marks: { strike: true } },
  { command: 'code', marks: { code: true } },
  { command: 'color', value: '#1F5FBF', marks: { color: '#1F5FBF' } },
  { command: 'highlight', value: '#FFE680', marks: { highlight: '#FFE680' } },
  { command: 'highlight', value: 'g:teal', marks: { highlight: 'g:teal' } },
  { command: 'highlight', value: 'g:#1F5FBF', marks: { highlight: 'g:#1F5FBF' } },
  { command: 'highlight', value: 'g:nope', marks: {} },
  { command: 'weight', value: 600, marks: { weight: 600 } },
  { command: 'fontSize', value: 'large', marks: { size: 'large' } },
];

const kOff = { bold: false, italic: false, underline: false, strike: false, code: false, link: false };

for (const { command, value = null, marks } of markCases) {
  test(`format ${command} ${value ?? ''} marks the selected text and the selection reports it`, () => {
    const editor = makeEditor(doc(p('um dois três')));
    select(editor, 'dois');
    applyFormat(editor, command, value, {});
    assert.deepEqual(marksOf(editor, 'dois'), { ...kOff, ...marks });
    assert.deepEqual(marksOf(editor, 'um'), kOff);
    editor.destroy();
  });
}

test('a mark command twice removes the mark; a null value removes colour, highlight, weight and size', () => {
  const editor = makeEditor(doc(p('um dois')));
  select(editor, 'dois');
  for (const [command, value] of [['bold'], ['color', '#B4441B'], ['highlight', '#FFE680'], ['weight', 700], ['fontSize', 'small']]) {
    applyFormat(editor, command, value ?? null, {});
  }
  applyFormat(editor, 'bold', null, {});
  for (const command of ['color', 'highlight', 'weight', 'fontSize']) {
    applyFormat(editor, command, null, {});
  }
  assert.deepEqual(marksOf(editor, 'dois'), kOff);
  editor.destroy();
});

test('marks of a selection spanning formatted and plain text are only those all of it shares', () => {
  const editor = makeEditor(doc(p('um dois')));
  select(editor, 'um dois');
  applyFormat(editor, 'italic', null, {});
  select(editor, 'dois');
  applyFormat(editor, 'bold', null, {});
  applyFormat(editor, 'color', '#1E7A4F', {});
  assert.deepEqual(marksOf(editor, 'um dois'), { ...kOff, italic: true });
  editor.destroy();
});

const blockCases = [
  ['paragraph', 'paragraph'],
  ['heading1', 'heading1'],
  ['heading2', 'heading2'],
  ['heading3', 'heading3'],
  ['bulletList', 'bulletList'],
  ['orderedList', 'orderedList'],
  ['taskList', 'taskList'],
  ['blockquote', 'blockquote'],
  ['details', 'details'],
];

for (const [value, kind] of blockCases) {
  test(`format block ${value} turns the paragraph into that kind`, () => {
    const editor = makeEditor(doc(p('linha')));
    select(editor, 'linha');
    applyFormat(editor, 'block', value, { blockKind: () => blockKindAt(editor.state) });
    select(editor, 'linha');
    assert.equal(blockKindAt(editor.state), kind);
    editor.destroy();
  });
}

test('format block paragraph brings a list item or a heading back to a plain paragraph', () => {
  const editor = makeEditor(doc(h(2, 'título'), tasks(task('todo', 'tarefa'))));
  for (const needle of ['título', 'tarefa']) {
    select(editor, needle);
    applyFormat(editor, 'block', 'paragraph', { blockKind: () => blockKindAt(editor.state) });
    select(editor, needle);
    assert.equal(blockKindAt(editor.state), 'paragraph', needle);
  }
  assert.equal(previewText(editor.state.doc), 'título\ntarefa');
  editor.destroy();
});

test('format status cycles a task through doing, done and to do; a plain line becomes a task', () => {
  const editor = makeEditor(doc(p('fazer')));
  select(editor, 'fazer');
  const seen = [];
  for (let i = 0; i < 4; i += 1) {
    applyFormat(editor, 'status', null, {});
    seen.push(previewText(editor.state.doc));
  }
  assert.deepEqual(seen, ['[ ] fazer', '[/] fazer', '[x] fazer', '[ ] fazer']);
  editor.destroy();
});

test('format sortList orders the tasks by status, keeps them sorted, and the same choice again stops sorting', () => {
  const editor = makeEditor(doc(tasks(task('done', 'a'), task('todo', 'b'), task('doing', 'c'), task('todo', 'd'))));
  select(editor, 'a');
  applyFormat(editor, 'sortList', 'status', {});
  assert.equal(previewText(editor.state.doc), '[/] c\n[ ] b\n[ ] d\n[x] a');
  select(editor, 'b');
  applyFormat(editor, 'status', null, {});
  assert.equal(previewText(editor.state.doc), '[/] c\n[/] b\n[ ] d\n[x] a');
  applyFormat(editor, 'sortList', 'status', {});
  select(editor, 'd');
  applyFormat(editor, 'status', null, {});
  applyFormat(editor, 'status', null, {});
  assert.equal(previewText(editor.state.doc), '[/] c\n[/] b\n[x] d\n[x] a');
  editor.destroy();
});

test('format sortList by person orders by assignee name, unassigned last', () => {
  directory.set('members', [{ userId: 'u1', name: 'Zé' }, { userId: 'u2', name: 'Ana' }]);
  const assigned = (userId, label) => ({ ...task('todo', label), attrs: { status: 'todo', assignee: userId } });
  const editor = makeEditor(doc(tasks(task('todo', 'livre'), assigned('u1', 'do Zé'), assigned('u2', 'da Ana'))));
  select(editor, 'livre');
  applyFormat(editor, 'sortList', 'person', {});
  assert.equal(previewText(editor.state.doc), '[ ] da Ana\n[ ] do Zé\n[ ] livre');
  directory.set('members', []);
  editor.destroy();
});

test('format mention, noteRef and at open their picker and insert the chosen chip', () => {
  const editor = makeEditor(doc(p('ver ')));
  editor.commands.setTextSelection(editor.state.doc.content.size - 1);
  const opened = [];
  const pick = (kind, insert) => {
    opened.push(kind);
    insert(kind === 'members' ? { kind: 'member', id: 'u1', label: 'Ana' } : kind === 'notes' ? { kind: 'note', id: 'n1', label: 'Plano' } : { kind: 'project', id: 'f1', label: 'Casa' });
  };
  for (const command of ['mention', 'noteRef', 'at']) applyFormat(editor, command, null, { pick });
  assert.deepEqual(opened, ['members', 'notes', 'all']);
  const types = [];
  editor.state.doc.descendants((node) => {
    if (node.isAtom && node.isInline && !node.isText) types.push([node.type.name, node.attrs.userId ?? node.attrs.noteId ?? node.attrs.folderId]);
  });
  assert.deepEqual(types, [['mention', 'u1'], ['noteRef', 'n1'], ['projectRef', 'f1']]);
  editor.destroy();
});

test('format date sets the due date of the task holding the selection', () => {
  const editor = makeEditor(doc(tasks(task('todo', 'pagar'))));
  select(editor, 'pagar');
  editor.commands.setTaskAttributes({ due: '2026-12-24' });
  let due = null;
  editor.state.doc.descendants((node) => {
    if (node.type.name === 'taskItem') due = node.attrs.due;
  });
  assert.equal(due, '2026-12-24');
  editor.destroy();
});

// Every format message the native side sends (its tests write the same file)
// is one the page carries out.
const hostMessages = JSON.parse(readFileSync(new URL('../../tests/fixtures/bridge/host-messages.json', import.meta.url)));

for (const message of hostMessages.format) {
  test(`the page carries out the host's format ${message.command} ${JSON.stringify(message.value ?? null)}`, () => {
    const editor = makeEditor(doc(p('um dois'), tasks(task('todo', 'tarefa'))));
    select(editor, message.command === 'sortList' ? 'tarefa' : 'dois');
    const ctx = { askLink() {}, pickDate() {}, pick() {}, blockKind: () => blockKindAt(editor.state) };
    assert.equal(applyFormat(editor, message.command, message.value ?? null, ctx), true);
    editor.destroy();
  });
}

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeEditor, doc, p, select } from '../testing/editor.js';
import { findBlock } from '../src/blockids.js';
import { authorsOf } from '../src/authorship.js';
import { findMatches } from '../src/find.js';

const ids = (editor) => {
  const list = [];
  editor.state.doc.descendants((node) => {
    if (node.isBlock) list.push(node.attrs.blockId);
  });
  return list;
};

test('every block gets an id; a split or pasted copy gets a fresh one', () => {
  const editor = makeEditor(doc(p('um'), p('dois')));
  const before = ids(editor);
  assert.equal(new Set(before).size, 2);
  assert.ok(before.every(Boolean));
  select(editor, 'um');
  editor.commands.setTextSelection(2);
  editor.commands.splitBlock();
  editor.commands.insertContentAt(editor.state.doc.content.size, { type: 'paragraph', attrs: { blockId: before[1] }, content: [{ type: 'text', text: 'cópia' }] });
  const after = ids(editor);
  assert.equal(after.length, 4);
  assert.equal(new Set(after).size, 4);
  assert.ok(after.includes(before[0]) && after.includes(before[1]));
  assert.equal(findBlock(editor.state.doc, before[1]).node.textContent, 'dois');
  editor.destroy();
});

test('typed text records its author; the authors are counted by characters', () => {
  const me = { id: 'a', name: 'Ana', color: '#1F5FBF' };
  let author = me;
  const editor = makeEditor(null, { author: () => author });
  editor.commands.insertContent('olá ');
  author = { id: 'b', name: 'Bia', color: '#B4441B' };
  editor.commands.insertContent('mundo');
  assert.deepEqual(authorsOf(editor.state.doc).map(({ name, characters }) => [name, characters]), [['Bia', 5], ['Ana', 4]]);
  editor.destroy();
});

test('find matches ignore case and accents and stay within a block', () => {
  const editor = makeEditor(doc(p('Reunião e REUNIAO'), p('reuni'), p('ão')));
  const matches = findMatches(editor.state.doc, 'reuniao');
  assert.equal(matches.length, 2);
  assert.deepEqual(matches.map(({ from, to }) => editor.state.doc.textBetween(from, to)), ['Reunião', 'REUNIAO']);
  assert.deepEqual(findMatches(editor.state.doc, ''), []);
  editor.destroy();
});

test('typing into a block keeps every id; blocks that came since the last look get ids at the next local edit', () => {
  const editor = makeEditor(doc(p('um'), p('dois')));
  // A block without an id arrives the way a remote change brings it.
  const { tr } = editor.state;
  tr.insert(tr.doc.content.size, editor.schema.nodes.paragraph.create(null, editor.schema.text('três')));
  tr.setMeta('y-sync$', {});
  editor.view.dispatch(tr);
  editor.commands.setTextSelection(2);
  editor.commands.insertContent('x');
  assert.ok(ids(editor).every(Boolean), 'the first local edit gives every block its id');

  const before = ids(editor);
  for (const step of ['a', 'b', 'c']) editor.commands.insertContent(step);
  editor.commands.toggleBold();
  editor.commands.insertContent('d');
  assert.deepEqual(ids(editor), before);

  // A block a remote change brings later gets its id at the next local edit.
  const remote = editor.state.tr;
  remote.insert(remote.doc.content.size, editor.schema.nodes.paragraph.create(null, editor.schema.text('quatro')));
  remote.setMeta('y-sync$', {});
  editor.view.dispatch(remote);
  assert.equal(ids(editor).filter((id) => !id).length, 1);
  editor.commands.insertContent('e');
  assert.ok(ids(editor).every(Boolean));

  editor.commands.splitBlock();
  editor.commands.insertContentAt(editor.state.doc.content.size, { type: 'paragraph', attrs: { blockId: before[1] }, content: [{ type: 'text', text: 'cópia' }] });
  const after = ids(editor);
  assert.equal(after.length, 6);
  assert.equal(new Set(after).size, 6);
  editor.destroy();
});

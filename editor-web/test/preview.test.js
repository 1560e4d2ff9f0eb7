import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeEditor, doc, p, h, task, tasks, bullets, item } from '../testing/editor.js';
import { previewText, taskCounts, sections } from '../src/preview.js';

const cases = [
  { name: 'paragraphs and headings, one line each, empty ones left out', content: doc(h(1, 'Compras'), p('leite'), p(''), p('pão')), preview: 'Compras\nleite\npão' },
  {
    name: 'every task status, top level',
    content: doc(tasks(task('todo', 'a'), task('doing', 'b'), task('done', 'c'))),
    preview: '[ ] a\n[/] b\n[x] c',
    counts: { todo: 1, doing: 1, done: 1 },
  },
  {
    name: 'nested tasks are indented and not counted',
    content: doc(tasks(task('todo', 'pai', tasks(task('done', 'filho'), task('doing', 'filha', tasks(task('todo', 'neto'))))))),
    preview: '[ ] pai\n  [x] filho\n  [/] filha\n    [ ] neto',
    counts: { todo: 1, doing: 0, done: 0 },
  },
  { name: 'nested bullets are indented', content: doc(bullets(item('um', bullets('dois')), 'três')), preview: 'um\n  dois\ntrês' },
  {
    name: 'an empty task gives no line and no count',
    content: doc(tasks(task('todo', ''), task('done', 'feito'))),
    preview: '[x] feito',
    counts: { todo: 0, doing: 0, done: 1 },
  },
  {
    name: 'chips read as their text; hard breaks as spaces',
    content: doc(p('falar com ', { type: 'mention', attrs: { userId: 'u1', name: 'Ana' } }, { type: 'hardBreak' }, 'sobre ', { type: 'noteRef', attrs: { noteId: 'n1', title: 'Plano' } })),
    preview: 'falar com @Ana sobre Plano',
  },
  {
    name: 'details: the summary, then its content',
    content: doc({ type: 'details', content: [{ type: 'detailsSummary', content: [{ type: 'text', text: 'Mais' }] }, { type: 'detailsContent', content: [p('oculto')] }] }),
    preview: 'Mais\noculto',
  },
];

for (const { name, content, preview, counts } of cases) {
  test(`preview: ${name}`, () => {
    const editor = makeEditor(content);
    assert.equal(previewText(editor.state.doc), preview);
    if (counts) assert.deepEqual(taskCounts(editor.state.doc), counts);
    editor.destroy();
  });
}

test('sections list the headings with their levels and block ids', () => {
  const editor = makeEditor(doc(h(1, 'Um'), p('x'), h(3, 'Dois'), h(2, '')));
  const list = sections(editor.state.doc);
  assert.deepEqual(list.map(({ level, text }) => [level, text]), [[1, 'Um'], [3, 'Dois']]);
  assert.ok(list.every((section) => typeof section.blockId === 'string' && section.blockId.length > 0));
  editor.destroy();
});

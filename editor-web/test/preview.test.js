import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { makeEditor, doc, p, h } from '../testing/editor.js';
import { previewText, taskCounts, sections } from '../src/preview.js';

// The native side's tests read the same cases: its count of the tasks in a
// preview text must be the page's count of the tasks in the document.
const cases = JSON.parse(readFileSync(new URL('../../tests/fixtures/bridge/previews.json', import.meta.url)));

for (const { name, content, preview, counts } of cases) {
  test(`preview: ${name}`, () => {
    const editor = makeEditor(content);
    assert.equal(previewText(editor.state.doc), preview);
    assert.deepEqual(taskCounts(editor.state.doc), counts);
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

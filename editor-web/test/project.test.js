import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { window } from '../testing/dom.js';
import { aggregateTree } from '../src/project/tree.js';
import { ProjectView, previewLines, ageOf } from '../src/project/view.js';
import { setLocale } from '../src/i18n.js';

// The messages the native bridge sends, as its own tests write them.
const fixtures = JSON.parse(readFileSync(new URL('../../tests/fixtures/bridge/project-messages.json', import.meta.url)));

class RecordingBridge {
  constructor() {
    this.sent = [];
  }
  post(type, fields = {}) {
    this.sent.push({ type, ...fields });
  }
}

const shape = (nodes) => nodes.map(({ item, children }) => (children.length ? [item.noteId, shape(children)] : item.noteId));

test('aggregates become a tree by parent and position', () => {
  const cases = [
    ['siblings by position, then as listed',
      [{ noteId: 'c', position: 2 }, { noteId: 'a', position: 0 }, { noteId: 'x' }, { noteId: 'b', position: 0 }],
      ['a', 'b', 'c', 'x']],
    ['children under their parent',
      [{ noteId: 'k', parentId: 'r', position: 1 }, { noteId: 'r' }, { noteId: 'j', parentId: 'r', position: 0 }],
      [['r', ['j', 'k']]]],
    ['an unknown parent makes a root', [{ noteId: 'a', parentId: 'gone' }, { noteId: 'b', position: 0 }], ['b', 'a']],
    ['a cycle makes roots, and what hangs on it stays there',
      [{ noteId: 'a', parentId: 'b', position: 0 }, { noteId: 'b', parentId: 'a', position: 1 }, { noteId: 'c', parentId: 'a' }],
      [['a', ['c']], 'b']],
    ['its own parent', [{ noteId: 'a', parentId: 'a' }], ['a']],
    ['a repeated id is placed once', [{ noteId: 'a', title: 'one' }, { noteId: 'a', title: 'two' }], ['a']],
    ['no rows', undefined, []],
  ];
  for (const [name, items, expected] of cases) {
    assert.deepEqual(shape(aggregateTree(items)), expected, name);
  }
  const placed = [];
  const walk = (nodes) => nodes.forEach(({ item, children }) => { placed.push(item.noteId); walk(children); });
  walk(aggregateTree([{ noteId: 'p', parentId: 'q' }, { noteId: 'q', parentId: 'r' }, { noteId: 'r', parentId: 'p' }, { noteId: 's', parentId: 'q' }]));
  assert.deepEqual(placed.sort(), ['p', 'q', 'r', 's'], 'every row exactly once');
});

function shownView() {
  setLocale('pt-BR');
  const bridge = new RecordingBridge();
  const root = document.createElement('div');
  const view = new ProjectView({ bridge, root, now: () => 1700000600000 });
  document.body.append(view.dom);
  view.setProject({ folderId: 'f1', name: 'Obra' });
  view.showCards(fixtures.projectCards);
  view.showAggregates(fixtures.projectAggregates);
  return { bridge, root, view };
}

test('cards and suggestions show what the bridge sends, service text as text', () => {
  const { view, root } = shownView();
  assert.ok(root.classList.contains('has-project'));
  const cards = [...view.dom.querySelectorAll('.project-card')];
  assert.deepEqual(cards.map((card) => card.dataset.noteId), ['n1', 'n2']);
  assert.equal(cards[0].querySelector('.project-card-title').textContent, 'Orçamento');
  assert.deepEqual([...cards[0].querySelectorAll('.project-card-line')].map((line) => line.textContent), ['Piso: R$ 3.200', 'Pintura']);
  assert.equal(cards[0].style.getPropertyValue('--card-paper'), '#FFB8D1');
  assert.equal(cards[0].querySelector('.project-card-age').textContent, 'há 10 min.');
  // The title that looks like markup stays text.
  assert.equal(cards[1].querySelector('.project-card-title').textContent, '<img src=x onerror=alert(1)>');
  assert.equal(view.dom.querySelector('img'), null);

  const suggestion = view.dom.querySelector('.project-suggestion');
  assert.equal(suggestion.dataset.noteId, 'n9');
  assert.equal(suggestion.querySelector('.project-suggestion-reason').textContent, 'Menciona “Obra”');
});

test('the aggregates show as a two-level tree with their outlines', () => {
  const { view } = shownView();
  const rows = [...view.dom.querySelectorAll('.project-aggregate')].map((row) => [row.dataset.noteId, row.dataset.depth]);
  assert.deepEqual(rows, [['a1', '0'], ['a2', '1'], ['a3', '0']]);
  const first = view.dom.querySelector('.project-aggregate');
  assert.equal(first.querySelector('.project-aggregate-description').textContent, 'O que foi decidido');
  assert.deepEqual([...first.querySelectorAll(':scope > .project-outline > li')].map((li) => [li.textContent, li.style.getPropertyValue('--depth')]),
    [['Prazos', '0'], ['Entrega', '1']]);
});

test('what a person does in the view becomes the project messages', () => {
  const { view, bridge } = shownView();
  const suggestion = view.dom.querySelector('.project-suggestion');
  suggestion.querySelector('.accept').click();
  suggestion.querySelector('.dismiss').click();
  view.dom.querySelector('.project-aggregate[data-note-id="a2"] .project-aggregate-open').click();
  view.dom.querySelector('.project-aggregate[data-note-id="a2"] .project-aggregate-more').click();
  view.dom.querySelector('.project-menu-item').click();
  view.newSticky.click();
  view.refresh.click();
  view.copilot.click();
  assert.deepEqual(bridge.sent, [
    { type: 'projectSuggestion', noteId: 'n9', accept: true },
    { type: 'projectSuggestion', noteId: 'n9', accept: false },
    { type: 'openNote', noteId: 'a2' },
    { type: 'deleteAggregate', noteId: 'a2' },
    { type: 'newProjectSticky' },
    { type: 'refreshProject' },
    { type: 'openCopilot' },
  ]);
  assert.equal(view.dom.querySelector('.project-menu'), null, 'the menu closes');
});

test('a card pressed in place opens, dragged out of the page leaves at the release point', () => {
  const { view, bridge } = shownView();
  const card = view.dom.querySelector('.project-card');
  const pointer = (type, x, y, screen = {}) =>
    card.dispatchEvent(new window.PointerEvent(type, { bubbles: true, button: 0, pointerId: 1, clientX: x, clientY: y, ...screen }));
  pointer('pointerdown', 10, 10);
  pointer('pointerup', 12, 11);
  pointer('pointerdown', 10, 10);
  pointer('pointermove', 60, 40);
  pointer('pointerup', 60, 40);
  pointer('pointerdown', 10, 10);
  pointer('pointermove', -40, 30);
  pointer('pointerup', -40, 30, { screenX: 100, screenY: 50 });
  assert.deepEqual(bridge.sent, [
    { type: 'openNote', noteId: 'n1' },
    { type: 'dragOutNote', noteId: 'n1', screenX: 100, screenY: 50 },
  ]);
  assert.ok(!card.classList.contains('dragging'));
});

test('English texts, and no view for a sticky of no project', () => {
  const { view, root } = shownView();
  setLocale('en');
  view.translate();
  assert.equal(view.newSticky.textContent, 'New sticky');
  assert.equal(view.dom.querySelector('.accept').textContent, 'Move to project');
  view.setProject(null);
  assert.ok(view.dom.hidden);
  assert.ok(!root.classList.contains('has-project'));
  assert.equal(view.dom.querySelectorAll('.project-card').length, 0);
  setLocale('pt-BR');
});

test('preview lines and ages', () => {
  assert.deepEqual(previewLines('Título\n\n a \nb\nc\nd'), ['a', 'b', 'c']);
  assert.deepEqual(previewLines(undefined), []);
  const now = 1700000000000;
  assert.equal(ageOf(now - 5000, now, 'en'), 'now');
  assert.equal(ageOf(now - 3 * 3600 * 1000, now, 'en'), '3 hr. ago');
  assert.equal(ageOf(now - 2 * 86400 * 1000, now, 'pt-BR'), 'há 2 dias');
  assert.equal(ageOf(0, now, 'en'), '');
});

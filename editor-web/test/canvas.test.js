import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as Y from 'yjs';
import { window } from '../testing/dom.js';
import { installCanvas2d } from '../testing/canvas2d.js';
import { makeEditor, doc, p } from '../testing/editor.js';
import { CanvasBlocks, isBoardAsset, kCanvasWaitMs } from '../src/canvas.js';
import { findBlock } from '../src/blockids.js';
import { BoardPreview } from '../src/board/preview.js';
import { setLocale } from '../src/i18n.js';
import { BlockMenu } from '../src/ui.js';

const drawn = installCanvas2d(window);
globalThis.Image = globalThis.Image ?? window.Image;
const kBoard = '0b0a4d1e-2c3f-4a5b-8c9d-0e1f2a3b4c5d';
const kAsset = `u/ana/board/${kBoard}/assets/${'9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08'}`;

class RecordingBridge {
  constructor() {
    this.sent = [];
  }
  post(type, fields = {}) {
    this.sent.push({ type, ...fields });
  }
  of(type) {
    return this.sent.filter((message) => message.type === type);
  }
}

class ManualTimers {
  constructor() {
    this.now = 0;
    this.timers = new Map();
    this.next = 1;
  }
  setTimeout(fn, ms) {
    const id = this.next++;
    this.timers.set(id, { at: this.now + ms, fn });
    return id;
  }
  clearTimeout(id) {
    this.timers.delete(id);
  }
  advance(ms) {
    this.now += ms;
    for (const [id, timer] of [...this.timers]) {
      if (timer.at <= this.now) {
        this.timers.delete(id);
        timer.fn();
      }
    }
  }
}

// A page's editor with canvas blocks whose previews are recorded.
function setup(content = doc(p(''))) {
  setLocale('pt-BR');
  const bridge = new RecordingBridge();
  const clock = new ManualTimers();
  const previews = [];
  const blocks = new CanvasBlocks({
    bridge,
    clock,
    makePreview: (options) => {
      const preview = { ...options, destroyed: false, setChrome() {}, destroy() { this.destroyed = true; } };
      previews.push(preview);
      return preview;
    },
  });
  const editor = makeEditor(content, { canvasBlocks: blocks });
  blocks.attach(editor);
  return { editor, bridge, clock, blocks, previews };
}

const canvases = (editor) => {
  const found = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === 'canvas') found.push({ ...node.attrs });
  });
  return found;
};
const blockDom = (editor, blockId) => editor.view.dom.querySelector(`.canvas-block[data-block-id="${blockId}"]`);

test('inserting a block asks once for a new board and shows it being made', () => {
  const { editor, bridge, blocks } = setup();
  const id = blocks.insert();
  const asks = bridge.of('createCanvas');
  assert.equal(asks.length, 1);
  assert.equal(asks[0].blockId, id);
  assert.match(asks[0].boardId, /^[0-9a-f-]{36}$/);
  assert.ok(isBoardAsset(`cap:${'0'.repeat(64)}`, asks[0].boardId), 'the board id is one the host takes');
  assert.deepEqual(canvases(editor), [{ blockId: id, boardId: null }]);
  const dom = blockDom(editor, id);
  assert.equal(dom.dataset.state, 'waiting');
  assert.equal(dom.querySelector('.canvas-label').textContent, 'Criando o quadro…');
  assert.equal(bridge.sent.length, 1);
});

test('"canvasReady" gives the block its board, whose picture then shows; a second answer changes nothing', () => {
  const { editor, bridge, blocks, previews } = setup();
  const id = blocks.insert();
  const { boardId } = bridge.of('createCanvas')[0];
  assert.equal(blocks.ready({ blockId: id, boardId }), true);
  assert.deepEqual(canvases(editor), [{ blockId: id, boardId }]);
  assert.equal(blockDom(editor, id).dataset.state, 'ready');
  assert.deepEqual(previews.map((preview) => preview.boardId), [boardId]);
  assert.equal(blocks.ready({ blockId: id, boardId: kBoard }), false);
  assert.deepEqual(canvases(editor), [{ blockId: id, boardId }]);
  assert.equal(blocks.ready({ blockId: 'elsewhere', boardId }), false, 'a block not in this note');
});

test('without an answer the block offers a retry, which asks for the same board again', () => {
  const { editor, bridge, blocks, clock, previews } = setup();
  const id = blocks.insert();
  const { boardId } = bridge.of('createCanvas')[0];
  clock.advance(kCanvasWaitMs - 1);
  assert.equal(blockDom(editor, id).dataset.state, 'waiting');
  clock.advance(1);
  const dom = blockDom(editor, id);
  assert.equal(dom.dataset.state, 'failed');
  assert.equal(dom.querySelector('.canvas-label').textContent, 'Não foi possível criar o quadro.');
  dom.querySelector('.canvas-retry').click();
  assert.equal(bridge.of('openBoard').length, 0, 'the retry button does not open anything');
  assert.deepEqual(bridge.of('createCanvas').map((m) => [m.blockId, m.boardId]), [[id, boardId], [id, boardId]]);
  assert.equal(blockDom(editor, id).dataset.state, 'waiting');
  blocks.ready({ blockId: id, boardId });
  clock.advance(kCanvasWaitMs);
  assert.equal(blockDom(editor, id).dataset.state, 'ready', 'the answer ends the wait');
  assert.equal(previews.length, 1);
});

test('a block copied into another note keeps its board; removing a block leaves the board alone', () => {
  const first = setup();
  const id = first.blocks.insert();
  first.blocks.ready({ blockId: id, boardId: kBoard });
  const html = first.editor.getHTML();
  assert.match(html, new RegExp(`data-board-id="${kBoard}"`));

  const second = setup();
  second.editor.commands.insertContent(html);
  assert.deepEqual(canvases(second.editor).map((attrs) => attrs.boardId), [kBoard]);
  assert.equal(blockDom(second.editor, canvases(second.editor)[0].blockId).dataset.state, 'ready');
  assert.deepEqual(second.previews.map((preview) => preview.boardId), [kBoard]);

  // A second copy in the same note gets its own block id, the same board.
  second.editor.commands.insertContentAt(second.editor.state.doc.content.size, html);
  const copies = canvases(second.editor);
  assert.equal(copies.length, 2);
  assert.notEqual(copies[0].blockId, copies[1].blockId);
  assert.deepEqual(copies.map((attrs) => attrs.boardId), [kBoard, kBoard]);

  const block = findBlock(second.editor.state.doc, copies[0].blockId);
  second.editor.view.dispatch(second.editor.state.tr.delete(block.pos, block.pos + block.node.nodeSize));
  assert.deepEqual(second.bridge.sent, [], 'nothing is asked of the host');
  assert.equal(second.previews[0].destroyed, true, 'only its picture goes');
});

test('a click on a block with its board opens the board', () => {
  const { editor, bridge, blocks } = setup();
  const id = blocks.insert();
  blockDom(editor, id).click();
  assert.deepEqual(bridge.of('openBoard'), [], 'no board yet');
  blocks.ready({ blockId: id, boardId: kBoard });
  blockDom(editor, id).click();
  assert.deepEqual(bridge.of('openBoard'), [{ type: 'openBoard', noteId: kBoard }]);
});

test('board assets are the sources the host fetches', () => {
  const hex = 'a'.repeat(64);
  const cases = [
    [`cap:${hex}`, kBoard, true],
    [`cap:${'A'.repeat(64)}`, kBoard, false],
    [`cap:${'a'.repeat(63)}`, kBoard, false],
    [`u/ana/board/${kBoard}/assets/${hex}`, kBoard, true],
    [`u/ana/board/${kBoard.toUpperCase()}/assets/${hex}`, kBoard, true],
    [`u/../board/${kBoard}/assets/${hex}`, kBoard, false],
    [`u/a?b/board/${kBoard}/assets/${hex}`, kBoard, false],
    [`u//board/${kBoard}/assets/${hex}`, kBoard, false],
    [`u/ana/board/${kBoard}/assets/${hex}/x`, kBoard, false],
    [`u/ana/boards/${kBoard}/assets/${hex}`, kBoard, false],
    ['u/ana/12345678-1234-1234-1234-123456789abc.png', kBoard, false],
    [`cap:${hex}`, kBoard.slice(1), false],
  ];
  for (const [src, board, expected] of cases) assert.equal(isBoardAsset(src, board), expected, src);
});

test('a picture\'s assets come through the host; other images as the board page shows them', async () => {
  const { bridge, blocks } = setup();
  const source = blocks.imageSource(kBoard);
  const plain = 'u/ana/12345678-1234-1234-1234-123456789abc.png';
  assert.equal(await source(plain), `vellumix-editor://img/${plain}`);
  assert.equal(bridge.of('fetchBoardAsset').length, 0);

  const fetched = source(kAsset);
  const failing = source(`cap:${'b'.repeat(64)}`);
  const asks = bridge.of('fetchBoardAsset');
  assert.deepEqual(asks.map((m) => [m.boardId, m.src]), [[kBoard, kAsset], [kBoard, `cap:${'b'.repeat(64)}`]]);
  assert.notEqual(asks[0].requestId, asks[1].requestId);
  blocks.asset({ requestId: asks[1].requestId });
  blocks.asset({ requestId: asks[0].requestId, dataBase64: 'iVBORw==', mime: 'image/png' });
  assert.equal(await failing, null);
  assert.match(await fetched, /^blob:/);
});

test('the preview draws a board document from its nodes, with its images fetched as assets', async () => {
  const fixture = JSON.parse(readFileSync(new URL('./fixtures/canvas-board.json', import.meta.url), 'utf8'));
  const board = new Y.Doc();
  board.transact(() => {
    for (const [name, entries] of Object.entries(fixture)) {
      const map = board.getMap(name);
      for (const [id, fields] of Object.entries(entries)) {
        const entry = new Y.Map();
        for (const [key, value] of Object.entries(fields)) entry.set(key, key === 'text' ? new Y.Text(value) : value);
        map.set(id, entry);
      }
    }
  });
  const container = document.createElement('div');
  Object.defineProperty(container, 'clientWidth', { value: 400 });
  Object.defineProperty(container, 'clientHeight', { value: 150 });
  document.body.append(container);
  const asked = [];
  const host = { notes: async (ids) => new Map(ids.filter((id) => id === 'note-1').map((id) => [id, { id, title: 'Orçamento', color: '#FFE680' }])), ticket: async () => null };
  const empties = [];
  drawn.texts.length = 0;
  const preview = new BoardPreview({
    container,
    boardId: kBoard,
    doc: board,
    host,
    WebSocketImpl: null,
    imageSource: (key) => {
      asked.push(key);
      return 'blob:picture';
    },
    onChange: (empty) => empties.push(empty),
  });
  await new Promise((resolve) => setTimeout(resolve, 0));
  preview.stage.stage.draw();
  assert.deepEqual(asked, [fixture.nodes['n-image'].key]);
  assert.ok(drawn.texts.includes('Plano do lançamento'), drawn.texts.join('|'));
  assert.ok(drawn.texts.includes('Orçamento'), 'a sticky shows its title from the notes host');
  assert.equal(preview.stage.edgeLayer.find('Arrow').length, 1);
  assert.deepEqual(empties.slice(-1), [false]);
  // The content is 520 × 440; the box 400 × 150 with a margin of 12.
  const { scale, x, y } = preview.stage.view;
  assert.equal(scale, (150 - 24) / 440, 'the whole board fits into the box');
  const shown = preview.stage.contentBounds();
  assert.deepEqual([shown.x * scale + x, shown.y * scale + y], [(400 - 520 * scale) / 2, 12]);
  assert.equal(preview.stage.stage.listening(), false, 'nothing on it can be picked or dragged');

  // A change made on the board shows at once.
  board.getMap('nodes').get('n-text').get('text').insert(0, 'Novo ');
  preview.stage.stage.draw();
  assert.ok(drawn.texts.includes('Novo Plano do lançamento'));
  preview.destroy();
});

test('the block menu picks with Enter, and any other key closes it and goes on to the text', () => {
  const key = (name) => {
    const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return event;
  };
  const menu = new BlockMenu();
  document.body.append(menu.dom);
  const picked = [];
  let cancels = 0;
  const entries = [{ id: 'canvas', label: 'Quadro' }];
  const rect = { left: 10, top: 10, bottom: 20, right: 10 };
  menu.open(entries, rect, (entry) => picked.push(entry.id), () => { cancels += 1; });
  assert.equal(menu.dom.querySelector('.block-menu-row.active').textContent, 'Quadro');
  assert.equal(key('ArrowDown').defaultPrevented, true);
  assert.equal(key('Enter').defaultPrevented, true);
  assert.deepEqual([picked, cancels, menu.isOpen], [['canvas'], 0, false]);

  menu.open(entries, rect, (entry) => picked.push(entry.id), () => { cancels += 1; });
  assert.equal(key('a').defaultPrevented, false, 'the key is typed');
  assert.deepEqual([picked, cancels, menu.isOpen], [['canvas'], 1, false]);
  assert.equal(key('Enter').defaultPrevented, false, 'a closed menu takes no keys');
});

import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import * as Y from 'yjs';
import { Awareness } from 'y-protocols/awareness';
import { BoardModel, kSchema } from '../src/board/model.js';
import { exportFrame, exportName, kExportMaxSide, kMobbinGap, kMobbinRowHeight, kNewItemStep, mobbin, newItemCorner, organize, projectAt, zoomAt } from '../src/board/layout.js';
import { graphLayout, graphLinks } from '../src/board/graph.js';
import { BoardSync } from '../src/board/sync.js';
import { readNotes, readTicket } from '../src/board/host.js';
import { httpsLink, nodeLabel, openMessage } from '../src/board/labels.js';
import { FakeService, ManualClock } from '../testing/socket.js';

const made = [];
afterEach(() => {
  for (const thing of made.splice(0)) thing.destroy();
});

function board() {
  const doc = new Y.Doc();
  const model = new BoardModel(doc);
  made.push(model);
  return { doc, model };
}

// Two documents that exchange every update, as the service would.
function linked() {
  const a = board();
  const b = board();
  a.doc.on('update', (update, origin) => origin !== 'peer' && Y.applyUpdate(b.doc, update, 'peer'));
  b.doc.on('update', (update, origin) => origin !== 'peer' && Y.applyUpdate(a.doc, update, 'peer'));
  return [a, b];
}

test('nodes are added, moved, resized, edited, connected and deleted with their edges', () => {
  const { model } = board();
  const text = model.addNode('text', { text: 'olá' }, { x: 100, y: 100 });
  const sticky = model.addNode('sticky', { noteId: 'n1' }, { x: 500, y: 100 });
  assert.equal(model.meta.get('schema'), kSchema);
  assert.deepEqual(model.node(text), { id: text, kind: 'text', x: -20, y: 60, w: 240, h: 80, z: 1, text: 'olá' });
  model.move([text, sticky], 10, -5);
  assert.deepEqual([model.node(text).x, model.node(sticky).y], [-10, 15]);
  model.resize(sticky, { x: 0, y: 0, w: 5, h: 300 });
  assert.deepEqual([model.node(sticky).w, model.node(sticky).h], [24, 300]);
  model.setText(text, 'olá mundo');
  assert.equal(model.node(text).text, 'olá mundo');
  assert.ok(model.connect(text, sticky));
  assert.equal(model.connect(sticky, text), null, 'one connector per pair');
  assert.equal(model.connect(text, text), null);
  model.remove([sticky]);
  assert.deepEqual(model.list().map((node) => node.id), [text]);
  assert.deepEqual(model.edgeList(), []);
});

test('undo takes back this page\'s own changes one at a time, never a peer\'s', () => {
  const [a, b] = linked();
  const mine = a.model.addNode('text', { text: 'a' });
  const theirs = b.model.addNode('text', { text: 'b' });
  a.model.move([mine], 50, 0);
  a.model.setText(mine, 'ab');
  a.model.undo();
  assert.equal(a.model.node(mine).text, 'a');
  a.model.undo();
  assert.equal(a.model.node(mine).x, -120);
  a.model.undo();
  assert.equal(a.model.has(mine), false);
  assert.equal(a.model.has(theirs), true);
  assert.equal(b.model.has(mine), false);
  a.model.redo();
  assert.equal(b.model.has(mine), true);
  // Deleting a node with its edges comes back whole.
  const other = a.model.addNode('sticky', { noteId: 'n2' });
  a.model.connect(mine, other);
  a.model.remove([other]);
  a.model.undo();
  assert.equal(a.model.has(other), true);
  assert.equal(a.model.edgeList().length, 1);
});

test('concurrent moves and edits of two pages converge', () => {
  const [a, b] = linked();
  const id = a.model.addNode('text', { text: 'base' });
  const other = a.model.addNode('sticky', { noteId: 'n1' });
  // Offline: each page changes on its own, then they meet.
  const offlineA = new Y.Doc();
  const offlineB = new Y.Doc();
  Y.applyUpdate(offlineA, Y.encodeStateAsUpdate(a.doc));
  Y.applyUpdate(offlineB, Y.encodeStateAsUpdate(b.doc));
  const pageA = new BoardModel(offlineA);
  const pageB = new BoardModel(offlineB);
  made.push(pageA, pageB);
  pageA.move([id], 100, 0);
  pageA.setText(id, 'base + a');
  pageB.move([other], 0, 70);
  pageB.setText(id, 'b + base');
  Y.applyUpdate(offlineA, Y.encodeStateAsUpdate(offlineB));
  Y.applyUpdate(offlineB, Y.encodeStateAsUpdate(offlineA));
  assert.deepEqual(pageA.list(), pageB.list());
  assert.equal(pageA.node(id).x, a.model.node(id).x + 100);
  assert.equal(pageA.node(other).y, a.model.node(other).y + 70);
  assert.equal(pageA.node(id).text, 'b + base + a');
});

test('a kind this page does not know is kept with all its fields through edits and layouts', () => {
  const [a, b] = linked();
  // A newer page writes a node of its own kind.
  b.doc.transact(() => {
    const node = new Y.Map();
    for (const [key, value] of Object.entries({ kind: 'poll', x: 0, y: 0, w: 100, h: 50, z: 1, question: 'Sim?', votes: [1, 2] })) node.set(key, value);
    b.model.nodes.set('p1', node);
  });
  const text = a.model.addNode('text', { text: 'x' }, { x: 400, y: 400 });
  a.model.place(organize(a.model.list()));
  a.model.move(['p1'], 5, 5);
  a.model.remove([text]);
  const kept = b.model.node('p1');
  assert.equal(kept.kind, 'poll');
  assert.equal(kept.question, 'Sim?');
  assert.deepEqual(kept.votes, [1, 2]);
  assert.equal(nodeLabel(kept).title, 'poll');
});

test('projectAt finds the topmost project under a page point at any zoom and pan', () => {
  const nodes = [
    { id: 'big', kind: 'project', folderId: 'f-big', x: 0, y: 0, w: 1000, h: 1000, z: 1 },
    { id: 'small', kind: 'project', folderId: 'f-small', x: 100, y: 100, w: 200, h: 200, z: 2 },
    { id: 'sticky', kind: 'sticky', noteId: 'n', x: 120, y: 120, w: 50, h: 50, z: 3 },
    { id: 'far', kind: 'project', folderId: '', x: 2000, y: 0, w: 100, h: 100, z: 4 },
  ];
  const cases = [
    { name: 'inside both: the upper one', view: { x: 0, y: 0, scale: 1 }, at: { x: 150, y: 150 }, want: 'f-small' },
    { name: 'a sticky on top does not hide its project', view: { x: 0, y: 0, scale: 1 }, at: { x: 130, y: 130 }, want: 'f-small' },
    { name: 'outside the small one', view: { x: 0, y: 0, scale: 1 }, at: { x: 500, y: 500 }, want: 'f-big' },
    { name: 'on the edge counts', view: { x: 0, y: 0, scale: 1 }, at: { x: 300, y: 300 }, want: 'f-small' },
    { name: 'nothing there', view: { x: 0, y: 0, scale: 1 }, at: { x: 1500, y: 50 }, want: null },
    { name: 'a project without a folder', view: { x: 0, y: 0, scale: 1 }, at: { x: 2050, y: 50 }, want: null },
    { name: 'zoomed to 50 %', view: { x: 0, y: 0, scale: 0.5 }, at: { x: 75, y: 75 }, want: 'f-small' },
    { name: 'zoomed to 200 %: the same page point is past the small one', view: { x: 0, y: 0, scale: 2 }, at: { x: 700, y: 700 }, want: 'f-big' },
    { name: 'panned', view: { x: -100, y: -100, scale: 1 }, at: { x: 50, y: 50 }, want: 'f-small' },
    { name: 'panned and zoomed', view: { x: 40, y: 40, scale: 0.25 }, at: { x: 40 + 150 * 0.25, y: 40 + 150 * 0.25 }, want: 'f-small' },
    { name: 'left of the board after a pan', view: { x: 300, y: 0, scale: 1 }, at: { x: 250, y: 50 }, want: null },
  ];
  for (const { name, view, at, want } of cases) assert.equal(projectAt(nodes, view, at), want, name);
});

test('zooming keeps the point under the pointer and stays within 10–400 %', () => {
  const view = zoomAt({ x: 0, y: 0, scale: 1 }, 2, { x: 100, y: 50 });
  assert.deepEqual(view, { scale: 2, x: -100, y: -50 });
  assert.equal(zoomAt(view, 100, { x: 0, y: 0 }).scale, 4);
  assert.equal(zoomAt(view, 0.01, { x: 0, y: 0 }).scale, 0.1);
});

test('organize lays each kind out as its own grid, in one undo step', () => {
  const { model } = board();
  for (let i = 0; i < 5; i += 1) model.addNode('sticky', { noteId: `n${i}`, x: i * 37, y: 900 - i * 11 });
  model.addNode('text', { text: 't', x: 3000, y: 3000 });
  model.addNode('frame', { title: 'F', x: -500, y: -500 });
  const before = model.list();
  const places = organize(before);
  model.place(places);
  const after = model.list();
  const text = after.find((node) => node.kind === 'text');
  const stickies = after.filter((node) => node.kind === 'sticky');
  const frame = after.find((node) => node.kind === 'frame');
  // Texts come first, then stickies in rows of three.
  assert.deepEqual({ x: text.x, y: text.y }, { x: 0, y: 856 });
  assert.deepEqual(new Set(stickies.map((node) => node.y)).size, 2);
  assert.deepEqual(new Set(stickies.map((node) => node.x)).size, 3);
  assert.equal(Math.min(...stickies.map((node) => node.y)), 856 + 80 + 40);
  assert.deepEqual({ x: frame.x, y: frame.y }, { x: -500, y: -500 }, 'frames stay');
  model.undo();
  assert.deepEqual(model.list(), before);
});

test('mobbin puts the images in rows 640 high with gaps of 24, others stay', () => {
  const nodes = [
    { id: 'a', kind: 'image', x: 10, y: 10, w: 390, h: 844, z: 1 },
    { id: 'b', kind: 'image', x: 500, y: 10, w: 1280, h: 800, z: 2 },
    { id: 'c', kind: 'image', x: 10, y: 900, w: 320, h: 320, z: 3 },
    { id: 'd', kind: 'sticky', x: 10, y: 900, w: 320, h: 320, z: 4 },
  ];
  const places = mobbin(nodes);
  assert.deepEqual([...places.keys()].sort(), ['a', 'b', 'c']);
  assert.deepEqual(places.get('a'), { x: 10, y: 10, w: Math.round((390 * 640) / 844), h: kMobbinRowHeight });
  assert.deepEqual(places.get('b'), { x: 10 + places.get('a').w + kMobbinGap, y: 10, w: 1024, h: 640 });
  assert.deepEqual(places.get('c'), { x: 10, y: 10 + 640 + kMobbinGap, w: 640, h: 640 });
});

test('the export is twice the content unless its longer side passes 8,192 pixels', () => {
  const small = exportFrame([{ x: 0, y: 0, w: 920, h: 520 }]);
  assert.deepEqual([small.pixelRatio, small.width, small.height], [2, 2000, 1200]);
  const large = exportFrame([{ x: 0, y: 0, w: 20000, h: 1000 }]);
  assert.equal(large.width, kExportMaxSide);
  assert.ok(large.height <= kExportMaxSide && large.pixelRatio < 1);
  const edge = exportFrame([{ x: 0, y: 0, w: 4016, h: 100 }]);
  assert.deepEqual([edge.pixelRatio, edge.width], [2, 8192]);
  assert.equal(exportName(''), 'Board.png');
  assert.equal(exportName(undefined), 'Board.png');
  assert.equal(exportName('Plano / Q3'), 'Plano Q3.png');
});

test('the graph links connectors and each sticky to its project, and never writes the board', () => {
  const { model } = board();
  const project = model.addNode('project', { folderId: 'f1' });
  const sticky = model.addNode('sticky', { noteId: 'n1' });
  const loose = model.addNode('sticky', { noteId: 'n2' });
  const text = model.addNode('text', { text: 'x' });
  model.connect(text, loose);
  const before = model.list();
  const links = graphLinks(before, model.edgeList(), (noteId) => ({ n1: 'f1', n2: 'f9' })[noteId]);
  assert.deepEqual(links, [{ source: text, target: loose }, { source: sticky, target: project }]);
  const places = graphLayout(before, links);
  assert.equal(places.size, 4);
  assert.deepEqual(graphLayout(before, links), places, 'the same board gives the same graph');
  assert.deepEqual(model.list(), before);
});

test('service text is shown as the text it is', () => {
  const notes = new Map([['n1', { id: 'n1', title: '<img src=x>' }]]);
  const folders = new Map([['f1', { id: 'f1', name: '<b>Projeto</b>' }]]);
  assert.equal(nodeLabel({ kind: 'sticky', noteId: 'n1' }, { notes, folders }).title, '<img src=x>');
  assert.equal(nodeLabel({ kind: 'project', folderId: 'f1' }, { notes, folders }).title, '<b>Projeto</b>');
  // Only strings come through from the host.
  assert.deepEqual(readNotes({ notes: [{ id: 'n1', title: { html: 1 }, color: '#FFFFFF' }, { title: 'no id' }] }), new Map([['n1', { id: 'n1', color: '#FFFFFF' }]]));
});

test('items added one after another fan out from where the person looks', () => {
  const { model } = board();
  const at = { x: 500, y: 300 };
  const corners = [];
  for (let i = 0; i < 3; ++i) {
    const corner = newItemCorner(at, 200, 120, model.list());
    corners.push(corner);
    model.addNode('text', { ...corner, text: '' });
  }
  assert.deepEqual(corners, [
    { x: 400, y: 240 },
    { x: 400 + kNewItemStep, y: 240 + kNewItemStep },
    { x: 400 + 2 * kNewItemStep, y: 240 + 2 * kNewItemStep },
  ]);
  // Looking elsewhere, the next one goes there, not after the others.
  assert.deepEqual(newItemCorner({ x: 2000, y: 2000 }, 200, 120, model.list()), { x: 1900, y: 1940 });
});

test('double-click opens what a node stands for; links only over https', () => {
  assert.deepEqual(openMessage({ kind: 'sticky', noteId: 'n1' }), { type: 'openSticky', fields: { noteId: 'n1' } });
  assert.deepEqual(openMessage({ kind: 'board', boardId: 'b1' }), { type: 'openBoard', fields: { noteId: 'b1' } });
  assert.deepEqual(openMessage({ kind: 'project', folderId: 'f1' }), { type: 'openProject', fields: { folderId: 'f1' } });
  assert.equal(openMessage({ kind: 'link', url: 'http://a.test/' }), null);
  assert.equal(openMessage({ kind: 'link', url: 'https://u:p@a.test/' }), null);
  assert.equal(httpsLink('exemplo.com.br/x'), 'https://exemplo.com.br/x');
  assert.equal(httpsLink('javascript:alert(1)'), null);
  assert.equal(httpsLink('ftp://a.test'), null);
});

// The page's socket with tickets from "init", then from the host.
function syncWith(service, clock, { ticket, hostTickets }) {
  const doc = new Y.Doc();
  const awareness = new Awareness(doc);
  made.push(awareness);
  const asked = [];
  const host = {
    ticket: async (boardId) => {
      asked.push(boardId);
      return hostTickets.shift() ?? null;
    },
  };
  const sync = new BoardSync({ doc, awareness, boardId: 'n1', ticket, host, isLocal: (origin) => origin === 'local', WebSocketImpl: service.WebSocket, clock });
  made.push({ destroy: () => sync.stop() });
  return { doc, sync, asked };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('the ticket comes from "init", then from the host after a refusal, and from the host when "init" had none', async () => {
  const service = new FakeService();
  made.push(service);
  const clock = new ManualClock();
  const first = syncWith(service, clock, { ticket: readTicket({ ticket: 't-init', wsUrl: 'wss://s.test/notes/n1' }), hostTickets: [{ ticket: 't-host', wsUrl: 'wss://s.test/notes/n1' }] });
  first.sync.start();
  assert.deepEqual(first.asked, []);
  assert.match(service.opened.at(-1), /ticket=t-init/);
  service.refuse = 4401;
  service.acceptAll();
  await settle();
  assert.deepEqual(first.asked, ['n1']);
  service.refuse = null;
  assert.match(service.opened.at(-1), /ticket=t-host/);
  service.acceptAll();
  assert.equal(first.sync.status, 'online');

  const second = syncWith(service, clock, { ticket: readTicket({ ticket: 42 }), hostTickets: [null, { ticket: 't-later', wsUrl: 'wss://s.test/notes/n1' }] });
  second.sync.start();
  await settle();
  assert.deepEqual(second.asked, ['n1'], 'no usable ticket in "init"');
  clock.advance(1000);
  await settle();
  assert.deepEqual(second.asked, ['n1', 'n1'], 'asked again after a second');
  assert.match(service.opened.at(-1), /ticket=t-later/);
});

test('a change made offline counts as unsent until the socket has synced', async () => {
  const service = new FakeService();
  made.push(service);
  const clock = new ManualClock();
  const page = syncWith(service, clock, { ticket: { ticket: 't', wsUrl: 'wss://s.test/notes/n1' }, hostTickets: [] });
  page.sync.start();
  assert.equal(page.sync.unsent(), false);
  page.doc.transact(() => page.doc.getMap('nodes').set('a', new Y.Map()), 'local');
  assert.equal(page.sync.unsent(), true);
  service.acceptAll();
  assert.equal(page.sync.unsent(), false);
  assert.ok(service.doc.getMap('nodes').has('a'));
});

import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import 'fake-indexeddb/auto';
import * as Y from 'yjs';
import { ySyncPluginKey } from '@tiptap/y-tiptap';
import { Awareness } from 'y-protocols/awareness';
import { Connection } from '../src/collab.js';
import { DocumentLoad, kLocalCopyWaitMs, openLocalCopy } from '../src/localcopy.js';
import { FakeService, ManualClock } from '../testing/socket.js';

const made = [];
afterEach(async () => {
  for (const thing of made.splice(0)) await thing.destroy();
});

let notes = 0;
const freshNote = () => `note-${++notes}`;

// One page load: a new document with the note's stored copy opened into it.
async function pageLoad(noteId, options) {
  const doc = new Y.Doc();
  const copy = openLocalCopy(noteId, doc, options);
  made.push(copy);
  const stored = await copy.loaded;
  return { doc, stored, text: () => doc.getText('t').toString() };
}

// IndexedDB writes are asynchronous; a page that reloads finds what was
// committed, so wait for the writes of this turn to settle.
const settle = () => new Promise((resolve) => setTimeout(resolve, 20));

test('an edit survives a reload of the page, kept under its own note only', async () => {
  const noteId = freshNote();
  const first = await pageLoad(noteId);
  assert.equal(first.stored, false);
  first.doc.getText('t').insert(0, 'leite');
  first.doc.getText('t').insert(5, ' e pão');
  await settle();

  const reloaded = await pageLoad(noteId);
  assert.equal(reloaded.stored, true);
  assert.equal(reloaded.text(), 'leite e pão');

  const other = await pageLoad(freshNote());
  assert.equal(other.stored, false);
  assert.equal(other.text(), '');
});

test('an edit made offline and reloaded reaches the service once the socket is back', async () => {
  const noteId = freshNote();
  const clock = new ManualClock();
  const service = new FakeService();
  made.push(service);
  service.doc.getText('t').insert(0, 'lista: ');

  const offline = await pageLoad(noteId);
  offline.doc.getText('t').insert(0, 'café');
  await settle();

  const reloaded = await pageLoad(noteId);
  const awareness = new Awareness(reloaded.doc);
  made.push(awareness);
  const connection = new Connection({ doc: reloaded.doc, awareness, wsUrl: 'wss://service.test/notes/n1', ticket: 't1', WebSocketImpl: service.WebSocket, clock });
  made.push({ destroy: () => connection.stop() });
  connection.start();
  service.acceptAll();
  assert.equal(connection.status, 'online');
  const merged = service.doc.getText('t').toString();
  assert.ok(merged.includes('café') && merged.includes('lista: '), merged);
  assert.equal(reloaded.text(), merged);
});

test('a storage that never answers lets the page go on without its copy', async (t) => {
  const saved = globalThis.indexedDB;
  t.after(() => {
    globalThis.indexedDB = saved;
  });
  globalThis.indexedDB = { open: () => ({}) };
  const clock = new ManualClock();
  const copy = openLocalCopy(freshNote(), new Y.Doc(), { clock });
  let result = null;
  copy.loaded.then((stored) => {
    result = stored;
  });
  clock.advance(kLocalCopyWaitMs - 1);
  await settle();
  assert.equal(result, null);
  clock.advance(1);
  await settle();
  assert.equal(result, false);
});

test('the document is the note\'s once the copy is read and something known is in it', () => {
  const typing = (doc) => doc.transact(() => doc.getText('t').insert(0, 'x'), ySyncPluginKey);
  const remote = (doc) => doc.transact(() => doc.getText('t').insert(0, 'x'), 'socket');
  const cases = [
    { name: 'stored copy', steps: [(l) => l.localCopyRead(true)], loaded: true },
    { name: 'empty copy alone', steps: [(l) => l.localCopyRead(false)], loaded: false },
    { name: 'empty copy, then the first sync', steps: [(l) => l.localCopyRead(false), (l) => l.synced()], loaded: true },
    { name: 'empty copy, then the user types', steps: [(l) => l.localCopyRead(false), (l, d) => typing(d)], loaded: true },
    { name: 'typing before the copy is read waits for it', steps: [(l, d) => typing(d)], loaded: false },
    { name: 'typing, then an empty copy', steps: [(l, d) => typing(d), (l) => l.localCopyRead(false)], loaded: true },
    { name: 'a change that is not the user\'s', steps: [(l) => l.localCopyRead(false), (l, d) => remote(d)], loaded: false },
  ];
  for (const { name, steps, loaded } of cases) {
    const doc = new Y.Doc();
    let calls = 0;
    const load = new DocumentLoad(doc, () => {
      calls += 1;
    });
    for (const step of steps) step(load, doc);
    assert.equal(load.loaded, loaded, name);
    if (loaded) {
      load.synced();
      typing(doc);
    }
    assert.equal(calls, loaded ? 1 : 0, `${name}: told once`);
  }
});

import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import '../testing/dom.js';
import 'fake-indexeddb/auto';
import * as Y from 'yjs';
import { EditorPage } from '../src/page.js';
import { FakeService } from '../testing/socket.js';

// A page starting on a note the service seeds from its title ("hello world")
// when the page first connects, with the service's answer held back until
// the test lets it through.
const made = [];
afterEach(() => {
  for (const destroy of made.splice(0).reverse()) destroy();
});

let notes = 0;

function startPage() {
  const service = new FakeService();
  const savedSocket = globalThis.WebSocket;
  globalThis.WebSocket = service.WebSocket;
  const handlers = new Map();
  const bridge = { post: () => {}, on: (type, handler) => handlers.set(type, handler) };
  const mount = document.createElement('div');
  document.body.append(mount);
  const page = new EditorPage({ mount, bridge, makePreview: () => ({ destroy() {} }) });
  made.push(() => {
    page.connection?.stop();
    page.editor.destroy();
    page.awareness.destroy();
    service.destroy();
    mount.remove();
    globalThis.WebSocket = savedSocket;
  });
  page.start();
  const send = (type, fields = {}) => handlers.get(type)(fields);
  send('init', {
    noteId: `start-${++notes}`,
    user: { name: 'Ana', color: '#1F5FBF' },
    locale: 'pt',
    theme: {},
    capabilities: ['dictation'],
    wsUrl: 'wss://service.test/notes/n1',
    ticket: 't1',
  });
  const pageUpdates = [];
  page.ydoc.on('update', (update, origin) => {
    if (origin !== page.connection) pageUpdates.push(update);
  });
  // The service answers: the note's document is made from its title.
  const answer = () => {
    service.documents.seed('n1', 'hello world');
    service.acceptAll();
  };
  const lines = () => page.editor.getJSON().content.map((node) => (node.content ?? []).map((c) => c.text).join(''));
  return { page, send, answer, pageUpdates, lines, service };
}

const turns = (n = 5) => new Promise((resolve) => {
  const step = (left) => (left === 0 ? resolve() : setTimeout(() => step(left - 1), 0));
  step(n);
});

test('what the page does by itself while its note is on the way writes nothing into the note', async () => {
  const { page, send, answer, pageUpdates, lines, service } = startPage();
  await page.localCopy.loaded;
  await turns();
  // Everything the host and the window do to a page that has just opened.
  send('focus');
  send('theme', { theme: { paper: '#FFF59D' } });
  send('members', { members: [] });
  send('notes', { notes: [] });
  window.dispatchEvent(new window.Event('focus'));
  document.dispatchEvent(new window.MouseEvent('mousedown', { button: 0, bubbles: true }));
  page.editor.view.dom.dispatchEvent(new window.FocusEvent('focus'));
  await turns();
  assert.equal(page.ydoc.getXmlFragment('default').length, 0);
  assert.deepEqual(pageUpdates, []);

  answer();
  await turns();
  assert.deepEqual(lines(), ['hello world']);
  assert.equal(service.doc.getXmlFragment('default').length, 1);
});

// A person's own keys on the blank page before the note arrives are their
// note's text: they are kept (offline, the note is what they typed), so
// whoever presses Return there gets that empty line above the note's text,
// which is what a stray key from elsewhere leaves behind.
test('a Return typed before the note arrives is kept as the person typed it', async () => {
  const { page, answer, lines, service } = startPage();
  await page.localCopy.loaded;
  await turns();
  page.editor.commands.focus('end');
  page.editor.commands.enter();
  await turns();
  answer();
  await turns();
  // Where the two lines land beside the service's own depends on the ids of
  // the two writers; both are kept, once, on the page and the service alike.
  assert.deepEqual(lines().sort(), ['', '', 'hello world']);
  assert.deepEqual(Y.encodeStateVector(service.doc), Y.encodeStateVector(page.ydoc));
});

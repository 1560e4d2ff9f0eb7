// One edit's trip from one editor to another through the stand-in service
// (each with the page's own connection, on its own ticket), against the same
// editors whose documents' updates go through a bare relay over the same kind
// of socket, in alternating trips in the same page. Both pairs first get a
// note of `blocks` blocks (0: an empty note). Waits for "benchConfig"
// {serviceUrl, tickets: [two], relayUrl, blocks}; posts "benchResult".
import * as Y from 'yjs';
import { bridge, connectHost } from '../../editor-web/src/bridge.js';
import { createEditor } from '../../editor-web/src/editor.js';
import { Connection, awarenessProtocol } from '../../editor-web/src/collab.js';
import { bigNote } from '../editor_page/big_note.js';

const kTrips = 60;
const kWarmUp = 5;

function mount() {
  const element = document.createElement('div');
  element.className = 'bench-mount';
  document.body.append(element);
  return element;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// A trip that has not arrived by then is reported as a failure; filling a
// note of 2,000 blocks (untimed) may take longer.
const kTripBoundMs = 10_000;
const kFillBoundMs = 180_000;

// Resolves once `test` holds after one of `target`'s events named `event`.
function when(target, event, test, what, boundMs = kTripBoundMs) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      target.off(event, check);
      reject(new Error(`${what} did not arrive within ${boundMs} ms`));
    }, boundMs);
    const check = () => {
      if (!test()) return;
      clearTimeout(timer);
      target.off(event, check);
      resolve();
    };
    target.on(event, check);
    check();
  });
}

// A page's editor on the note's socket: the page's schema and plugins over
// its own document, with its connection and presence.
function pageEditor(serviceUrl, ticket, name) {
  const ydoc = new Y.Doc();
  const awareness = new awarenessProtocol.Awareness(ydoc);
  awareness.setLocalStateField('user', { name, color: '#1F5FBF' });
  const editor = createEditor({ element: mount(), ydoc, awareness });
  let status = null;
  const online = new Promise((resolve) => {
    const connection = new Connection({
      doc: ydoc,
      awareness,
      wsUrl: serviceUrl,
      ticket,
      onStatus: (value) => {
        status = value;
        if (value === 'online') resolve();
      },
      onNeedTicket: () => bridge.post('benchResult', { error: `ticket refused (${name}, ${status})` }),
    });
    connection.start();
  });
  return { editor, online };
}

// The page's editor over a document whose every update goes to the relay and
// whose relayed updates come from it.
function bareEditor(relayUrl, name) {
  const doc = new Y.Doc();
  const awareness = new awarenessProtocol.Awareness(doc);
  awareness.setLocalStateField('user', { name, color: '#1F5FBF' });
  const editor = createEditor({ element: mount(), ydoc: doc, awareness });
  let socket = null;
  doc.on('update', (update, origin) => {
    if (origin !== socket && socket) socket.send(update);
  });
  const open = (attempt) => new Promise((resolve, reject) => {
    socket = new WebSocket(relayUrl);
    socket.binaryType = 'arraybuffer';
    socket.onmessage = (event) => Y.applyUpdate(doc, new Uint8Array(event.data), socket);
    socket.onopen = resolve;
    socket.onerror = () => {
      if (attempt >= 3) reject(new Error(`relay socket failed: ${relayUrl}`));
      else setTimeout(() => open(attempt + 1).then(resolve, reject), 500);
    };
  });
  return { editor, open: open(0) };
}

// One character typed at the end of `from`'s last block, until `to` shows it.
async function trip(from, to) {
  const before = to.state.doc.content.size;
  const start = performance.now();
  from.commands.insertContentAt(from.state.doc.content.size - 1, 'x');
  await when(to, 'update', () => to.state.doc.content.size > before, 'an edit');
  return performance.now() - start;
}

// Fills `from` with the note and waits until `to` holds all of it.
async function fill(from, to, blocks) {
  if (!blocks) return;
  from.commands.setContent(bigNote(blocks));
  const wanted = from.state.doc.childCount;
  await when(to, 'update', () => to.state.doc.childCount >= wanted, `a note of ${blocks} blocks`, kFillBoundMs);
}

async function run({ serviceUrl, tickets, relayUrl, blocks = 0 }) {
  const first = pageEditor(serviceUrl, tickets[0], 'A');
  const second = pageEditor(serviceUrl, tickets[1], 'B');
  await Promise.all([first.online, second.online]);
  // The engine asks about the development certificate once, for the first
  // connection; the relay's sockets open after that answer.
  const bareFirst = bareEditor(relayUrl, 'A');
  const bareSecond = bareEditor(relayUrl, 'B');
  await Promise.all([bareFirst.open, bareSecond.open]);
  await fill(first.editor, second.editor, blocks);
  await fill(bareFirst.editor, bareSecond.editor, blocks);
  const ours = [];
  const bare = [];
  for (let i = 0; i < kWarmUp + kTrips; i += 1) {
    const oursMs = await trip(first.editor, second.editor);
    const bareMs = await trip(bareFirst.editor, bareSecond.editor);
    if (i >= kWarmUp) {
      ours.push(oursMs);
      bare.push(bareMs);
    }
  }
  const oursMs = median(ours);
  const bareMs = median(bare);
  return { trips: ours.length, oursMs, bareMs, ratio: oursMs / bareMs, blocks: first.editor.state.doc.childCount };
}

bridge.on('benchConfig', (config) => {
  run(config).then(
    (result) => bridge.post('benchResult', result),
    (error) => bridge.post('benchResult', { error: String(error) }),
  );
});
connectHost(window);
bridge.post('ready');

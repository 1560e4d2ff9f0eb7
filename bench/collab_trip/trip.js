// One edit's trip from one editor to another through the stand-in service
// (each with the page's own connection, on its own ticket), against a bare
// Yjs update relayed between two plain documents over the same kind of
// socket, in alternating trips in the same page. Waits for "benchConfig"
// {serviceUrl, tickets: [two], relayUrl}; posts "benchResult".
import * as Y from 'yjs';
import { bridge, connectHost } from '../../editor-web/src/bridge.js';
import { createEditor } from '../../editor-web/src/editor.js';
import { Connection, awarenessProtocol } from '../../editor-web/src/collab.js';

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

// A trip that has not arrived by then is reported as a failure.
const kTripBoundMs = 10_000;

// Resolves once `test` holds after one of `target`'s events named `event`.
function when(target, event, test, what) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      target.off(event, check);
      reject(new Error(`${what} did not arrive within ${kTripBoundMs} ms`));
    }, kTripBoundMs);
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

// A plain document whose every update goes to the relay and whose relayed
// updates come from it.
function bareDocument(relayUrl) {
  const doc = new Y.Doc();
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
  return { doc, open: open(0) };
}

async function tripThroughService(from, to) {
  const before = to.state.doc.textContent.length;
  const start = performance.now();
  from.commands.insertContentAt(from.state.doc.content.size - 1, 'x');
  await when(to, 'update', () => to.state.doc.textContent.length > before, 'an edit through the service');
  return performance.now() - start;
}

async function bareTrip(from, to) {
  const text = to.getText('t');
  const before = text.length;
  const start = performance.now();
  from.getText('t').insert(from.getText('t').length, 'x');
  await when(to, 'update', () => text.length > before, 'a relayed update');
  return performance.now() - start;
}

async function run({ serviceUrl, tickets, relayUrl }) {
  const first = pageEditor(serviceUrl, tickets[0], 'A');
  const second = pageEditor(serviceUrl, tickets[1], 'B');
  await Promise.all([first.online, second.online]);
  // The engine asks about the development certificate once, for the first
  // connection; the relay's sockets open after that answer.
  const bareFirst = bareDocument(relayUrl);
  const bareSecond = bareDocument(relayUrl);
  await Promise.all([bareFirst.open, bareSecond.open]);
  const ours = [];
  const bare = [];
  for (let i = 0; i < kWarmUp + kTrips; i += 1) {
    const oursMs = await tripThroughService(first.editor, second.editor);
    const bareMs = await bareTrip(bareFirst.doc, bareSecond.doc);
    if (i >= kWarmUp) {
      ours.push(oursMs);
      bare.push(bareMs);
    }
  }
  const oursMs = median(ours);
  const bareMs = median(bare);
  return { trips: ours.length, oursMs, bareMs, ratio: oursMs / bareMs };
}

bridge.on('benchConfig', (config) => {
  run(config).then(
    (result) => bridge.post('benchResult', result),
    (error) => bridge.post('benchResult', { error: String(error) }),
  );
});
connectHost(window);
bridge.post('ready');

// A page's collaboration side without the page, for the stand-in's tests:
// the page's own Connection over a real websocket, driven by one JSON object
// per line on standard input and reporting one per line on standard output.
// Usage: node collab-client.mjs WS_URL CA_FILE
//   in:  {"op":"ticket","ticket"}  {"op":"append","text","task"?,"blockId"?}  {"op":"stop"}
//        {"op":"present","user"}: its presence, as the page sets it
//        {"op":"blockId","task","id"}: the id of the task item at that index, as
//        the page gives blocks their ids
//        and, as a broken or hostile peer would:
//        {"op":"bareText","text"}: a text at the top of the document
//        {"op":"nest","levels"}: bullet lists nested that deep
//        {"op":"truncated"}: an update frame cut short
//        {"op":"bigFrame","bytes"}: one binary frame of that size
//        {"op":"presenceAs","clientId","state"}: a presence state for any client id
//   out: {"status"}  {"preview","tasks":[{"status","due","assignee"}]}
//        {"needTicket":true}  {"closed":<code>}  {"clientId"}
//        {"peers":[{"name","color"}]}
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { WebSocket } from 'ws';
import { getSchema } from '@tiptap/core';
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as syncProtocol from 'y-protocols/sync';
import { Connection } from '../src/collab.js';
import { writeAwareness } from '../src/incoming.js';
import { schemaExtensions } from '../src/editor.js';
import { previewOf } from '../service/documents.js';
import { walkLines } from '../src/preview.js';
import { yXmlFragmentToProseMirrorRootNode } from '@tiptap/y-tiptap';

const [wsUrl, caFile] = process.argv.slice(2);
const ca = readFileSync(caFile);
const write = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);

// The page's socket, trusting the stand-in's CA, telling each close code.
class Socket extends WebSocket {
  constructor(url) {
    super(url, { ca });
    this.addEventListener('close', (event) => write({ closed: event.code }));
  }
}

const schema = getSchema(schemaExtensions());
const doc = new Y.Doc();
let reported = null;
// A hostile client's own document may be one no page can read: it stops
// reporting.
let reporting = true;
doc.on('update', () => {
  if (!reporting) return;
  const tasks = [];
  walkLines(yXmlFragmentToProseMirrorRootNode(doc.getXmlFragment('default'), schema), (_text, _depth, task, { item }) => {
    if (task) tasks.push({ status: item.attrs.status, due: item.attrs.due, assignee: item.attrs.assignee });
  });
  const next = JSON.stringify({ preview: previewOf(doc, schema), tasks });
  if (next !== reported) {
    reported = next;
    process.stdout.write(`${next}\n`);
  }
});
const connection = new Connection({
  doc,
  wsUrl,
  WebSocketImpl: Socket,
  onStatus: (status) => write({ status }),
  onNeedTicket: () => write({ needTicket: true }),
  onPeers: (peers) => write({ peers }),
});
write({ clientId: doc.clientID });

// Sends bytes as they are, past the page's own checks.
function sendRaw(bytes) {
  if (connection.socket?.readyState === 1) connection.socket.send(bytes);
}

function frame(type, writeBody) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  writeBody(encoder);
  return encoding.toUint8Array(encoder);
}

// Changes the document as `change` does and sends the update past the
// page's checks, which would refuse it.
function sendChange(change) {
  const before = Y.encodeStateVector(doc);
  reporting = false;
  doc.off('update', connection.onUpdate);
  change(doc.getXmlFragment('default'));
  doc.on('update', connection.onUpdate);
  sendRaw(frame(0, (e) => syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(doc, before))));
}

function paragraph(text) {
  const element = new Y.XmlElement('paragraph');
  element.insert(0, [new Y.XmlText(text)]);
  return element;
}

createInterface({ input: process.stdin }).on('line', (line) => {
  const message = JSON.parse(line);
  if (message.op === 'ticket') {
    if (connection.stopped) connection.start();
    connection.setTicket(message.ticket);
  } else if (message.op === 'append') {
    const paragraph = new Y.XmlElement('paragraph');
    paragraph.insert(0, [new Y.XmlText(message.text)]);
    let block = paragraph;
    if (message.task) {
      const item = new Y.XmlElement('taskItem');
      item.setAttribute('status', message.task);
      if (message.blockId) item.setAttribute('blockId', message.blockId);
      item.insert(0, [paragraph]);
      block = new Y.XmlElement('taskList');
      block.insert(0, [item]);
    }
    const fragment = doc.getXmlFragment('default');
    fragment.insert(fragment.length, [block]);
  } else if (message.op === 'blockId') {
    const items = doc.getXmlFragment('default').createTreeWalker((node) => node instanceof Y.XmlElement && node.nodeName === 'taskItem');
    [...items][message.task]?.setAttribute('blockId', message.id);
  } else if (message.op === 'present') {
    connection.awareness.setLocalState({ user: message.user, cursor: null });
  } else if (message.op === 'bareText') {
    sendChange((fragment) => fragment.insert(fragment.length, [new Y.XmlText(message.text)]));
  } else if (message.op === 'nest') {
    sendChange((fragment) => {
      fragment.insert(fragment.length, [new Y.XmlElement('bulletList')]);
      let list = fragment.get(fragment.length - 1);
      for (let i = 0; i < message.levels; i += 1) {
        list.insert(0, [new Y.XmlElement('listItem')]);
        const item = list.get(0);
        item.insert(0, [paragraph(`nível ${i}`)]);
        item.insert(1, [new Y.XmlElement('bulletList')]);
        list = item.get(1);
      }
    });
  } else if (message.op === 'truncated') {
    const other = new Y.Doc();
    other.getXmlFragment('default').insert(0, [paragraph('cortado')]);
    const update = Y.encodeStateAsUpdate(other);
    sendRaw(frame(0, (e) => syncProtocol.writeUpdate(e, update.slice(0, update.length - 3))));
  } else if (message.op === 'bigFrame') {
    sendRaw(new Uint8Array(message.bytes));
  } else if (message.op === 'presenceAs') {
    sendRaw(frame(1, (e) => encoding.writeVarUint8Array(e, writeAwareness([{ clientID: message.clientId, clock: 1000, state: message.state }]))));
  } else if (message.op === 'stop') {
    connection.stop();
    process.exit(0);
  }
});

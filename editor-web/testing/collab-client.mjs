// A page's collaboration side without the page, for the stand-in's tests:
// the page's own Connection over a real websocket, driven by one JSON object
// per line on standard input and reporting one per line on standard output.
// Usage: node collab-client.mjs WS_URL CA_FILE
//   in:  {"op":"ticket","ticket"}  {"op":"append","text","task"?}  {"op":"stop"}
//   out: {"status"}  {"preview","tasks":[{"status","due","assignee"}]}
//        {"needTicket":true}  {"closed":<code>}
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { WebSocket } from 'ws';
import { getSchema } from '@tiptap/core';
import * as Y from 'yjs';
import { Connection } from '../src/collab.js';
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
doc.on('update', () => {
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
});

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
      item.insert(0, [paragraph]);
      block = new Y.XmlElement('taskList');
      block.insert(0, [item]);
    }
    const fragment = doc.getXmlFragment('default');
    fragment.insert(fragment.length, [block]);
  } else if (message.op === 'stop') {
    connection.stop();
    process.exit(0);
  }
});

// Makes a board's stored document, as the stand-in keeps it beside its data
// file, with the board page's own model: reads a list of nodes
// [{"kind", "id"?, ...the kind's fields}] on standard input and prints
// {"state": <encoded Yjs state, Base64>, "preview": ""}. Journeys use it to
// give a board nodes before any page of it opened (a project's frame).
//   node board-document.mjs < nodes.json
import * as Y from 'yjs';
import { BoardModel } from '../src/board/model.js';

const nodes = JSON.parse(await new Promise((resolve) => {
  let text = '';
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (chunk) => { text += chunk; });
  process.stdin.on('end', () => resolve(text));
}));
const doc = new Y.Doc();
const model = new BoardModel(doc);
for (const { kind, ...fields } of nodes) model.addNode(kind, fields);
const state = Buffer.from(Y.encodeStateAsUpdate(doc)).toString('base64');
process.stdout.write(`${JSON.stringify({ state, preview: '' })}\n`);

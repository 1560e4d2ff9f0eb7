// Makes a note's stored document, as the stand-in keeps it beside its data
// file, from the editor's JSON content: reads {"content": [...]} (the
// content of the editor's doc node) on standard input and prints
// {"state": <encoded Yjs state, Base64>, "preview": <the page's preview of it>}.
// Journeys use it to give a note content that typing alone cannot make (a
// link to another note, an uploaded image).
//   node note-document.mjs < content.json
import * as Y from 'yjs';
import { getSchema } from '@tiptap/core';
import { prosemirrorJSONToYXmlFragment } from '@tiptap/y-tiptap';
import { schemaExtensions } from '../src/editor.js';
import { BlockIds } from '../src/blockids.js';
import { previewOf } from '../service/documents.js';

const input = JSON.parse(await new Promise((resolve) => {
  let text = '';
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (chunk) => { text += chunk; });
  process.stdin.on('end', () => resolve(text));
}));
// Block ids given in the content ("blockId") are kept, as the service reads them.
const schema = getSchema([...schemaExtensions(), BlockIds]);
const doc = new Y.Doc();
prosemirrorJSONToYXmlFragment(schema, { type: 'doc', content: input.content }, doc.getXmlFragment('default'));
const state = Buffer.from(Y.encodeStateAsUpdate(doc)).toString('base64');
process.stdout.write(`${JSON.stringify({ state, preview: previewOf(doc, schema) })}\n`);

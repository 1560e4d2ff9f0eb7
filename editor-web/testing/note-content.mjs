// Reads a note's document as the stand-in stores it beside its data file
// ("<name>.json" with the saved state and "<name>.log" with the updates
// after it) and prints the editor's JSON content of it. Journeys use it to
// see what the service holds, marks included.
//   node note-content.mjs DOCS-DIRECTORY NOTE-ID
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import * as Y from 'yjs';
import { yXmlFragmentToProsemirrorJSON } from '@tiptap/y-tiptap';

const [directory, noteId] = process.argv.slice(2);
const name = createHash('sha256').update(noteId).digest('hex');
const doc = new Y.Doc();
const stored = join(directory, `${name}.json`);
if (existsSync(stored)) {
  Y.applyUpdate(doc, Buffer.from(JSON.parse(readFileSync(stored, 'utf8')).state, 'base64'));
}
const log = join(directory, `${name}.log`);
if (existsSync(log)) {
  for (const line of readFileSync(log, 'utf8').split('\n')) {
    try {
      Y.applyUpdate(doc, Buffer.from(JSON.parse(line).update, 'base64'));
    } catch {
      // A line cut short by a crash: the stand-in ignores it too.
    }
  }
}
process.stdout.write(`${JSON.stringify(yXmlFragmentToProsemirrorJSON(doc.getXmlFragment('default')))}\n`);

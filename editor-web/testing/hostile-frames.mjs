// Frames a hostile service or peer could send a page, for the page's tests.
// Prints one JSON object: {"nested", "presence"}, each a frame in Base64:
//   nested:   an update adding bullet lists nested LEVELS deep (default 1000)
//   presence: a presence state named "Mallory" whose colour would style the
//             page, with a cursor at the end of the document
// Usage: node hostile-frames.mjs [LEVELS]
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as syncProtocol from 'y-protocols/sync';
import { writeAwareness } from '../src/incoming.js';

const levels = Number(process.argv[2] ?? 1000);
const doc = new Y.Doc();
const fragment = doc.getXmlFragment('default');
fragment.insert(0, [new Y.XmlElement('bulletList')]);
let list = fragment.get(0);
for (let i = 0; i < levels; i += 1) {
  list.insert(0, [new Y.XmlElement('listItem')]);
  const item = list.get(0);
  const paragraph = new Y.XmlElement('paragraph');
  item.insert(0, [paragraph]);
  paragraph.insert(0, [new Y.XmlText(`nível ${i}`)]);
  item.insert(1, [new Y.XmlElement('bulletList')]);
  list = item.get(1);
}

function frame(type, write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  write(encoder);
  return Buffer.from(encoding.toUint8Array(encoder)).toString('base64');
}

const end = { type: null, tname: 'default', item: null, assoc: 0 };
const presence = {
  user: { name: 'Mallory', color: 'red;background:url(https://x.example/)' },
  cursor: { anchor: end, head: end },
};
process.stdout.write(`${JSON.stringify({
  nested: frame(0, (e) => syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(doc))),
  presence: frame(1, (e) => encoding.writeVarUint8Array(e, writeAwareness([{ clientID: 424242, clock: 1, state: presence }]))),
})}\n`);

import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import '../testing/dom.js';
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as decoding from 'lib0/decoding';
import * as syncProtocol from 'y-protocols/sync';
import { getSchema } from '@tiptap/core';
import { Documents, previewOf } from '../service/documents.js';
import { schemaExtensions } from '../src/editor.js';

const made = [];
afterEach(() => {
  for (const documents of made.splice(0)) documents.destroy();
});

// A small seeded generator, so a failing run can be repeated.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function syncFrame(write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, 0);
  write(encoder);
  return encoding.toUint8Array(encoder);
}

// A client edits its own document with paragraphs and task items and sends
// its updates; the network may duplicate and reorder them.
function edit(doc, next) {
  const fragment = doc.getXmlFragment('default');
  const roll = next();
  const words = ['ana', 'bia', 'casa', 'dia', 'ex', 'fim'];
  const word = words[Math.floor(next() * words.length)];
  if (fragment.length === 0 || roll < 0.3) {
    const paragraph = new Y.XmlElement('paragraph');
    paragraph.insert(0, [new Y.XmlText(word)]);
    if (roll < 0.1) {
      const item = new Y.XmlElement('taskItem');
      item.setAttribute('status', ['todo', 'doing', 'done'][Math.floor(next() * 3)]);
      item.insert(0, [paragraph]);
      const list = new Y.XmlElement('taskList');
      list.insert(0, [item]);
      fragment.insert(Math.floor(next() * (fragment.length + 1)), [list]);
    } else {
      fragment.insert(Math.floor(next() * (fragment.length + 1)), [paragraph]);
    }
  } else if (roll < 0.85) {
    const block = fragment.get(Math.floor(next() * fragment.length));
    const paragraph = block.nodeName === 'paragraph' ? block : null;
    const text = paragraph?.get(0);
    if (text instanceof Y.XmlText) text.insert(Math.floor(next() * (text.length + 1)), ` ${word}`);
  } else {
    fragment.delete(Math.floor(next() * fragment.length), 1);
  }
}

for (const seed of [1, 7, 42, 2026]) {
  test(`seeded fuzz ${seed}: duplicated and reordered updates from several clients converge, preview included`, () => {
    const next = random(seed);
    const previews = [];
    const documents = new Documents({ send: () => {}, onChange: (_note, preview) => preview !== null && previews.push(preview) });
    made.push(documents);
    const clients = [0, 1, 2].map(() => new Y.Doc());
    const inFlight = [];
    clients.forEach((doc, index) => {
      documents.open(index, 'n1');
      doc.on('update', (update) => inFlight.push([index, update]));
    });
    for (let step = 0; step < 150; step += 1) {
      edit(clients[Math.floor(next() * clients.length)], next);
      while (inFlight.length && next() < 0.5) {
        const [conn, update] = inFlight.splice(Math.floor(next() * inFlight.length), 1)[0];
        documents.message(conn, syncFrame((e) => syncProtocol.writeUpdate(e, update)));
        if (next() < 0.2) documents.message(conn, syncFrame((e) => syncProtocol.writeUpdate(e, update)));
      }
    }
    for (const [conn, update] of inFlight.splice(0).reverse()) {
      documents.message(conn, syncFrame((e) => syncProtocol.writeUpdate(e, update)));
    }
    const state = documents.state('n1');
    for (const doc of clients) Y.applyUpdate(doc, state);
    const schema = getSchema(schemaExtensions());
    const expected = previewOf(clients[0], schema);
    for (const doc of clients) {
      assert.equal(doc.getXmlFragment('default').toString(), clients[0].getXmlFragment('default').toString());
      assert.equal(previewOf(doc, schema), expected);
    }
    assert.equal(documents.preview('n1'), expected);
    assert.equal(previews.at(-1), expected);
  });
}

test('a connection is answered with the document and hears the others; closing it removes its presence', () => {
  const sent = [];
  const documents = new Documents({ send: (conn, bytes) => sent.push([conn, bytes]) });
  made.push(documents);
  const writer = new Y.Doc();
  writer.getXmlFragment('default').insert(0, [Object.assign(new Y.XmlElement('paragraph'), {})]);
  documents.open('a', 'n1');
  documents.open('b', 'n1');
  documents.open('c', 'other');
  sent.length = 0;
  documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(writer))));
  const receivers = sent.map(([conn]) => conn);
  assert.deepEqual(receivers, ['b']);
  const decoder = decoding.createDecoder(sent[0][1]);
  assert.equal(decoding.readVarUint(decoder), 0);
  documents.close('a');
  documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(writer))));
  assert.equal(sent.length, 1);
});

import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import '../testing/dom.js';
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as decoding from 'lib0/decoding';
import * as syncProtocol from 'y-protocols/sync';
import * as awarenessProtocol from 'y-protocols/awareness';
import { getSchema } from '@tiptap/core';
import { Documents, previewOf, kUndecodable, kUnsupported } from '../service/documents.js';
import { kMaxDepth, readMessage, updateFits, writeAwareness } from '../src/incoming.js';
import { buildCursor, buildSelection, showsCursor } from '../src/cursors.js';
import { schemaExtensions } from '../src/editor.js';

const schema = getSchema(schemaExtensions());
const made = [];
afterEach(() => {
  for (const documents of made.splice(0)) documents.destroy();
});

function frame(type, write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  write(encoder);
  return encoding.toUint8Array(encoder);
}
const updateFrame = (update) => frame(0, (e) => syncProtocol.writeUpdate(e, update));
const awarenessFrame = (states) => frame(1, (e) => encoding.writeVarUint8Array(e, writeAwareness(states)));

function paragraph(text) {
  const element = new Y.XmlElement('paragraph');
  element.insert(0, [new Y.XmlText(text)]);
  return element;
}

// A document with a first paragraph "Lista", and the update that made it.
function startingDoc() {
  const doc = new Y.Doc();
  doc.getXmlFragment('default').insert(0, [paragraph('Lista')]);
  return doc;
}

// The update that adds, after what `doc` holds, bullet lists nested `levels`
// deep (about 80 bytes a level), each level made inside the document so that
// no step of making it recurses.
function nestedUpdate(doc, levels) {
  const before = Y.encodeStateVector(doc);
  const fragment = doc.getXmlFragment('default');
  fragment.insert(fragment.length, [new Y.XmlElement('bulletList')]);
  let list = fragment.get(fragment.length - 1);
  for (let i = 0; i < levels; i += 1) {
    list.insert(0, [new Y.XmlElement('listItem')]);
    const item = list.get(0);
    item.insert(0, [paragraph(`nível ${i}`)]);
    item.insert(1, [new Y.XmlElement('bulletList')]);
    list = item.get(1);
  }
  return Y.encodeStateAsUpdate(doc, before);
}

function bareTextUpdate(doc) {
  const before = Y.encodeStateVector(doc);
  const fragment = doc.getXmlFragment('default');
  fragment.insert(fragment.length, [new Y.XmlText('solto')]);
  return Y.encodeStateAsUpdate(doc, before);
}

test('an update is taken only when the document it makes is one the page can show', () => {
  const cases = [
    { name: 'typing in a paragraph', update: (doc) => {
      const before = Y.encodeStateVector(doc);
      doc.getXmlFragment('default').get(0).get(0).insert(5, ' de compras');
      return Y.encodeStateAsUpdate(doc, before);
    }, fits: true },
    { name: 'a new paragraph', update: (doc) => {
      const before = Y.encodeStateVector(doc);
      doc.getXmlFragment('default').insert(1, [paragraph('leite')]);
      return Y.encodeStateAsUpdate(doc, before);
    }, fits: true },
    { name: 'lists nested to the bound', update: (doc) => nestedUpdate(doc, kMaxDepth / 2 - 1), fits: true },
    { name: 'lists nested past the bound', update: (doc) => nestedUpdate(doc, kMaxDepth / 2 + 1), fits: false },
    { name: 'lists nested a thousand deep', update: (doc) => nestedUpdate(doc, 1000), fits: false },
    { name: 'a bare text at the top', update: bareTextUpdate, fits: false },
  ];
  for (const { name, update, fits } of cases) {
    const service = startingDoc();
    const client = new Y.Doc();
    Y.applyUpdate(client, Y.encodeStateAsUpdate(service));
    assert.equal(updateFits(service, update(client)), fits, name);
  }
});

test('a message is read whole, or not at all', () => {
  const doc = startingDoc();
  const update = Y.encodeStateAsUpdate(doc);
  const whole = updateFrame(update);
  const cases = [
    { name: 'an update', data: whole, reads: true },
    { name: 'sync step 1', data: frame(0, (e) => syncProtocol.writeSyncStep1(e, doc)), reads: true },
    { name: 'presence', data: awarenessFrame([{ clientID: 5, clock: 1, state: { user: { name: 'x' } } }]), reads: true },
    { name: 'a truncated update inside a whole frame', data: updateFrame(update.slice(0, update.length - 3)), reads: false },
    { name: 'a truncated frame', data: whole.slice(0, whole.length - 4), reads: false },
    { name: 'an unknown message type', data: frame(7, (e) => encoding.writeVarUint(e, 0)), reads: false },
    { name: 'an unknown sync step', data: frame(0, (e) => { encoding.writeVarUint(e, 9); encoding.writeVarUint8Array(e, update); }), reads: false },
    { name: 'presence that is no JSON', data: frame(1, (e) => {
      const inner = encoding.createEncoder();
      encoding.writeVarUint(inner, 1);
      encoding.writeVarUint(inner, 5);
      encoding.writeVarUint(inner, 1);
      encoding.writeVarString(inner, '{"user":');
      encoding.writeVarUint8Array(e, encoding.toUint8Array(inner));
    }), reads: false },
    { name: 'nothing', data: new Uint8Array(), reads: false },
  ];
  for (const { name, data, reads } of cases) {
    if (reads) assert.doesNotThrow(() => readMessage(data), name);
    else assert.throws(() => readMessage(data), name);
  }
});

// A service with note "n" holding `doc`, and the frames each connection got.
function service(doc) {
  const sent = new Map();
  const changes = [];
  const documents = new Documents({
    send: (conn, bytes) => sent.set(conn, [...(sent.get(conn) ?? []), bytes]),
    onChange: (note, preview) => changes.push(preview),
  });
  made.push(documents);
  documents.load('n', Y.encodeStateAsUpdate(doc));
  documents.changed('n', documents.note('n'));
  return { documents, sent, changes };
}

test('a refused message changes nothing, reaches no one and closes only its connection', () => {
  const base = startingDoc();
  const cases = [
    { name: 'a truncated update', data: () => { const u = Y.encodeStateAsUpdate(base); return updateFrame(u.slice(0, u.length - 2)); }, code: kUndecodable },
    { name: 'lists nested a thousand deep', data: () => { const c = new Y.Doc(); Y.applyUpdate(c, Y.encodeStateAsUpdate(base)); return updateFrame(nestedUpdate(c, 1000)); }, code: kUnsupported },
    { name: 'a bare text at the top', data: () => { const c = new Y.Doc(); Y.applyUpdate(c, Y.encodeStateAsUpdate(base)); return updateFrame(bareTextUpdate(c)); }, code: kUnsupported },
  ];
  for (const { name, data, code } of cases) {
    const { documents, sent } = service(base);
    documents.open('bad', 'n');
    documents.open('honest', 'n');
    sent.clear();
    const stateBefore = documents.state('n');
    assert.deepEqual(documents.message('bad', data())?.code, code, name);
    assert.deepEqual(documents.state('n'), stateBefore, name);
    assert.equal(sent.size, 0, name);
    assert.equal(documents.preview('n'), 'Lista', name);
  }
});

test('a document whose preview cannot be built keeps the last preview', () => {
  const doc = startingDoc();
  const { documents, changes } = service(doc);
  assert.equal(changes[0], 'Lista');
  const told = changes.length;
  // Stored before the service refused such updates.
  documents.load('n', nestedUpdate(doc, 1000));
  assert.equal(previewOf(documents.note('n').doc, schema), null);
  // A later change of that document is stored and tells no preview.
  documents.note('n').doc.getMap('touched').set('at', 1);
  assert.ok(changes.length > told && changes.slice(told).every((preview) => preview === null), 'no preview told');
  assert.equal(documents.note('n').preview, 'Lista');
});

test("presence is taken only for a connection's own client ids, with its own user", () => {
  const { documents, sent } = service(startingDoc());
  const ana = { name: 'Ana Souza', color: '#1F5FBF' };
  const bruno = { name: 'Bruno Lima', color: '#B4441B' };
  documents.open('ana', 'n', ana);
  documents.open('bruno', 'n', bruno);
  documents.open('viewer', 'n', { name: 'Carla', color: '#1E7A4F' });
  documents.message('ana', awarenessFrame([{ clientID: 11, clock: 1, state: { user: ana, cursor: null } }]));
  // Bruno claims Ana's client id, removes it, and says he is someone else
  // with a colour that would style the page.
  documents.message('bruno', awarenessFrame([
    { clientID: 11, clock: 9, state: { user: { name: 'Ana Souza', color: 'red;background:url(x)' } } },
    { clientID: 22, clock: 1, state: { user: { name: 'Ana Souza', color: 'red;background:url(x)' } } },
  ]));
  documents.message('bruno', awarenessFrame([{ clientID: 11, clock: 10, state: null }]));

  const viewer = new awarenessProtocol.Awareness(new Y.Doc());
  for (const bytes of sent.get('viewer')) {
    const decoder = decoding.createDecoder(bytes);
    if (decoding.readVarUint(decoder) === 1) awarenessProtocol.applyAwarenessUpdate(viewer, decoding.readVarUint8Array(decoder), 'service');
  }
  assert.deepEqual(viewer.getStates().get(11)?.user, ana);
  assert.deepEqual(viewer.getStates().get(22)?.user, bruno);
  viewer.destroy();

  documents.close('bruno');
  assert.ok(documents.note('n').awareness.getStates().has(11));
  assert.ok(!documents.note('n').awareness.getStates().has(22));
});

test('a cursor takes only a colour #rrggbb and shows the name as text', () => {
  const hostile = { name: '<img src=x onerror=alert(1)>', color: 'red;background:url(https://x.example/)' };
  const cursor = buildCursor(hostile);
  assert.ok(!cursor.outerHTML.includes('url('));
  assert.ok(!cursor.outerHTML.includes('red'));
  assert.equal(cursor.querySelector('img'), null);
  assert.equal(cursor.textContent.includes(hostile.name), true);
  assert.ok(!buildSelection(hostile).style.includes('url('));
  assert.match(buildCursor({ name: 'Ana', color: '#1F5FBF' }).getAttribute('style'), /#1F5FBF|rgb\(31, 95, 191\)/i);
});

test("a cursor is drawn for someone else, never for the page's own client or its own person elsewhere", () => {
  const ana = { name: 'Ana', color: '#1F5FBF' };
  const at = { anchor: { type: {}, tname: null, item: null, assoc: 0 }, head: { type: {}, tname: null, item: null, assoc: 0 } };
  const cases = [
    // [own client, their client, their state, own person, drawn]
    [1, 1, { user: { name: 'Bia', color: '#8A5A00' }, cursor: at }, ana, false],
    [1, 2, { user: { name: 'Bia', color: '#8A5A00' }, cursor: at }, ana, true],
    [1, 2, { user: { ...ana }, cursor: at }, ana, false],
    [1, 2, { user: { name: 'Ana', color: '#8A5A00' }, cursor: at }, ana, true],
    [1, 2, { user: { ...ana }, cursor: at }, null, true],
    [1, 2, { user: { name: 'Bia', color: '#8A5A00' }, cursor: { anchor: 3 } }, ana, false],
    [1, 2, null, ana, false],
  ];
  for (const [own, their, state, me, drawn] of cases) {
    assert.equal(showsCursor(own, their, state, me), drawn, JSON.stringify({ own, their, state, me }));
  }
});

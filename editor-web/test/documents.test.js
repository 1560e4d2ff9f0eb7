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
import { walkLines } from '../src/preview.js';
import { BlockIds } from '../src/blockids.js';
import { prosemirrorJSONToYDoc, yXmlFragmentToProseMirrorRootNode } from '@tiptap/y-tiptap';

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

// Applies the service's frames to a client's document as the page does.
function receive(doc, bytes) {
  const decoder = decoding.createDecoder(bytes);
  if (decoding.readVarUint(decoder) !== 0) return;
  syncProtocol.readSyncMessage(decoder, encoding.createEncoder(), doc, 'service');
}

// An edit made through REST on the service's preview: a renamed first line,
// a task's status, a line's text, or a new last line.
function restEdit(preview, next) {
  const lines = preview.split('\n');
  const roll = next();
  const i = Math.floor(next() * lines.length);
  if (roll < 0.3) {
    lines[0] = `Título ${Math.floor(next() * 100)}`;
  } else if (roll < 0.6 && /^\s*\[[ x/]\] /.test(lines[i])) {
    lines[i] = lines[i].replace(/\[[ x/]\] /, ['[ ] ', '[/] ', '[x] '][Math.floor(next() * 3)]);
  } else if (roll < 0.85) {
    lines[i] = `${lines[i]} rest`;
  } else {
    lines.push('[ ] nova');
  }
  return lines.join('\n');
}

for (const seed of [3, 11, 99]) {
  test(`seeded fuzz ${seed}: REST edits interleaved with duplicated and reordered client updates converge everywhere`, () => {
    const next = random(seed);
    const previews = [];
    const toClients = [];
    const documents = new Documents({
      send: (conn, bytes) => toClients.push([conn, bytes]),
      onChange: (_note, preview) => preview !== null && previews.push(preview),
    });
    made.push(documents);
    documents.seed('n1', 'Título\n[ ] leite\n[x] pão');
    const clients = [0, 1, 2].map(() => new Y.Doc());
    const toService = [];
    clients.forEach((doc, index) => {
      Y.applyUpdate(doc, documents.state('n1'), 'service');
      documents.open(index, 'n1');
      doc.on('update', (update, origin) => origin !== 'service' && toService.push([index, update]));
    });
    toClients.length = 0;
    const deliver = (queue, handle) => {
      const [conn, bytes] = queue.splice(Math.floor(next() * queue.length), 1)[0];
      handle(conn, bytes);
      if (next() < 0.2) handle(conn, bytes);
    };
    const toServiceNow = (conn, update) => documents.message(conn, syncFrame((e) => syncProtocol.writeUpdate(e, update)));
    const toClientNow = (conn, bytes) => receive(clients[conn], bytes);
    let restEdits = 0;
    for (let step = 0; step < 150; step += 1) {
      if (next() < 0.15) {
        const from = documents.preview('n1');
        documents.edit('n1', from, restEdit(from, next));
        restEdits += 1;
      } else {
        edit(clients[Math.floor(next() * clients.length)], next);
      }
      while (toService.length && next() < 0.5) deliver(toService, toServiceNow);
      while (toClients.length && next() < 0.5) deliver(toClients, toClientNow);
    }
    while (toService.length || toClients.length) {
      if (toService.length) deliver(toService, toServiceNow);
      if (toClients.length) deliver(toClients, toClientNow);
    }
    assert.ok(restEdits > 10);
    const schema = getSchema(schemaExtensions());
    const expected = documents.preview('n1');
    for (const doc of clients) {
      assert.equal(doc.getXmlFragment('default').toString(), clients[0].getXmlFragment('default').toString());
      assert.equal(previewOf(doc, schema), expected);
    }
    assert.equal(previews.at(-1), expected);
  });
}

// The document of note "n" after `setup`, as preview and task attributes.
function outcome(documents) {
  const schema = getSchema(schemaExtensions());
  const doc = new Y.Doc();
  Y.applyUpdate(doc, documents.state('n'));
  const root = yXmlFragmentToProseMirrorRootNode(doc.getXmlFragment('default'), schema);
  const tasks = [];
  walkLines(root, (_text, _depth, task, { item }) => task && tasks.push([item.attrs.status, item.attrs.due, item.attrs.assignee]));
  const bold = [];
  root.descendants((node) => {
    if (node.isText && node.marks.some((mark) => mark.type.name === 'bold')) bold.push(node.text);
  });
  return { preview: documents.preview('n'), tasks, bold };
}

// A page's edit of the document: line `index` (a paragraph) gets `text`.
function pageRewrites(documents, index, text) {
  const doc = new Y.Doc();
  Y.applyUpdate(doc, documents.state('n'));
  const before = Y.encodeStateVector(doc);
  const paragraph = doc.getXmlFragment('default').get(index);
  const node = paragraph.get(0);
  doc.transact(() => {
    node.delete(0, node.length);
    node.insert(0, text);
  });
  documents.open('page', 'n');
  documents.message('page', syncFrame((e) => syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(doc, before))));
  documents.close('page');
}

test('edits made through REST change only what they changed in the document', () => {
  const cases = [
    {
      name: 'a renamed title keeps the marks of the other lines',
      start: { type: 'doc', content: [
        { type: 'paragraph', content: [{ type: 'text', text: 'Compras' }] },
        { type: 'paragraph', content: [{ type: 'text', text: 'urgente', marks: [{ type: 'bold' }] }] },
      ] },
      edits: [['Compras\nurgente', 'Mercado\nurgente']],
      want: { preview: 'Mercado\nurgente', tasks: [], bold: ['urgente'] },
    },
    {
      name: 'a task marked done, another given a due date and an assignee',
      start: 'Compras\n[ ] leite\n[ ] pão',
      edits: [['Compras\n[ ] leite\n[ ] pão', 'Compras\n[x] leite\n[ ] pão', [{ index: 1, due: '2026-12-24', assignee: 'u-ana' }]]],
      want: { preview: 'Compras\n[x] leite\n[ ] pão', tasks: [['done', null, null], ['todo', '2026-12-24', 'u-ana']], bold: [] },
    },
    {
      name: 'a due date and an assignee cleared',
      start: 'A\n[ ] t',
      edits: [['A\n[ ] t', 'A\n[ ] t', [{ index: 0, due: '2026-01-02', assignee: 'u-bruno' }]], ['A\n[ ] t', 'A\n[ ] t', [{ index: 0, due: null, assignee: null }]]],
      want: { preview: 'A\n[ ] t', tasks: [['todo', null, null]], bold: [] },
    },
    {
      name: "a line a page changed meanwhile keeps the page's text; the REST line still changes",
      start: 'A\nB\nC',
      page: [1, 'B da página'],
      edits: [['A\nB\nC', 'A2\nB\nC']],
      want: { preview: 'A2\nB da página\nC', tasks: [], bold: [] },
    },
    {
      name: 'a REST change of a line the page rewrote first is dropped',
      start: 'A\nB',
      page: [1, 'B da página'],
      edits: [['A\nB', 'A\nB do serviço']],
      want: { preview: 'A\nB da página', tasks: [], bold: [] },
    },
    {
      name: 'lines of another shape replace the content, nested tasks included',
      start: 'A',
      edits: [['A', 'Novo\n[ ] t\n  [x] u\n  nota\n[/] v']],
      want: { preview: 'Novo\n[ ] t\n  [x] u\n  nota\n[/] v', tasks: [['todo', null, null], ['done', null, null], ['doing', null, null]], bold: [] },
    },
  ];
  const schema = getSchema(schemaExtensions());
  for (const testCase of cases) {
    const documents = new Documents({ send: () => {} });
    made.push(documents);
    if (typeof testCase.start === 'string') {
      documents.seed('n', testCase.start);
    } else {
      documents.load('n', Y.encodeStateAsUpdate(prosemirrorJSONToYDoc(schema, testCase.start, 'default')));
    }
    if (testCase.page) pageRewrites(documents, ...testCase.page);
    for (const [from, to, tasks] of testCase.edits) documents.edit('n', from, to, tasks);
    assert.deepEqual(outcome(documents), testCase.want, testCase.name);
  }
});

test("an edit that cannot land tells the document's own text, which the service takes back", () => {
  const told = [];
  const documents = new Documents({ send: () => {}, onChange: (_note, preview) => told.push(preview) });
  made.push(documents);
  documents.seed('n', 'A\nB');
  pageRewrites(documents, 1, 'B da página');
  told.length = 0;
  documents.edit('n', 'A\nB', 'A\nB do serviço');
  assert.deepEqual(told, ['A\nB da página']);
  told.length = 0;
  documents.edit('n', 'A\nB da página', 'A2\nB da página');
  assert.deepEqual(told, ['A2\nB da página']);
});

test('a note is made from its preview only while its document is empty', () => {
  const documents = new Documents({ send: () => {} });
  made.push(documents);
  documents.seed('n', '');
  assert.equal(documents.preview('n'), '');
  documents.seed('n', 'Primeira\n[ ] tarefa');
  documents.seed('n', 'Outra coisa');
  assert.equal(documents.preview('n'), 'Primeira\n[ ] tarefa');
});

// Timers on a clock the test moves.
function manualTimers() {
  let now = 0;
  let next = 1;
  const timers = new Map();
  return {
    setTimer: (fn, ms) => {
      const id = next;
      next += 1;
      timers.set(id, { at: now + ms, fn });
      return id;
    },
    clearTimer: (id) => timers.delete(id),
    advance(ms) {
      const until = now + ms;
      for (;;) {
        const due = [...timers].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].at;
        due[1].fn();
      }
      now = until;
    },
  };
}

// One keystroke: `text` typed at the end of the first paragraph.
function typeInto(doc, text) {
  doc.transact(() => {
    const fragment = doc.getXmlFragment('default');
    if (fragment.length === 0) fragment.insert(0, [new Y.XmlElement('paragraph')]);
    const paragraph = fragment.get(0);
    if (paragraph.length === 0) paragraph.insert(0, [new Y.XmlText('')]);
    const textNode = paragraph.get(0);
    textNode.insert(textNode.length, text);
  });
}

test('updates reach the other connections at once; the preview and the stored change follow once they pause', () => {
  const timers = manualTimers();
  const sent = [];
  const changes = [];
  const documents = new Documents({
    send: (conn, bytes) => sent.push(conn),
    onChange: (_note, preview, change) => changes.push({ preview, change }),
    coalesce: { quietMs: 300, maxDelayMs: 2000, ...timers },
  });
  made.push(documents);
  documents.open('a', 'n');
  documents.open('b', 'n');
  sent.length = 0;
  const page = new Y.Doc();
  page.on('update', (update) => documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, update))));

  // Typing every 100 ms: each update goes to "b" as it comes, and nothing is
  // derived until the updates pause, or the longest delay has passed.
  for (let i = 0; i < 25; i += 1) {
    typeInto(page, 'x');
    assert.equal(sent.filter((conn) => conn === 'b').length, i + 1);
    timers.advance(100);
  }
  assert.equal(changes.length, 1, 'one change at the longest delay');
  assert.equal(changes[0].preview, 'x'.repeat(20));
  timers.advance(199);
  assert.equal(changes.length, 1);
  timers.advance(1);
  assert.equal(changes.length, 2);
  assert.equal(changes[1].preview, 'x'.repeat(25));

  // A pause with nothing new derives nothing.
  timers.advance(5000);
  assert.equal(changes.length, 2);
});

test('the stored changes, applied in order, give the document back, also past a compaction', () => {
  const changes = [];
  const documents = new Documents({ send: () => {}, onChange: (_note, _preview, change) => changes.push(change) });
  made.push(documents);
  documents.open('a', 'n');
  const page = new Y.Doc();
  page.on('update', (update) => documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, update))));
  for (let i = 0; i < 450; i += 1) typeInto(page, `${i % 10}`);

  const kinds = changes.map((change) => (change.state ? 'state' : 'update'));
  assert.equal(kinds[0], 'state', 'a note the service holds nothing of starts with its state');
  assert.ok(kinds.filter((kind) => kind === 'state').length >= 3, 'the log is compacted now and then');
  // What the service would read back after the last change: the last state
  // and the updates after it.
  const last = kinds.lastIndexOf('state');
  const replayed = new Y.Doc();
  Y.applyUpdate(replayed, changes[last].state);
  for (const change of changes.slice(last + 1)) Y.applyUpdate(replayed, change.update);
  assert.equal(replayed.getXmlFragment('default').toString(), page.getXmlFragment('default').toString());

  // Loaded again from the state and the updates, the next change appends.
  const again = [];
  const reloaded = new Documents({ send: () => {}, onChange: (_note, _preview, change) => again.push(change) });
  made.push(reloaded);
  reloaded.load('n', changes[last].state, changes.slice(last + 1).map((change) => change.update));
  assert.equal(reloaded.state('n').length > 0, true);
  reloaded.edit('n', reloaded.preview('n'), 'outro texto');
  assert.ok(again.length === 1 && again[0].update, 'an edit after a load is appended');
});

test('a pause that only deleted text is stored, and replayed it deletes the same text', () => {
  const changes = [];
  const documents = new Documents({ send: () => {}, onChange: (_note, preview, change) => changes.push({ preview, change }) });
  made.push(documents);
  documents.open('a', 'n');
  const page = new Y.Doc();
  page.on('update', (update) => documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, update))));
  typeInto(page, 'abcdef');
  typeInto(page, 'ghi');
  const text = page.getXmlFragment('default').get(0).get(0);
  text.delete(2, 5);

  assert.equal(changes.at(-1).preview, 'abhi');
  assert.ok(changes.at(-1).change.update, 'appended after the state');
  const replayed = new Y.Doc();
  for (const { change } of changes) Y.applyUpdate(replayed, change.state ?? change.update);
  assert.equal(replayed.getXmlFragment('default').toString(), page.getXmlFragment('default').toString());
});

test("with the host relaying, a connection's update is answered {relay} once and sent by no one here; the service's own edits still go out", () => {
  const sent = [];
  const documents = new Documents({ send: (conn) => sent.push(conn), hostRelays: true });
  made.push(documents);
  documents.seed('n', 'Título');
  documents.open('a', 'n');
  documents.open('b', 'n');
  sent.length = 0;
  const page = new Y.Doc();
  Y.applyUpdate(page, documents.state('n'));
  const frames = [];
  page.on('update', (update) => frames.push(syncFrame((e) => syncProtocol.writeUpdate(e, update))));
  typeInto(page, ' novo');
  assert.deepEqual(documents.message('a', frames[0]), { relay: true });
  assert.equal(documents.message('a', frames[0]), null, 'an update the document holds already changes nothing');
  assert.deepEqual(sent, []);
  assert.equal(documents.preview('n'), 'Título novo');

  documents.edit('n', 'Título novo', 'Outro título');
  assert.deepEqual(sent.sort(), ['a', 'b']);
});

test('the block ids of the preview lines are told when a document is loaded and whenever they change, the preview unchanged too', () => {
  const schema = getSchema([...schemaExtensions(), BlockIds]);
  const paragraph = (text, blockId) => ({ type: 'paragraph', attrs: { blockId }, content: [{ type: 'text', text }] });
  const item = (text, blockId) => ({ type: 'taskItem', attrs: { blockId, status: 'todo' }, content: [paragraph(text, `${text}-p`)] });
  const seeded = (ids) => Y.encodeStateAsUpdate(prosemirrorJSONToYDoc(schema, {
    type: 'doc',
    content: [paragraph('Compras', ids[0]), { type: 'taskList', attrs: { blockId: 'lista' }, content: [item('pão', ids[1]), item('leite', ids[2])] }],
  }, 'default'));
  const told = [];
  const documents = new Documents({ send: () => {}, onChange: (note, preview, change, blocks) => told.push({ note, preview, change, blocks }) });
  made.push(documents);

  // A task line's id is its item's, not its paragraph's.
  documents.load('com', seeded(['p', 't1', null]));
  documents.load('sem', seeded([null, null, null]));
  assert.deepEqual(told, [{ note: 'com', preview: null, change: null, blocks: ['p', 't1', null] }]);

  // Text typed into a block leaves the ids untold.
  documents.open('a', 'com');
  const page = new Y.Doc();
  Y.applyUpdate(page, documents.state('com'));
  page.on('update', (update) => documents.message('a', syncFrame((e) => syncProtocol.writeUpdate(e, update))));
  typeInto(page, ' da semana');
  assert.deepEqual([told[1].preview, told[1].blocks], ['Compras da semana\n[ ] pão\n[ ] leite', null]);

  // The page gives the last item its id: only the ids changed, and the
  // change is stored.
  const items = page.getXmlFragment('default').get(1);
  items.get(1).setAttribute('blockId', 't2');
  assert.equal(told.length, 3);
  assert.deepEqual([told[2].preview, told[2].blocks], [null, ['p', 't1', 't2']]);
  assert.ok(told[2].change.update);

  // A line that goes tells them again; the service's own edit keeps them.
  items.delete(0, 1);
  assert.deepEqual([told[3].preview, told[3].blocks], ['Compras da semana\n[ ] leite', ['p', 't2']]);
  documents.edit('com', 'Compras da semana\n[ ] leite', 'Compras\n[x] leite');
  assert.deepEqual([told[4].preview, told[4].blocks], ['Compras\n[x] leite', null]);
});

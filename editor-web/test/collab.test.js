import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import '../testing/dom.js';
import * as Y from 'yjs';
import { Awareness, applyAwarenessUpdate, encodeAwarenessUpdate } from 'y-protocols/awareness';
import { Connection, kBackoffMs, kPresenceTickMs, keepPresence, socketUrl } from '../src/collab.js';
import { FakeService, ManualClock } from '../testing/socket.js';

// Awareness keeps a timer running; every one made here is destroyed after each test.
const made = [];
afterEach(() => {
  for (const thing of made.splice(0)) thing.destroy();
});

function service_() {
  const fake = new FakeService();
  made.push(fake);
  return fake;
}

function client(service, clock, { ticket = 't1', name = 'Ana', color = '#1F5FBF' } = {}) {
  const doc = new Y.Doc();
  const awareness = new Awareness(doc);
  made.push(awareness);
  awareness.setLocalStateField('user', { name, color });
  const log = { status: [], peers: [], needTicket: 0 };
  const connection = new Connection({
    doc,
    awareness,
    wsUrl: 'wss://service.test/notes/n1',
    ticket,
    WebSocketImpl: service.WebSocket,
    clock,
    onStatus: (status) => log.status.push(status),
    onPeers: (peers) => log.peers.push(peers),
    onNeedTicket: () => {
      log.needTicket += 1;
    },
  });
  return { doc, awareness, connection, log, text: () => doc.getText('t').toString() };
}

test('the ticket travels in the socket address', () => {
  assert.equal(socketUrl('wss://h.test/notes/n1', 'a b'), 'wss://h.test/notes/n1?ticket=a+b');
});

test('two clients converge through the service after concurrent edits', () => {
  const clock = new ManualClock();
  const service = service_();
  const a = client(service, clock);
  const b = client(service, clock, { name: 'Bia', color: '#B4441B' });
  a.doc.getText('t').insert(0, 'olá');
  a.connection.start();
  b.connection.start();
  service.acceptAll();
  assert.equal(b.text(), 'olá');
  a.doc.getText('t').insert(3, ' mundo');
  b.doc.getText('t').insert(0, '>> ');
  assert.equal(a.text(), b.text());
  assert.equal(service.doc.getText('t').toString(), a.text());
  assert.deepEqual(a.log.status, ['offline', 'syncing', 'online']);
  assert.deepEqual(a.log.peers.at(-1), [{ name: 'Bia', color: '#B4441B' }]);
});

test('edits made while offline are sent once the socket is back, after the back-off', () => {
  const clock = new ManualClock();
  const service = service_();
  const a = client(service, clock);
  const b = client(service, clock, { name: 'Bia', color: '#B4441B' });
  a.connection.start();
  b.connection.start();
  service.acceptAll();
  assert.deepEqual(b.log.peers.at(-1), [{ name: 'Ana', color: '#1F5FBF' }]);
  service.dropAll();
  assert.equal(a.connection.status, 'offline');
  assert.deepEqual(b.log.peers.at(-1), []);
  a.doc.getText('t').insert(0, 'offline');
  const opened = service.opened.length;
  clock.advance(kBackoffMs[0] - 1);
  assert.equal(service.opened.length, opened);
  clock.advance(1);
  assert.equal(service.opened.length, opened + 2);
  service.acceptAll();
  assert.equal(b.text(), 'offline');
  assert.equal(a.connection.status, 'online');
});

test('failed connections back off 1, 2, 4, 8, 16 and then every 30 seconds', () => {
  const clock = new ManualClock();
  const service = service_();
  const a = client(service, clock);
  a.connection.start();
  const times = [];
  let last = service.opened.length;
  for (let i = 0; i < 8; i += 1) {
    service.dropAll();
    const start = clock.now();
    while (service.opened.length === last) clock.advance(500);
    last = service.opened.length;
    times.push(clock.now() - start);
  }
  assert.deepEqual(times, [1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]);
});

test('a refused ticket asks the host for a new one and connects when it comes', () => {
  const clock = new ManualClock();
  const service = service_();
  const a = client(service, clock);
  service.refuse = 4401;
  a.connection.start();
  service.acceptAll();
  assert.equal(a.log.needTicket, 1);
  clock.advance(60_000);
  assert.equal(service.opened.length, 1);
  service.refuse = null;
  a.connection.setTicket('t2');
  service.acceptAll();
  assert.equal(service.opened.at(-1), 'wss://service.test/notes/n1?ticket=t2');
  assert.equal(a.connection.status, 'online');
});

test('an empty or old ticket is replaced before connecting', () => {
  const clock = new ManualClock();
  const service = service_();
  const a = client(service, clock, { ticket: '' });
  a.connection.start();
  assert.equal(a.log.needTicket, 1);
  assert.equal(service.opened.length, 0);
  a.connection.setTicket('t1');
  service.acceptAll();
  clock.advance(250_000);
  service.dropAll();
  clock.advance(kBackoffMs[0]);
  assert.equal(a.log.needTicket, 2);
  assert.equal(service.opened.length, 1);
});

test('presence is kept on one slow timer, renewed while someone else is there and at once for a newcomer', () => {
  const timers = () => process.getActiveResourcesInfo().filter((kind) => kind === 'Timeout').length;
  const clock = new ManualClock();
  const before = timers();
  const doc = new Y.Doc();
  const awareness = new Awareness(doc);
  made.push(awareness);
  assert.equal(timers(), before + 1);
  keepPresence(awareness, clock);
  assert.equal(timers(), before, 'the 3 s check of y-protocols is gone');
  awareness.setLocalStateField('user', { name: 'Ana', color: '#1F5FBF' });
  const own = [];
  awareness.on('update', ({ updated }) => {
    if (updated.includes(doc.clientID)) own.push(clock.now());
  });

  // Alone: nothing goes out.
  clock.advance(3 * kPresenceTickMs);
  assert.deepEqual(own, []);

  // A newcomer (and a peer whose state is long stale): the own state goes out
  // at once, then every tick; the stale one goes at the next tick.
  const peer = (id, lastUpdated) => {
    const other = new Awareness(new Y.Doc());
    made.push(other);
    other.clientID = id;
    // A first state has clock 0, which a receiver already holds for an unknown id.
    other.setLocalState({});
    other.setLocalState({ user: { name: `p${id}`, color: '#000000' } });
    applyAwarenessUpdate(awareness, encodeAwarenessUpdate(other, [id]), 'socket');
    awareness.meta.get(id).lastUpdated = lastUpdated;
  };
  const now = Date.now();
  peer(102, now - 10_000);
  assert.deepEqual(own, [3 * kPresenceTickMs]);
  peer(101, now - 31_000);
  clock.advance(kPresenceTickMs);
  assert.deepEqual(own, [3 * kPresenceTickMs, 3 * kPresenceTickMs, 4 * kPresenceTickMs]);
  assert.deepEqual([...awareness.getStates().keys()].sort(), [102, doc.clientID].sort());
});

test('alone on the note a page keeps no presence timer; one starts with the first peer and ends after the last', () => {
  const clock = new ManualClock();
  const doc = new Y.Doc();
  const awareness = new Awareness(doc);
  made.push(awareness);
  keepPresence(awareness, clock);
  awareness.setLocalStateField('user', { name: 'Ana', color: '#1F5FBF' });
  const own = [];
  awareness.on('update', ({ updated }) => {
    if (updated.includes(doc.clientID)) own.push(clock.now());
  });
  const other = new Awareness(new Y.Doc());
  made.push(other);
  other.clientID = 201;
  other.setLocalState({});
  const heard = () => applyAwarenessUpdate(awareness, encodeAwarenessUpdate(other, [201]), 'socket');

  clock.advance(10 * kPresenceTickMs);
  assert.equal(clock.timers.size, 0, 'alone: nothing wakes the page');

  other.setLocalState({ user: { name: 'Bia', color: '#000000' } });
  clock.advance(1000);
  heard();
  assert.equal(clock.timers.size, 1);
  assert.deepEqual(own, [10 * kPresenceTickMs + 1000], 'the newcomer sees this page at once');

  // While the peer keeps renewing, the own state is renewed every tick.
  for (let i = 1; i <= 3; i += 1) {
    clock.advance(kPresenceTickMs);
    heard();
  }
  assert.equal(own.length, 4);
  assert.equal(awareness.getStates().has(201), true);

  // The peer leaves (its removal arrives): the next tick finds the page alone
  // and arms nothing more, without renewing for nobody.
  other.setLocalState(null);
  heard();
  assert.equal(awareness.getStates().has(201), false);
  clock.advance(kPresenceTickMs);
  assert.equal(own.length, 4);
  assert.equal(clock.timers.size, 0);
  clock.advance(10 * kPresenceTickMs);
  assert.equal(own.length, 4);

  // A peer that comes back starts it again.
  other.setLocalState({ user: { name: 'Bia', color: '#000000' } });
  heard();
  assert.equal(clock.timers.size, 1);
  assert.equal(own.length, 5);

  awareness.destroy();
  assert.equal(clock.timers.size, 0, 'a destroyed page leaves no timer');
});

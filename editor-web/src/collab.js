// The note's live connection: the Yjs sync and awareness protocols over the
// collaboration socket named in "init", with the ticket in the address.
// Reconnects with back-off, reports its status and the people present, and
// asks the host for a new ticket when the socket refuses it or it grows old.
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as syncProtocol from 'y-protocols/sync';
import * as awarenessProtocol from 'y-protocols/awareness';
import { kMessageAwareness, kMessageSync, readMessage, updateFits, writeAwareness } from './incoming.js';

export { kMessageAwareness, kMessageSync };
// Close codes the service uses for a ticket it does not accept.
export const kTicketRefused = [4401, 4403];
export const kBackoffMs = [1000, 2000, 4000, 8000, 16000, 30000];
// Tickets are fresh for 240 s; ask for a new one a little before.
export const kTicketLifeMs = 200_000;

// Presence: y-protocols' Awareness checks every 3 s whether its own state is
// 15 s old (then renews it, a message to the service) and whether a peer's is
// 30 s old (then drops it), so a few idle stickies wake their render process
// and the socket several times a second. keepPresence runs both checks on one
// timer every kPresenceTickMs instead, and only while someone else is on the
// note: alone, there is no one to renew the own state for (the service may
// let it lapse; it drops a state left 30 s without renewal) and no peer to
// drop, so a page alone on its note runs no timer at all. The moment another
// person's state arrives the own one goes out again, so they see this page at
// once, and the timer starts. A peer silent for 30 s goes within 45 s (the
// service tells every page of its removal at 30 s already).
export const kPresenceTickMs = 15_000;

export function keepPresence(awareness, clock = realClock) {
  clearInterval(awareness._checkInterval);
  const renew = () => {
    const state = awareness.getLocalState();
    if (state !== null) awareness.setLocalState(state);
  };
  const others = () => [...awareness.getStates().keys()].some((id) => id !== awareness.clientID);
  let timer = null;
  let destroyed = false;
  const arm = () => {
    if (timer === null && !destroyed) timer = clock.setTimeout(tick, kPresenceTickMs);
  };
  const disarm = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  };
  // Armed before each renewal: the renewal's own update finds it running.
  const tick = () => {
    timer = null;
    if (!others()) return;
    arm();
    renew();
    const now = Date.now();
    const stale = [...awareness.meta]
      .filter(([id, meta]) => id !== awareness.clientID && awareness.states.has(id) && now - meta.lastUpdated >= awarenessProtocol.outdatedTimeout)
      .map(([id]) => id);
    if (stale.length) awarenessProtocol.removeAwarenessStates(awareness, stale, 'timeout');
    if (!others()) disarm();
  };
  // Someone else's state while the page was alone (a newcomer, or a peer back
  // under the id it had), or a newcomer among others: the own state goes out
  // at once.
  awareness.on('update', ({ added }) => {
    if (!others()) return;
    if (timer === null) {
      arm();
      renew();
    } else if (added.some((id) => id !== awareness.clientID)) {
      renew();
    }
  });
  if (others()) arm();
  // A destroyed awareness still tells of its own state's removal afterwards.
  awareness.on('destroy', () => {
    destroyed = true;
    disarm();
  });
}

export function socketUrl(wsUrl, ticket) {
  const url = new URL(wsUrl);
  url.searchParams.set('ticket', ticket);
  return url.toString();
}

const realClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (id) => clearTimeout(id),
};

export class Connection {
  constructor({ doc, awareness = new awarenessProtocol.Awareness(doc), wsUrl, ticket = '', WebSocketImpl = globalThis.WebSocket, clock = realClock, onStatus = () => {}, onPeers = () => {}, onNeedTicket = () => {} }) {
    this.doc = doc;
    this.awareness = awareness;
    this.wsUrl = wsUrl;
    this.WebSocketImpl = WebSocketImpl;
    this.clock = clock;
    this.onStatus = onStatus;
    this.onPeers = onPeers;
    this.onNeedTicket = onNeedTicket;
    this.socket = null;
    this.status = null;
    this.attempt = 0;
    this.timer = null;
    this.stopped = true;
    this.waitingForTicket = false;
    this.peersText = null;
    this.setTicketValue(ticket);

    this.onUpdate = (update, origin) => {
      if (origin === this) return;
      this.send((encoder) => {
        encoding.writeVarUint(encoder, kMessageSync);
        syncProtocol.writeUpdate(encoder, update);
      });
    };
    this.onAwareness = ({ added, updated, removed }, origin) => {
      this.reportPeers();
      if (origin === this) return;
      const changed = added.concat(updated, removed);
      this.send((encoder) => {
        encoding.writeVarUint(encoder, kMessageAwareness);
        encoding.writeVarUint8Array(encoder, awarenessProtocol.encodeAwarenessUpdate(this.awareness, changed));
      });
    };
  }

  setTicketValue(ticket) {
    this.ticket = ticket;
    this.ticketAt = ticket ? this.clock.now() : null;
  }

  start() {
    if (!this.stopped) return;
    this.stopped = false;
    this.doc.on('update', this.onUpdate);
    this.awareness.on('update', this.onAwareness);
    this.setStatus('offline');
    this.connect();
  }

  stop() {
    this.stopped = true;
    this.clock.clearTimeout(this.timer);
    this.doc.off('update', this.onUpdate);
    this.awareness.off('update', this.onAwareness);
    if (this.socket) {
      const socket = this.socket;
      this.socket = null;
      socket.close();
    }
    this.setStatus('offline');
  }

  // A ticket from the host: connect now if one was awaited.
  setTicket(ticket) {
    this.setTicketValue(ticket);
    if (this.waitingForTicket && ticket && !this.stopped) {
      this.waitingForTicket = false;
      this.attempt = 0;
      this.connect();
    }
  }

  ticketIsFresh() {
    return Boolean(this.ticket) && this.clock.now() - this.ticketAt < kTicketLifeMs;
  }

  connect() {
    this.clock.clearTimeout(this.timer);
    if (this.stopped || this.socket) return;
    if (!this.ticketIsFresh()) {
      this.askForTicket();
      return;
    }
    const socket = new this.WebSocketImpl(socketUrl(this.wsUrl, this.ticket));
    socket.binaryType = 'arraybuffer';
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      this.setStatus('syncing');
      this.send((encoder) => {
        encoding.writeVarUint(encoder, kMessageSync);
        syncProtocol.writeSyncStep1(encoder, this.doc);
      });
      if (this.awareness.getLocalState() !== null) {
        this.send((encoder) => {
          encoding.writeVarUint(encoder, kMessageAwareness);
          encoding.writeVarUint8Array(encoder, awarenessProtocol.encodeAwarenessUpdate(this.awareness, [this.doc.clientID]));
        });
      }
    };
    socket.onmessage = (event) => {
      if (this.socket === socket) this.receive(new Uint8Array(event.data));
    };
    socket.onclose = (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.setStatus('offline');
      awarenessProtocol.removeAwarenessStates(
        this.awareness,
        [...this.awareness.getStates().keys()].filter((id) => id !== this.doc.clientID),
        this,
      );
      if (kTicketRefused.includes(event.code)) {
        this.setTicketValue('');
        this.askForTicket();
      } else {
        this.scheduleReconnect();
      }
    };
  }

  askForTicket() {
    if (this.waitingForTicket) return;
    this.waitingForTicket = true;
    this.onNeedTicket();
  }

  scheduleReconnect() {
    if (this.stopped) return;
    const delay = kBackoffMs[Math.min(this.attempt, kBackoffMs.length - 1)];
    this.attempt += 1;
    this.timer = this.clock.setTimeout(() => this.connect(), delay);
  }

  // A frame from the service, read whole first: one that cannot be read, or
  // an update that would leave a document the page cannot show, changes
  // nothing.
  receive(data) {
    let message;
    try {
      message = readMessage(data);
    } catch {
      return;
    }
    if (message.type === kMessageAwareness) {
      awarenessProtocol.applyAwarenessUpdate(this.awareness, writeAwareness(message.states), this);
      return;
    }
    if (message.step === syncProtocol.messageYjsSyncStep1) {
      this.send((encoder) => {
        encoding.writeVarUint(encoder, kMessageSync);
        syncProtocol.writeSyncStep2(encoder, this.doc, message.payload);
      });
      return;
    }
    if (!updateFits(this.doc, message.payload)) return;
    Y.applyUpdate(this.doc, message.payload, this);
    if (message.step === syncProtocol.messageYjsSyncStep2) {
      this.attempt = 0;
      this.setStatus('online');
    }
  }

  send(write) {
    if (!this.socket || this.socket.readyState !== 1) return;
    const encoder = encoding.createEncoder();
    write(encoder);
    this.socket.send(encoding.toUint8Array(encoder));
  }

  setStatus(status) {
    if (status === this.status) return;
    this.status = status;
    this.onStatus(status);
  }

  // The other people present, each once, by name and colour.
  reportPeers() {
    const peers = [];
    const seen = new Set();
    this.awareness.getStates().forEach((state, clientId) => {
      const user = state && state.user;
      if (clientId === this.doc.clientID || !user || typeof user.name !== 'string' || typeof user.color !== 'string') return;
      const key = `${user.name}\n${user.color}`;
      if (seen.has(key)) return;
      seen.add(key);
      peers.push({ name: user.name, color: user.color });
    });
    const text = JSON.stringify(peers);
    if (text === this.peersText) return;
    this.peersText = text;
    this.onPeers(peers);
  }
}

export { Y, awarenessProtocol };

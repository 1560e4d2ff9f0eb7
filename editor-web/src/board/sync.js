// The board's live connection: the collaboration socket of collab.js, with
// its tickets from "init" first and then from the application's ticket host
// whenever the socket needs one (none yet, refused, or grown old). Knows
// whether local changes are still unsent.
import { Connection, kBackoffMs } from '../collab.js';

export class BoardSync {
  constructor({ doc, awareness, boardId, ticket = null, host, isLocal, WebSocketImpl = globalThis.WebSocket, clock, onStatus = () => {}, onPeers = () => {} }) {
    this.doc = doc;
    this.awareness = awareness;
    this.boardId = boardId;
    this.first = ticket;
    this.host = host;
    this.WebSocketImpl = WebSocketImpl;
    this.clock = clock ?? { now: () => Date.now(), setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (id) => clearTimeout(id) };
    this.onStatus = onStatus;
    this.onPeers = onPeers;
    this.connection = null;
    this.stopped = false;
    this.asking = false;
    this.failures = 0;
    this.retry = null;
    this.changedOffline = false;
    this.onUpdate = (update, origin) => {
      if (isLocal(origin) && this.connection?.status !== 'online') this.changedOffline = true;
    };
    doc.on('update', this.onUpdate);
  }

  get status() {
    return this.connection?.status ?? 'offline';
  }

  start() {
    if (this.first) {
      this.open(this.first);
      this.first = null;
    } else {
      this.askHost();
    }
  }

  open(ticket) {
    this.connection = new Connection({
      doc: this.doc,
      awareness: this.awareness,
      wsUrl: ticket.wsUrl,
      ticket: ticket.ticket,
      WebSocketImpl: this.WebSocketImpl,
      clock: this.clock,
      onStatus: (status) => {
        if (status === 'online') this.changedOffline = false;
        this.onStatus(status);
      },
      onPeers: this.onPeers,
      onNeedTicket: () => this.askHost(),
    });
    this.connection.start();
  }

  // A fresh ticket from the host; tried again with back-off while it has none.
  askHost() {
    if (this.asking || this.stopped) return;
    this.asking = true;
    this.host.ticket(this.boardId).then((ticket) => {
      this.asking = false;
      if (this.stopped) return;
      if (!ticket) {
        const delay = kBackoffMs[Math.min(this.failures, kBackoffMs.length - 1)];
        this.failures += 1;
        this.retry = this.clock.setTimeout(() => this.askHost(), delay);
        return;
      }
      this.failures = 0;
      if (!this.connection) {
        this.open(ticket);
      } else {
        this.connection.wsUrl = ticket.wsUrl;
        this.connection.setTicket(ticket.ticket);
      }
    });
  }

  // Whether a local change has not reached the service yet.
  unsent() {
    const connection = this.connection;
    if (!connection || connection.status !== 'online') return this.changedOffline;
    return Boolean(connection.socket && connection.socket.bufferedAmount > 0);
  }

  stop() {
    this.stopped = true;
    this.clock.clearTimeout(this.retry);
    this.doc.off('update', this.onUpdate);
    this.connection?.stop();
  }
}

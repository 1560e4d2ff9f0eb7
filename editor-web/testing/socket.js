// An in-memory collaboration service: one Yjs document spoken to over fake
// sockets with the sync and awareness protocols, and a manual clock.
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as decoding from 'lib0/decoding';
import * as syncProtocol from 'y-protocols/sync';
import * as awarenessProtocol from 'y-protocols/awareness';

export class ManualClock {
  constructor() {
    this.time = 0;
    this.timers = new Map();
    this.next = 0;
  }

  now() {
    return this.time;
  }

  setTimeout(fn, ms) {
    this.next += 1;
    this.timers.set(this.next, { at: this.time + ms, fn });
    return this.next;
  }

  clearTimeout(id) {
    this.timers.delete(id);
  }

  advance(ms) {
    const end = this.time + ms;
    for (;;) {
      const due = [...this.timers.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      this.timers.delete(due[0]);
      this.time = due[1].at;
      due[1].fn();
    }
    this.time = end;
  }
}

export class FakeService {
  constructor() {
    this.doc = new Y.Doc();
    this.awareness = new awarenessProtocol.Awareness(this.doc);
    this.awareness.setLocalState(null);
    this.sockets = new Set();
    this.opened = [];
    this.refuse = null;
    this.doc.on('update', (update, origin) => {
      for (const socket of this.sockets) {
        if (socket !== origin) socket.deliver(frame(kSync, (e) => syncProtocol.writeUpdate(e, update)));
      }
    });
    this.awareness.on('update', ({ added, updated, removed }, origin) => {
      const update = awarenessProtocol.encodeAwarenessUpdate(this.awareness, added.concat(updated, removed));
      for (const socket of this.sockets) {
        if (socket !== origin) socket.deliver(frame(kAwareness, (e) => encoding.writeVarUint8Array(e, update)));
      }
    });
    const service = this;
    this.WebSocket = class extends FakeSocket {
      constructor(url) {
        super(url, service);
      }
    };
  }

  // Opens every socket that is connecting, or refuses it with `this.refuse`.
  acceptAll() {
    for (const socket of [...this.sockets]) {
      if (socket.readyState !== 0) continue;
      if (this.refuse) {
        socket.closeFromServer(this.refuse);
      } else {
        socket.readyState = 1;
        socket.onopen?.();
      }
    }
  }

  dropAll() {
    for (const socket of [...this.sockets]) socket.closeFromServer(1006);
  }

  handle(socket, data) {
    const decoder = decoding.createDecoder(data);
    const type = decoding.readVarUint(decoder);
    if (type === kSync) {
      const encoder = encoding.createEncoder();
      encoding.writeVarUint(encoder, kSync);
      const kind = syncProtocol.readSyncMessage(decoder, encoder, this.doc, socket);
      if (encoding.length(encoder) > 1) socket.deliver(encoding.toUint8Array(encoder));
      if (kind === syncProtocol.messageYjsSyncStep1) {
        // A client that starts syncing also learns who is present.
        socket.deliver(frame(kSync, (e) => syncProtocol.writeSyncStep1(e, this.doc)));
        const present = [...this.awareness.getStates().keys()];
        if (present.length) {
          const update = awarenessProtocol.encodeAwarenessUpdate(this.awareness, present);
          socket.deliver(frame(kAwareness, (e) => encoding.writeVarUint8Array(e, update)));
        }
      }
    } else if (type === kAwareness) {
      awarenessProtocol.applyAwarenessUpdate(this.awareness, decoding.readVarUint8Array(decoder), socket);
    }
  }
}

const kSync = 0;
const kAwareness = 1;

function frame(type, write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  write(encoder);
  return encoding.toUint8Array(encoder);
}

class FakeSocket {
  constructor(url, service) {
    this.url = url;
    this.service = service;
    this.readyState = 0;
    service.sockets.add(this);
    service.opened.push(url);
  }

  send(data) {
    if (this.readyState === 1) this.service.handle(this, data);
  }

  deliver(data) {
    if (this.readyState === 1) this.onmessage?.({ data: data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength) });
  }

  close() {
    this.closeFromServer(1000);
  }

  closeFromServer(code) {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.service.sockets.delete(this);
    this.onclose?.({ code });
  }
}

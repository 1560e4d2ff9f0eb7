// An in-memory collaboration service over fake sockets, and a manual clock.
import { Documents } from '../service/documents.js';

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

// The service's document side (the stand-in's own code) behind fake sockets,
// all on one note.
export class FakeService {
  constructor() {
    this.documents = new Documents({ send: (socket, bytes) => socket.deliver(bytes) });
    this.sockets = new Set();
    this.opened = [];
    this.refuse = null;
    const service = this;
    this.WebSocket = class extends FakeSocket {
      constructor(url) {
        super(url, service);
      }
    };
  }

  get doc() {
    return this.documents.note('n1').doc;
  }

  // Opens every socket that is connecting, or refuses it with `this.refuse`.
  acceptAll() {
    for (const socket of [...this.sockets]) {
      if (socket.readyState !== 0) continue;
      if (this.refuse) {
        socket.closeFromServer(this.refuse);
      } else {
        socket.readyState = 1;
        this.documents.open(socket, 'n1');
        socket.onopen?.();
      }
    }
  }

  dropAll() {
    for (const socket of [...this.sockets]) socket.closeFromServer(1006);
  }

  handle(socket, data) {
    this.documents.message(socket, data);
  }

  destroy() {
    this.documents.destroy();
  }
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
    this.service.documents.close(this);
    this.onclose?.({ code });
  }
}

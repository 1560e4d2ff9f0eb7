// The one module that knows the page is hosted by the native application.
// Messages out go to the channel object "vellumix"; messages in arrive through
// window.vellumix.receive. The rest of the page only sees post() and on().

export const kVersion = 1;

export class Bridge {
  constructor() {
    this.handlers = new Map();
    this.send = null;
    this.waiting = [];
  }

  // Posts one message in the flat envelope {"v":1,"type",...fields}. Until the
  // native side is reachable the messages wait, in order.
  post(type, fields = {}) {
    const message = { v: kVersion, type, ...fields };
    if (this.send) {
      this.send(message);
    } else {
      this.waiting.push(message);
    }
  }

  on(type, handler) {
    this.handlers.set(type, handler);
  }

  // Entry point for the native side. Anything that is not a version-1 message
  // of a known type is ignored.
  receive(message) {
    if (message === null || typeof message !== 'object' || message.v !== kVersion) {
      return;
    }
    const handler = this.handlers.get(message.type);
    if (handler) {
      handler(message);
    }
  }

  attach(send) {
    this.send = send;
    const waiting = this.waiting;
    this.waiting = [];
    for (const message of waiting) {
      send(message);
    }
  }
}

export const bridge = new Bridge();

// Connects the shared bridge to the host: installs window.vellumix and opens
// the web channel that qwebchannel.js provides.
export function connectHost(win = window) {
  win.vellumix = { receive: (message) => bridge.receive(message) };
  if (win.qt && win.qt.webChannelTransport && typeof win.QWebChannel === 'function') {
    new win.QWebChannel(win.qt.webChannelTransport, (channel) => {
      const host = channel.objects.vellumix;
      if (host) {
        bridge.attach((message) => host.postMessage(message));
      }
    });
  }
}

// The note's copy in this profile's IndexedDB: every change of the document
// is stored as it happens, so an edit made offline survives a reload or a
// crash and goes to the service once the socket is back.
import { IndexeddbPersistence } from 'y-indexeddb';
import { ySyncPluginKey } from '@tiptap/y-tiptap';

// A copy that has not loaded by then is given up on for this page load, so
// a broken storage never keeps the note from its socket.
export const kLocalCopyWaitMs = 3000;

export function localCopyName(noteId) {
  return `vellumix-note:${noteId}`;
}

const realClock = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (id) => clearTimeout(id),
};

// Opens the stored copy of `noteId` into `doc`. `loaded` resolves once the
// stored updates are in the document, with whether there were any; without
// IndexedDB, when it fails or when it takes longer than kLocalCopyWaitMs it
// resolves with false and the page goes on without it.
export function openLocalCopy(noteId, doc, { clock = realClock } = {}) {
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    return { loaded: Promise.resolve(false), flushed: () => Promise.resolve(), destroy: () => {} };
  }
  const persistence = new IndexeddbPersistence(localCopyName(noteId), doc);
  let stored = false;
  const onUpdate = (update, origin) => {
    if (origin === persistence) stored = true;
  };
  doc.on('update', onUpdate);
  const loaded = new Promise((resolve) => {
    let settled = false;
    const settle = (value) => {
      if (settled) return;
      settled = true;
      clock.clearTimeout(timer);
      doc.off('update', onUpdate);
      resolve(value);
    };
    const timer = clock.setTimeout(() => settle(false), kLocalCopyWaitMs);
    persistence.whenSynced.then(() => settle(stored));
    persistence._db.catch(() => settle(false));
  });
  // Resolves once every change made so far is written: a read of the store
  // waits for the writes queued before it.
  const flushed = () =>
    persistence._db.then(
      (db) =>
        new Promise((resolve) => {
          const transaction = db.transaction(['updates'], 'readonly');
          transaction.oncomplete = transaction.onerror = transaction.onabort = () => resolve();
          transaction.objectStore('updates').count();
        }),
      () => {},
    );
  return { loaded, flushed, destroy: () => persistence.destroy() };
}

// Whether the page's document is the note's yet: the stored copy has been
// read, and the document holds something known, that is the stored copy
// itself, the service's answer to the first sync, or the user's own typing.
// Until then the page reports nothing about its (empty) document, which the
// host would otherwise take for the note's text.
export class DocumentLoad {
  constructor(doc, onLoaded) {
    this.doc = doc;
    this.onLoaded = onLoaded;
    this.localRead = false;
    this.known = false;
    this.loaded = false;
    this.onUpdate = (update, origin) => {
      if (origin === ySyncPluginKey) this.markKnown();
    };
    doc.on('update', this.onUpdate);
  }

  // The stored copy has been read (`stored`: it held something).
  localCopyRead(stored) {
    this.localRead = true;
    if (stored) this.known = true;
    this.check();
  }

  // The service answered the first sync.
  synced() {
    this.markKnown();
  }

  markKnown() {
    this.known = true;
    this.check();
  }

  check() {
    if (this.loaded || !this.localRead || !this.known) return;
    this.loaded = true;
    this.doc.off('update', this.onUpdate);
    this.onLoaded();
  }
}

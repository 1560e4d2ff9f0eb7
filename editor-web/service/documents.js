// The service's side of the notes' documents, for the local stand-in: holds
// one Yjs document per note, answers the sync and awareness protocols of
// every connection, and derives the note's preview with the page's own
// preview function whenever the document changes.
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as decoding from 'lib0/decoding';
import * as syncProtocol from 'y-protocols/sync';
import * as awarenessProtocol from 'y-protocols/awareness';
import { getSchema } from '@tiptap/core';
import { yXmlFragmentToProseMirrorRootNode } from '@tiptap/y-tiptap';
import { schemaExtensions } from '../src/editor.js';
import { previewText } from '../src/preview.js';
import { kMessageAwareness, kMessageSync } from '../src/collab.js';

const kField = 'default';

function frame(type, write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  write(encoder);
  return encoding.toUint8Array(encoder);
}

export class Documents {
  // send(conn, bytes): a frame for one connection; onChange(noteId, preview, state): after each change.
  constructor({ send, onChange = () => {} }) {
    this.send = send;
    this.onChange = onChange;
    this.notes = new Map();
    this.connections = new Map();
    this.schema = getSchema(schemaExtensions());
  }

  note(noteId) {
    let note = this.notes.get(noteId);
    if (note) return note;
    const doc = new Y.Doc();
    const awareness = new awarenessProtocol.Awareness(doc);
    awareness.setLocalState(null);
    note = { doc, awareness, preview: null, clients: new Map() };
    doc.on('update', (update, origin) => {
      for (const [conn, other] of this.connections) {
        if (other.noteId === noteId && conn !== origin) this.send(conn, frame(kMessageSync, (e) => syncProtocol.writeUpdate(e, update)));
      }
      this.changed(noteId, note);
    });
    awareness.on('update', ({ added, updated, removed }, origin) => {
      const changed = added.concat(updated, removed);
      if (origin !== null && origin !== undefined && this.connections.has(origin)) {
        const own = note.clients.get(origin) ?? new Set();
        added.forEach((id) => own.add(id));
        removed.forEach((id) => own.delete(id));
        note.clients.set(origin, own);
      }
      const update = awarenessProtocol.encodeAwarenessUpdate(awareness, changed);
      for (const [conn, other] of this.connections) {
        if (other.noteId === noteId && conn !== origin) this.send(conn, frame(kMessageAwareness, (e) => encoding.writeVarUint8Array(e, update)));
      }
    });
    this.notes.set(noteId, note);
    return note;
  }

  // A note's stored state, applied before anyone connects.
  load(noteId, state) {
    const note = this.note(noteId);
    Y.applyUpdate(note.doc, state, 'load');
  }

  state(noteId) {
    const note = this.notes.get(noteId);
    return note ? Y.encodeStateAsUpdate(note.doc) : null;
  }

  preview(noteId) {
    const note = this.notes.get(noteId);
    return note ? previewOf(note.doc, this.schema) : '';
  }

  changed(noteId, note) {
    const preview = previewOf(note.doc, this.schema);
    const changed = preview !== note.preview;
    note.preview = preview;
    this.onChange(noteId, changed ? preview : null, Y.encodeStateAsUpdate(note.doc));
  }

  open(conn, noteId) {
    const note = this.note(noteId);
    this.connections.set(conn, { noteId });
    this.send(conn, frame(kMessageSync, (e) => syncProtocol.writeSyncStep1(e, note.doc)));
    const present = [...note.awareness.getStates().keys()].filter((id) => id !== note.doc.clientID);
    if (present.length) {
      const update = awarenessProtocol.encodeAwarenessUpdate(note.awareness, present);
      this.send(conn, frame(kMessageAwareness, (e) => encoding.writeVarUint8Array(e, update)));
    }
  }

  message(conn, data) {
    const connection = this.connections.get(conn);
    if (!connection) return;
    const note = this.note(connection.noteId);
    const decoder = decoding.createDecoder(data);
    const type = decoding.readVarUint(decoder);
    if (type === kMessageSync) {
      const encoder = encoding.createEncoder();
      encoding.writeVarUint(encoder, kMessageSync);
      syncProtocol.readSyncMessage(decoder, encoder, note.doc, conn);
      if (encoding.length(encoder) > 1) this.send(conn, encoding.toUint8Array(encoder));
    } else if (type === kMessageAwareness) {
      awarenessProtocol.applyAwarenessUpdate(note.awareness, decoding.readVarUint8Array(decoder), conn);
    }
  }

  close(conn) {
    const connection = this.connections.get(conn);
    if (!connection) return;
    this.connections.delete(conn);
    const note = this.notes.get(connection.noteId);
    const own = note.clients.get(conn);
    note.clients.delete(conn);
    if (own && own.size) awarenessProtocol.removeAwarenessStates(note.awareness, [...own], null);
  }

  destroy() {
    for (const note of this.notes.values()) note.awareness.destroy();
  }
}

export function previewOf(doc, schema) {
  try {
    return previewText(yXmlFragmentToProseMirrorRootNode(doc.getXmlFragment(kField), schema));
  } catch {
    return '';
  }
}

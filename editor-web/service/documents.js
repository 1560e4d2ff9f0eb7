// The service's side of the notes' documents, for the local stand-in: holds
// one Yjs document per note, answers the sync and awareness protocols of
// every connection, and derives the note's preview with the page's own
// preview function after the document changes.
//
// An update reaches the note's other connections first; what derives from
// it (the preview, and the change the service stores) follows. With
// `coalesce` {quietMs, maxDelayMs, setTimer, clearTimer}, the derived work
// of a note runs once its updates stop for quietMs, and at the latest
// maxDelayMs after the first one; without it, right after each change.
//
// With `hostRelays`, the host hands a connection's update to the note's other
// connections itself, with the bytes it received, once message() has taken
// it and answered {relay: true}; updates made here still go out through send.
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as syncProtocol from 'y-protocols/sync';
import * as awarenessProtocol from 'y-protocols/awareness';
import { getSchema } from '@tiptap/core';
import { Transform } from '@tiptap/pm/transform';
import { initProseMirrorDoc, updateYFragment, yXmlFragmentToProseMirrorRootNode } from '@tiptap/y-tiptap';
import { schemaExtensions } from '../src/editor.js';
import { BlockIds } from '../src/blockids.js';
import { previewText, walkLines } from '../src/preview.js';
import { kMessageAwareness, kMessageSync, readMessage, updateFits, writeAwareness, documentFits } from '../src/incoming.js';

const kField = 'default';
// The origin of the service's own edits, which every connection receives.
const kServiceEdit = 'service';
const kMarkers = { '[ ] ': 'todo', '[/] ': 'doing', '[x] ': 'done', '[X] ': 'done' };
const kIndent = '  ';
// Close codes for a connection whose message is refused: one that cannot be
// decoded whole, and an update that would leave a document the page cannot show.
export const kUndecodable = 1002;
export const kUnsupported = 1003;

function frame(type, write) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, type);
  write(encoder);
  return encoding.toUint8Array(encoder);
}

// The updates kept as they came before the whole state is sent again in
// their place: the stored log stays short, and reading it back stays quick.
export const kCompactUpdates = 200;
export const kCompactBytes = 256 * 1024;

export class Documents {
  // send(conn, bytes): a frame for one connection. onChange(noteId, preview,
  // change, blocks): what changed since the last call, `preview` null when
  // the preview did not change; `change` is {update} (the updates since the
  // last call, in one; stored after what was stored before), {state} (the
  // whole document, which replaces what was stored); `blocks` the block id
  // of each line of the document's preview (null for a block without one),
  // null when they are the ones last told. A loaded document that has ids
  // tells them at once, with `preview` and `change` null.
  constructor({ send, onChange = () => {}, coalesce = null, hostRelays = false }) {
    this.send = send;
    this.hostRelays = hostRelays;
    // The connection whose message is being applied, and whether it changed
    // the document.
    this.applying = null;
    this.appliedChange = false;
    this.onChange = onChange;
    this.coalesce = coalesce;
    this.notes = new Map();
    this.connections = new Map();
    // With the blocks' ids, which the service reads and its own edits keep.
    this.schema = getSchema([...schemaExtensions(), BlockIds]);
  }

  note(noteId) {
    let note = this.notes.get(noteId);
    if (note) return note;
    const doc = new Y.Doc();
    const awareness = new awarenessProtocol.Awareness(doc);
    awareness.setLocalState(null);
    // owners: each awareness client id and the connection that introduced it.
    // dirty: whether the document changed since onChange was last told, and
    // storedVector its state vector then (what the service holds); stored:
    // whether the service holds a state to append to, and how much is
    // appended.
    note = {
      doc, awareness, preview: null, blocks: null, owners: new Map(), dirty: false, storedVector: null,
      stored: false, appended: 0, appendedBytes: 0, tell: false, quiet: null, deadline: null,
    };
    doc.on('update', (update, origin) => {
      if (this.hostRelays && origin !== null && origin === this.applying) {
        this.appliedChange = true;
      } else {
        for (const [conn, other] of this.connections) {
          if (other.noteId === noteId && conn !== origin) this.send(conn, frame(kMessageSync, (e) => syncProtocol.writeUpdate(e, update)));
        }
      }
      // The stored state is where a loaded update came from.
      if (origin === 'load') return;
      note.dirty = true;
      this.later(noteId, note);
    });
    awareness.on('update', ({ added, updated, removed }, origin) => {
      const changed = added.concat(updated, removed);
      const update = awarenessProtocol.encodeAwarenessUpdate(awareness, changed);
      for (const [conn, other] of this.connections) {
        if (other.noteId === noteId && conn !== origin) this.send(conn, frame(kMessageAwareness, (e) => encoding.writeVarUint8Array(e, update)));
      }
    });
    this.notes.set(noteId, note);
    return note;
  }

  // A note's stored state and the updates stored after it, applied before
  // anyone connects.
  load(noteId, state, updates = []) {
    const note = this.note(noteId);
    if (state.length) Y.applyUpdate(note.doc, state, 'load');
    for (const update of updates) Y.applyUpdate(note.doc, update, 'load');
    note.storedVector = Y.encodeStateVector(note.doc);
    note.stored = true;
    note.appended = updates.length;
    note.appendedBytes = updates.reduce((sum, update) => sum + update.length, 0);
    const lines = linesOf(note.doc, this.schema);
    if (!lines) return;
    note.blocks = lines.blocks;
    if (note.blocks.some((id) => id !== null)) this.onChange(noteId, null, null, note.blocks);
  }

  // The document of a note that has none yet (or an empty one), made from
  // its preview text.
  seed(noteId, preview) {
    const note = this.note(noteId);
    if (note.doc.getXmlFragment(kField).length === 0 && previewLines(preview).length) this.edit(noteId, '', preview);
  }

  // Carries an edit made outside the editor into the document: the preview
  // text went from `from` to `to`. With the same lines in the same shape,
  // only the lines that edit changed are changed in the document, found by
  // their text (so concurrent edits of other lines stay, and so do marks and
  // chips elsewhere); otherwise the whole content becomes `to`. `tasks` sets
  // the assignee and due date of tasks by their index among the task lines of
  // `to`: [{index, assignee?, due?}].
  edit(noteId, from, to, tasks = []) {
    const note = this.note(noteId);
    const fragment = note.doc.getXmlFragment(kField);
    const { doc, meta } = initProseMirrorDoc(fragment, this.schema);
    const before = previewLines(from);
    const after = previewLines(to);
    const tr = new Transform(doc);
    let lines = docLines(doc);
    const sameShape = before.length === after.length
      && before.every((line, i) => line.depth === after[i].depth && Boolean(line.task) === Boolean(after[i].task));
    const wholeDoc = !sameShape;
    if (wholeDoc) {
      tr.replaceWith(0, doc.content.size, contentOf(after, this.schema));
      lines = docLines(tr.doc);
    }
    const attrsByLine = new Map();
    const taskLines = after.flatMap((line, i) => (line.task ? [i] : []));
    tasks.forEach(({ index, ...attrs }) => {
      if (taskLines[index] !== undefined) attrsByLine.set(taskLines[index], attrs);
    });
    // Each changed line with the document's line it lands on, last first, so
    // that the positions of earlier lines hold while the later ones change.
    const changes = [];
    after.forEach((wanted, i) => {
      const changed = wholeDoc || wanted.text !== before[i].text || wanted.task !== before[i].task || attrsByLine.has(i);
      if (!changed) return;
      const at = wholeDoc ? (lines[i] ? i : -1) : findLine(lines, before[i], i);
      if (at >= 0) changes.push({ line: lines[at], wanted, attrs: attrsByLine.get(i) });
    });
    changes.sort((a, b) => b.line.pos - a.line.pos);
    for (const { line, wanted, attrs } of changes) {
      if (line.text !== wanted.text) {
        const start = line.pos + 1;
        tr.replaceWith(start, start + line.node.content.size, this.schema.text(wanted.text));
      }
      if (!line.task) continue;
      const next = { ...line.item.attrs, status: wanted.task, checked: wanted.task === 'done' };
      if (attrs && 'assignee' in attrs) next.assignee = attrs.assignee ?? null;
      if (attrs && 'due' in attrs) next.due = attrs.due ?? null;
      if (Object.keys(next).some((key) => next[key] !== line.item.attrs[key])) tr.setNodeMarkup(line.itemPos, null, next);
    }
    if (tr.docChanged) note.doc.transact(() => updateYFragment(note.doc, fragment, tr.doc, meta), kServiceEdit);
    // An edit that could not land (its line was changed meanwhile) leaves
    // the document's own text, which the service then takes back.
    const preview = previewOf(note.doc, this.schema);
    if (preview !== null && preview !== to) {
      note.tell = true;
      this.later(noteId, note);
    }
  }

  forget(noteId) {
    const note = this.notes.get(noteId);
    if (!note) return;
    this.cancel(note);
    for (const [conn, connection] of this.connections) {
      if (connection.noteId === noteId) this.close(conn);
    }
    note.awareness.destroy();
    note.doc.destroy();
    this.notes.delete(noteId);
  }

  state(noteId) {
    const note = this.notes.get(noteId);
    return note ? Y.encodeStateAsUpdate(note.doc) : null;
  }

  preview(noteId) {
    const note = this.notes.get(noteId);
    return note ? previewOf(note.doc, this.schema) : '';
  }

  // Runs the note's derived work now, or once its updates pause.
  later(noteId, note) {
    if (!this.coalesce) {
      this.changed(noteId, note);
      return;
    }
    const { quietMs, maxDelayMs, setTimer, clearTimer } = this.coalesce;
    if (note.quiet !== null) clearTimer(note.quiet);
    note.quiet = setTimer(() => this.changed(noteId, note), quietMs);
    if (note.deadline === null) note.deadline = setTimer(() => this.changed(noteId, note), maxDelayMs);
  }

  cancel(note) {
    if (!this.coalesce) return;
    if (note.quiet !== null) this.coalesce.clearTimer(note.quiet);
    if (note.deadline !== null) this.coalesce.clearTimer(note.deadline);
    note.quiet = null;
    note.deadline = null;
  }

  // Every note's derived work that waits, done now (before the process ends).
  flush() {
    for (const [noteId, note] of this.notes) {
      if (note.dirty || note.tell) this.changed(noteId, note);
    }
  }

  changed(noteId, note) {
    this.cancel(note);
    const dirty = note.dirty;
    note.dirty = false;
    // A document that cannot be read changes nothing: the last preview and
    // block ids stay.
    const lines = linesOf(note.doc, this.schema);
    const preview = lines?.preview ?? note.preview;
    const changed = preview !== null && (preview !== note.preview || note.tell);
    note.tell = false;
    note.preview = preview;
    // The page gives blocks their ids in changes of their own, which leave
    // the preview as it was.
    const blocks = lines?.blocks ?? null;
    const blocksChanged = blocks !== null && !sameIds(blocks, note.blocks);
    if (blocksChanged) note.blocks = blocks;
    if (!dirty && !changed && !blocksChanged) return;
    let change;
    // What the document holds beyond what the service holds, encoded from
    // the document itself: merging the pause's updates one by one costs far
    // more (a burst of twenty typists' keystrokes, a hundred milliseconds).
    const update = note.stored ? Y.encodeStateAsUpdate(note.doc, note.storedVector) : null;
    note.storedVector = Y.encodeStateVector(note.doc);
    if (!note.stored || note.appended + 1 > kCompactUpdates || note.appendedBytes + update.length > kCompactBytes) {
      change = { state: Y.encodeStateAsUpdate(note.doc) };
      note.stored = true;
      note.appended = 0;
      note.appendedBytes = 0;
    } else {
      change = { update };
      note.appended += 1;
      note.appendedBytes += update.length;
    }
    this.onChange(noteId, changed ? preview : null, change, blocksChanged ? blocks : null);
  }

  // `user` {name, color}: who the connection signed in as, which every
  // presence state it sends carries.
  open(conn, noteId, user = null) {
    const note = this.note(noteId);
    this.connections.set(conn, { noteId, user });
    this.send(conn, frame(kMessageSync, (e) => syncProtocol.writeSyncStep1(e, note.doc)));
    const present = [...note.awareness.getStates().keys()].filter((id) => id !== note.doc.clientID);
    if (present.length) {
      const update = awarenessProtocol.encodeAwarenessUpdate(note.awareness, present);
      this.send(conn, frame(kMessageAwareness, (e) => encoding.writeVarUint8Array(e, update)));
    }
  }

  // A frame from a connection. Answers null when it was taken, {relay: true}
  // when it was taken and the host is to hand it to the note's other
  // connections (with hostRelays: an update that changed the document), or
  // {code, reason} when the connection is to be closed: a message that cannot
  // be decoded whole, or an update the page could not show, changes nothing
  // and reaches no one.
  message(conn, data) {
    const connection = this.connections.get(conn);
    if (!connection) return null;
    const note = this.note(connection.noteId);
    let message;
    try {
      message = readMessage(data);
    } catch (error) {
      return { code: kUndecodable, reason: `undecodable message: ${error.message}` };
    }
    if (message.type === kMessageAwareness) {
      this.presence(conn, connection, note, message.states);
      return null;
    }
    if (message.step === syncProtocol.messageYjsSyncStep1) {
      const encoder = encoding.createEncoder();
      encoding.writeVarUint(encoder, kMessageSync);
      syncProtocol.writeSyncStep2(encoder, note.doc, message.payload);
      this.send(conn, encoding.toUint8Array(encoder));
      return null;
    }
    if (!updateFits(note.doc, message.payload)) {
      return { code: kUnsupported, reason: 'an update the page cannot show' };
    }
    this.applying = conn;
    this.appliedChange = false;
    try {
      Y.applyUpdate(note.doc, message.payload, conn);
    } finally {
      this.applying = null;
    }
    return this.appliedChange ? { relay: true } : null;
  }

  // Presence states as the connection sent them, but only for client ids it
  // introduced (a client id another connection holds is left alone, and so
  // is the service's own), each carrying the connection's own user.
  presence(conn, connection, note, states) {
    const taken = states.filter(({ clientID }) => {
      const owner = note.owners.get(clientID);
      return clientID !== note.doc.clientID && (owner === undefined || owner === conn);
    }).map(({ clientID, clock, state }) => {
      if (state === null) note.owners.delete(clientID);
      else note.owners.set(clientID, conn);
      return { clientID, clock, state: state === null || !connection.user ? state : { ...state, user: connection.user } };
    });
    if (taken.length) awarenessProtocol.applyAwarenessUpdate(note.awareness, writeAwareness(taken), conn);
  }

  close(conn) {
    const connection = this.connections.get(conn);
    if (!connection) return;
    this.connections.delete(conn);
    const note = this.notes.get(connection.noteId);
    const own = [...note.owners].flatMap(([clientID, owner]) => (owner === conn ? [clientID] : []));
    own.forEach((clientID) => note.owners.delete(clientID));
    if (own.length) awarenessProtocol.removeAwarenessStates(note.awareness, own, null);
  }

  destroy() {
    for (const note of this.notes.values()) {
      this.cancel(note);
      note.awareness.destroy();
    }
  }
}

// The lines of a preview text: {depth, task, text}, blank lines left out as
// the preview leaves out empty blocks.
export function previewLines(preview) {
  const lines = [];
  for (const raw of String(preview ?? '').split('\n')) {
    let rest = raw.replace(/\t/g, kIndent);
    let depth = 0;
    while (rest.startsWith(kIndent)) {
      depth += 1;
      rest = rest.slice(kIndent.length);
    }
    rest = rest.trimStart();
    const marker = Object.keys(kMarkers).find((m) => rest.startsWith(m) && rest.slice(m.length).trim());
    const task = marker ? kMarkers[marker] : null;
    const text = (marker ? rest.slice(marker.length) : rest).replace(/[\r\u2028\u2029]+/g, ' ').trim();
    if (text) lines.push({ depth, task, text });
  }
  return lines;
}

function docLines(doc) {
  const lines = [];
  walkLines(doc, (text, depth, task, at) => lines.push({ text, depth, task, ...at }));
  return lines;
}

// The document's line that still reads as `line` did, nearest to index `i`;
// -1 when someone changed or removed it meanwhile.
function findLine(lines, line, i) {
  let found = -1;
  lines.forEach((candidate, index) => {
    if (candidate.text !== line.text || candidate.task !== line.task) return;
    if (found < 0 || Math.abs(index - i) < Math.abs(found - i)) found = index;
  });
  return found;
}

// Blocks holding the lines: tasks in task lists, a line indented under a
// task nested in that task's item; other indentation has no block to show it.
function contentOf(lines, schema) {
  const top = [];
  const items = [];
  for (const { depth, task, text } of lines) {
    const parent = depth > 0 ? items[depth - 1] : null;
    const container = parent ? parent.content : top;
    const level = parent ? depth : 0;
    items.length = level;
    const paragraph = { type: 'paragraph', content: [{ type: 'text', text }] };
    if (!task) {
      container.push(paragraph);
      continue;
    }
    let list = container[container.length - 1];
    if (!list || list.type !== 'taskList') {
      list = { type: 'taskList', content: [] };
      container.push(list);
    }
    const item = { type: 'taskItem', attrs: { status: task, checked: task === 'done' }, content: [paragraph] };
    list.content.push(item);
    items[level] = item;
  }
  return schema.nodeFromJSON({ type: 'doc', content: top.length ? top : [{ type: 'paragraph' }] }).content;
}

// The document's preview and the block id of each of its lines (a task
// line's is its item's, any other line's its own block's; null for a block
// without one); null when the document cannot be read (one outside the
// page's schema, or deeper than any page shows).
function linesOf(doc, schema) {
  const fragment = doc.getXmlFragment(kField);
  if (!documentFits(fragment)) return null;
  try {
    const root = yXmlFragmentToProseMirrorRootNode(fragment, schema);
    const blocks = [];
    walkLines(root, (_text, _depth, task, { node, item }) => blocks.push((task ? item : node).attrs.blockId ?? null));
    return { preview: previewText(root), blocks };
  } catch {
    return null;
  }
}

// The document's preview; null when it cannot be built.
export function previewOf(doc, schema) {
  return linesOf(doc, schema)?.preview ?? null;
}

function sameIds(a, b) {
  return b !== null && a.length === b.length && a.every((id, i) => id === b[i]);
}

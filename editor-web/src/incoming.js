// What a peer sends on a note's connection, read whole before anything of it
// is applied: a message that cannot be decoded to its end is refused as a
// whole, and an update is taken only when the document it makes is one the
// page can show. The service and the page use the same checks.
import * as Y from 'yjs';
import * as encoding from 'lib0/encoding';
import * as decoding from 'lib0/decoding';
import * as syncProtocol from 'y-protocols/sync';

export const kMessageSync = 0;
export const kMessageAwareness = 1;
// The deepest an element of the note's document may lie: a list nested 100
// levels (a list and its item per level), far beyond what anyone writes and
// well within what the page and the preview render.
export const kMaxDepth = 200;
const kField = 'default';

// Decodes one message: {type: kMessageSync, step, payload} or
// {type: kMessageAwareness, states: [{clientID, clock, state}]}. Throws on
// anything that is not a whole message of a known kind.
export function readMessage(data) {
  const decoder = decoding.createDecoder(data);
  const type = decoding.readVarUint(decoder);
  if (type === kMessageSync) {
    const step = decoding.readVarUint(decoder);
    const payload = decoding.readVarUint8Array(decoder);
    if (step === syncProtocol.messageYjsSyncStep1) {
      Y.decodeStateVector(payload);
    } else if (step === syncProtocol.messageYjsSyncStep2 || step === syncProtocol.messageYjsUpdate) {
      Y.decodeUpdate(payload);
    } else {
      throw new Error(`unknown sync message ${step}`);
    }
    return { type, step, payload };
  }
  if (type === kMessageAwareness) {
    return { type, states: readAwareness(decoding.readVarUint8Array(decoder)) };
  }
  throw new Error(`unknown message type ${type}`);
}

export function readAwareness(update) {
  const decoder = decoding.createDecoder(update);
  const count = decoding.readVarUint(decoder);
  const states = [];
  for (let i = 0; i < count; i += 1) {
    const clientID = decoding.readVarUint(decoder);
    const clock = decoding.readVarUint(decoder);
    const state = JSON.parse(decoding.readVarString(decoder));
    if (state !== null && (typeof state !== 'object' || Array.isArray(state))) throw new Error('an awareness state is no object');
    states.push({ clientID, clock, state });
  }
  return states;
}

export function writeAwareness(states) {
  const encoder = encoding.createEncoder();
  encoding.writeVarUint(encoder, states.length);
  for (const { clientID, clock, state } of states) {
    encoding.writeVarUint(encoder, clientID);
    encoding.writeVarUint(encoder, clock);
    encoding.writeVarString(encoder, JSON.stringify(state));
  }
  return encoding.toUint8Array(encoder);
}

// Whether `update` (whole, as readMessage checked) leaves the note's document
// one the page can show: only elements at the top of its text, none deeper
// than kMaxDepth. Typing (text added to or removed from existing text)
// changes neither and is let through without a trial.
export function updateFits(doc, update) {
  if (onlyEditsText(doc, update)) return true;
  const trial = new Y.Doc({ gc: false });
  try {
    Y.applyUpdate(trial, Y.encodeStateAsUpdate(doc));
    Y.applyUpdate(trial, update);
    return documentFits(trial.getXmlFragment(kField));
  } finally {
    trial.destroy();
  }
}

// Only elements at the top, none deeper than kMaxDepth; walked without
// recursion, so that no document can overflow the stack here.
export function documentFits(fragment) {
  const top = fragment.toArray();
  if (!top.every((child) => child instanceof Y.XmlElement)) return false;
  const stack = top.map((child) => [child, 1]);
  while (stack.length) {
    const [element, depth] = stack.pop();
    if (depth > kMaxDepth) return false;
    for (const child of element.toArray()) {
      if (child instanceof Y.XmlElement) stack.push([child, depth + 1]);
    }
  }
  return true;
}

// Whether every struct of the update is text, a format or a deletion, inside
// something other than the document's top.
function onlyEditsText(doc, update) {
  const { structs } = Y.decodeUpdate(update);
  const fragment = doc.getXmlFragment(kField);
  return structs.every((struct) => {
    if (!(struct instanceof Y.Item)) return true;
    const { content } = struct;
    if (content instanceof Y.ContentDeleted || content instanceof Y.ContentFormat) return true;
    if (!(content instanceof Y.ContentString)) return false;
    if (typeof struct.parent === 'string') return false;
    if (struct.parent) return true;
    const neighbour = struct.origin ?? struct.rightOrigin;
    const item = neighbour && itemOf(doc, neighbour);
    return Boolean(item) && item.parent !== fragment;
  });
}

function itemOf(doc, id) {
  const structs = doc.store.clients.get(id.client);
  if (!structs || !structs.length) return null;
  const last = structs[structs.length - 1];
  if (id.clock >= last.id.clock + last.length) return null;
  return Y.getItem(doc.store, id);
}

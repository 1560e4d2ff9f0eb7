// The board's content as one Yjs document, shared live with its members:
//   nodes: id → Y.Map {kind, x, y, w, h, z, …the kind's own fields}
//   edges: id → Y.Map {from, to}
//   meta:  {schema}
// A text node keeps its words in a Y.Text under "text". Kinds this page does
// not know (written by a newer page) are kept as they are and drawn as boxes.
// Undo covers this page's own changes only.
import * as Y from 'yjs';

export const kSchema = 1;
export const kKinds = ['text', 'sticky', 'board', 'project', 'image', 'file', 'link', 'frame'];
// A new node's size in board units, by kind.
export const kSizes = {
  text: { w: 240, h: 80 },
  sticky: { w: 220, h: 160 },
  board: { w: 220, h: 140 },
  project: { w: 360, h: 260 },
  image: { w: 320, h: 240 },
  file: { w: 240, h: 88 },
  link: { w: 280, h: 88 },
  frame: { w: 640, h: 420 },
};
export const kMinSize = 24;

let counter = 0;
export function newId() {
  counter += 1;
  const random = Math.random().toString(36).slice(2, 10);
  return `${Date.now().toString(36)}${counter.toString(36)}${random}`;
}

const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

export class BoardModel {
  constructor(doc) {
    this.doc = doc;
    this.nodes = doc.getMap('nodes');
    this.edges = doc.getMap('edges');
    this.meta = doc.getMap('meta');
    this.undoManager = new Y.UndoManager([this.nodes, this.edges], {
      trackedOrigins: new Set([this]),
      // Every change the user makes is one step of its own.
      captureTimeout: 0,
    });
  }

  transact(change) {
    this.doc.transact(change, this);
  }

  // Marks the document with its schema once something is written to it.
  stamp() {
    if (this.meta.get('schema') !== kSchema) this.meta.set('schema', kSchema);
  }

  // Calls `listener` after every change, local or remote; returns the undo.
  observe(listener) {
    const handler = (events, transaction) => listener(transaction);
    this.nodes.observeDeep(handler);
    this.edges.observeDeep(handler);
    return () => {
      this.nodes.unobserveDeep(handler);
      this.edges.unobserveDeep(handler);
    };
  }

  topZ() {
    let top = 0;
    this.nodes.forEach((node) => {
      const z = node.get('z');
      if (isNumber(z) && z > top) top = z;
    });
    return top;
  }

  // Adds a node of `kind` whose centre is `at` (unless x and y are given);
  // returns its id.
  addNode(kind, fields = {}, at = { x: 0, y: 0 }) {
    const id = fields.id ?? newId();
    const size = kSizes[kind] ?? { w: 200, h: 120 };
    const w = fields.w ?? size.w;
    const h = fields.h ?? size.h;
    this.transact(() => {
      this.stamp();
      const node = new Y.Map();
      node.set('kind', kind);
      node.set('x', fields.x ?? Math.round(at.x - w / 2));
      node.set('y', fields.y ?? Math.round(at.y - h / 2));
      node.set('w', w);
      node.set('h', h);
      node.set('z', this.topZ() + 1);
      for (const [key, value] of Object.entries(fields)) {
        if (['id', 'x', 'y', 'w', 'h', 'z', 'text'].includes(key) || value === undefined) continue;
        node.set(key, value);
      }
      if (kind === 'text') node.set('text', new Y.Text(typeof fields.text === 'string' ? fields.text : ''));
      this.nodes.set(id, node);
    });
    return id;
  }

  has(id) {
    return this.nodes.has(id);
  }

  // One node as plain values; none for an unknown id.
  node(id) {
    const node = this.nodes.get(id);
    return node instanceof Y.Map ? plainNode(id, node) : null;
  }

  // Every node, lowest first.
  list() {
    const out = [];
    this.nodes.forEach((node, id) => {
      if (node instanceof Y.Map) out.push(plainNode(id, node));
    });
    return out.sort((a, b) => a.z - b.z || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }

  edgeList() {
    const out = [];
    this.edges.forEach((edge, id) => {
      if (!(edge instanceof Y.Map)) return;
      const from = edge.get('from');
      const to = edge.get('to');
      if (typeof from === 'string' && typeof to === 'string') out.push({ id, from, to });
    });
    return out;
  }

  // Moves (and, where given, resizes) nodes as one change: a map of
  // id → {x, y, w?, h?}.
  place(positions) {
    this.transact(() => {
      for (const [id, at] of positions) {
        const node = this.nodes.get(id);
        if (!(node instanceof Y.Map)) continue;
        for (const key of ['x', 'y', 'w', 'h']) {
          if (isNumber(at[key]) && node.get(key) !== at[key]) node.set(key, at[key]);
        }
      }
    });
  }

  move(ids, dx, dy) {
    const positions = new Map();
    for (const id of ids) {
      const node = this.node(id);
      if (node) positions.set(id, { x: Math.round(node.x + dx), y: Math.round(node.y + dy) });
    }
    this.place(positions);
  }

  resize(id, rect) {
    const node = this.nodes.get(id);
    if (!(node instanceof Y.Map)) return;
    this.transact(() => {
      node.set('x', Math.round(rect.x));
      node.set('y', Math.round(rect.y));
      node.set('w', Math.max(kMinSize, Math.round(rect.w)));
      node.set('h', Math.max(kMinSize, Math.round(rect.h)));
    });
  }

  // Sets plain fields of a node (not its kind, geometry or text).
  update(id, fields) {
    const node = this.nodes.get(id);
    if (!(node instanceof Y.Map)) return;
    this.transact(() => {
      for (const [key, value] of Object.entries(fields)) {
        if (['kind', 'text'].includes(key)) continue;
        node.set(key, value);
      }
    });
  }

  // Replaces a text node's words, as one change of the shared text.
  setText(id, value) {
    const node = this.nodes.get(id);
    const text = node instanceof Y.Map ? node.get('text') : null;
    if (!(text instanceof Y.Text) || text.toString() === value) return;
    const old = text.toString();
    let start = 0;
    while (start < old.length && start < value.length && old[start] === value[start]) start += 1;
    let end = 0;
    while (end < old.length - start && end < value.length - start && old[old.length - 1 - end] === value[value.length - 1 - end]) end += 1;
    this.transact(() => {
      text.delete(start, old.length - start - end);
      text.insert(start, value.slice(start, value.length - end));
    });
  }

  bringToFront(ids) {
    let z = this.topZ();
    this.transact(() => {
      for (const id of ids) {
        const node = this.nodes.get(id);
        if (node instanceof Y.Map) node.set('z', ++z);
      }
    });
  }

  // Deletes nodes and every edge that touches one of them.
  remove(ids) {
    const gone = new Set(ids.filter((id) => this.nodes.has(id)));
    if (!gone.size) return;
    this.transact(() => {
      for (const id of gone) this.nodes.delete(id);
      this.edges.forEach((edge, id) => {
        if (edge instanceof Y.Map && (gone.has(edge.get('from')) || gone.has(edge.get('to')))) this.edges.delete(id);
      });
    });
  }

  removeEdges(ids) {
    this.transact(() => {
      for (const id of ids) this.edges.delete(id);
    });
  }

  // Connects two different nodes once; returns the edge's id, or none.
  connect(from, to) {
    if (from === to || !this.nodes.has(from) || !this.nodes.has(to)) return null;
    if (this.edgeList().some((edge) => (edge.from === from && edge.to === to) || (edge.from === to && edge.to === from))) return null;
    const id = newId();
    this.transact(() => {
      this.stamp();
      const edge = new Y.Map();
      edge.set('from', from);
      edge.set('to', to);
      this.edges.set(id, edge);
    });
    return id;
  }

  undo() {
    this.undoManager.undo();
  }

  redo() {
    this.undoManager.redo();
  }

  destroy() {
    this.undoManager.destroy();
  }
}

function plainNode(id, node) {
  const out = { id };
  node.forEach((value, key) => {
    out[key] = value instanceof Y.Text ? value.toString() : value;
  });
  for (const key of ['x', 'y', 'z']) if (!isNumber(out[key])) out[key] = 0;
  for (const key of ['w', 'h']) if (!isNumber(out[key]) || out[key] < kMinSize) out[key] = kMinSize;
  if (typeof out.kind !== 'string') out.kind = '';
  return out;
}

export function isKnownKind(kind) {
  return kKinds.includes(kind);
}

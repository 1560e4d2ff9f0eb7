// The board's geometry, free of any drawing: the view's transform, hit tests,
// the arrangements of the "organize" and "mobbin" commands and the export's
// size. Board units are the page's CSS pixels at 100 %.
import { kKinds } from './model.js';

export const kMinZoom = 0.1;
export const kMaxZoom = 4;
export const kExportScale = 2;
export const kExportMaxSide = 8192;
export const kExportPadding = 40;
export const kOrganizeGap = 40;
export const kMobbinRowHeight = 640;
export const kMobbinGap = 24;

// A new item's step away from one already where it would go.
export const kNewItemStep = 32;

// Where a new item of size w × h goes: centred on `at` (the middle of what
// the person is looking at), moved on by kNewItemStep down and to the right
// for as long as an item already sits at that corner, so that items added
// one after another fan out instead of hiding each other. Answers the item's
// top-left corner.
export function newItemCorner(at, w, h, nodes) {
  const corner = { x: Math.round(at.x - w / 2), y: Math.round(at.y - h / 2) };
  const near = (node) => Math.abs(node.x - corner.x) < kNewItemStep / 2 && Math.abs(node.y - corner.y) < kNewItemStep / 2;
  for (let steps = 0; steps < nodes.length && nodes.some(near); ++steps) {
    corner.x += kNewItemStep;
    corner.y += kNewItemStep;
  }
  return corner;
}

export function clampZoom(scale) {
  return Math.min(kMaxZoom, Math.max(kMinZoom, scale));
}

// The view: a board point p shows at p * scale + (x, y) in the page.
export function toBoard(view, point) {
  return { x: (point.x - view.x) / view.scale, y: (point.y - view.y) / view.scale };
}

export function toPage(view, point) {
  return { x: point.x * view.scale + view.x, y: point.y * view.scale + view.y };
}

// The view after zooming to `scale` around a page point, which stays put.
export function zoomAt(view, scale, at) {
  const next = clampZoom(scale);
  const anchor = toBoard(view, at);
  return { scale: next, x: at.x - anchor.x * next, y: at.y - anchor.y * next };
}

// The view that shows board point `point` at the centre of a page of `size`.
export function centreOn(view, point, size) {
  return { scale: view.scale, x: size.w / 2 - point.x * view.scale, y: size.h / 2 - point.y * view.scale };
}

export function contains(node, point) {
  return point.x >= node.x && point.x <= node.x + node.w && point.y >= node.y && point.y <= node.y + node.h;
}

// The topmost node under a page point that `accept` takes; nodes lowest first.
export function nodeAt(nodes, view, point, accept = () => true) {
  const at = toBoard(view, point);
  for (let i = nodes.length - 1; i >= 0; i -= 1) {
    if (accept(nodes[i]) && contains(nodes[i], at)) return nodes[i];
  }
  return null;
}

// The topmost project under a page point (the native side's points are the
// page's pixels): its folder id, or none.
export function projectAt(nodes, view, point) {
  const found = nodeAt(nodes, view, point, (node) => node.kind === 'project' && typeof node.folderId === 'string' && node.folderId !== '');
  return found ? found.folderId : null;
}

export function intersects(a, b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A rectangle from two corners, in any order.
export function rectBetween(a, b) {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(a.x - b.x), h: Math.abs(a.y - b.y) };
}

export function bounds(nodes) {
  if (!nodes.length) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const node of nodes) {
    left = Math.min(left, node.x);
    top = Math.min(top, node.y);
    right = Math.max(right, node.x + node.w);
    bottom = Math.max(bottom, node.y + node.h);
  }
  return { x: left, y: top, w: right - left, h: bottom - top };
}

// The export: the content with a margin, at twice its size unless its longer
// side would pass kExportMaxSide pixels.
export function exportFrame(nodes) {
  const box = bounds(nodes) ?? { x: 0, y: 0, w: 0, h: 0 };
  const rect = { x: box.x - kExportPadding, y: box.y - kExportPadding, w: box.w + 2 * kExportPadding, h: box.h + 2 * kExportPadding };
  const longest = Math.max(rect.w, rect.h);
  const pixelRatio = Math.min(kExportScale, kExportMaxSide / longest);
  return { rect, pixelRatio, width: Math.floor(rect.w * pixelRatio), height: Math.floor(rect.h * pixelRatio) };
}

// "<title>.png", or "Board.png" for a board without one; no path separators.
export function exportName(title) {
  const clean = typeof title === 'string' ? title.replace(/[\\/:*?"<>|\u0000-\u001f]/g, ' ').replace(/\s+/g, ' ').trim() : '';
  return `${clean || 'Board'}.png`;
}

function kindRank(kind) {
  const index = kKinds.indexOf(kind);
  return index < 0 ? kKinds.length : index;
}

// "organize": the nodes as a grid, one block of rows per kind in the order of
// kKinds (unknown kinds last), from the content's top-left corner. Frames are
// left where they are. Returns id → {x, y}.
export function organize(nodes) {
  const movable = nodes.filter((node) => node.kind !== 'frame');
  const out = new Map();
  const box = bounds(movable);
  if (!box) return out;
  const groups = new Map();
  for (const node of movable) {
    const key = kKinds.includes(node.kind) ? node.kind : `~${node.kind}`;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(node);
  }
  const order = [...groups.keys()].sort((a, b) => kindRank(groups.get(a)[0].kind) - kindRank(groups.get(b)[0].kind) || (a < b ? -1 : 1));
  let y = box.y;
  for (const key of order) {
    const group = groups.get(key).slice().sort((a, b) => a.y - b.y || a.x - b.x || (a.id < b.id ? -1 : 1));
    const columns = Math.ceil(Math.sqrt(group.length));
    const cellW = Math.max(...group.map((node) => node.w));
    for (let row = 0; row * columns < group.length; row += 1) {
      const members = group.slice(row * columns, (row + 1) * columns);
      members.forEach((node, column) => out.set(node.id, { x: box.x + column * (cellW + kOrganizeGap), y }));
      y += Math.max(...members.map((node) => node.h)) + kOrganizeGap;
    }
  }
  return out;
}

// "mobbin": the images as a wall of screens, each scaled to rows
// kMobbinRowHeight high with kMobbinGap between them, about as many rows as
// columns, from the images' top-left corner. Returns id → {x, y, w, h}.
export function mobbin(nodes) {
  const images = nodes.filter((node) => node.kind === 'image').sort((a, b) => a.y - b.y || a.x - b.x || (a.id < b.id ? -1 : 1));
  const out = new Map();
  const box = bounds(images);
  if (!box) return out;
  const columns = Math.ceil(Math.sqrt(images.length));
  let x = box.x;
  images.forEach((node, index) => {
    const row = Math.floor(index / columns);
    if (index % columns === 0) x = box.x;
    const w = Math.round((node.w * kMobbinRowHeight) / node.h);
    out.set(node.id, { x, y: box.y + row * (kMobbinRowHeight + kMobbinGap), w, h: kMobbinRowHeight });
    x += w + kMobbinGap;
  });
  return out;
}

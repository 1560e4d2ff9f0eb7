// The board's canvas: draws the model with Konva and turns the pointer and
// keys into model changes. Pan with the wheel or a middle-button drag, zoom
// with Ctrl and the wheel (10–400 %), select by click or marquee, move by
// dragging, resize with the handles, connect in connect mode, delete with
// Delete or Backspace, edit a text node by double-clicking it, undo with
// Ctrl+Z. In the graph view nodes sit where the force layout puts them and
// nothing can be changed. In preview mode (a canvas block in a note) it only
// draws: the whole board fitted into its box, nothing to select, drag or
// type, images from the given source.
import Konva from 'konva';
import { nodeLabel, stickyColour } from './labels.js';
import { bounds, centreOn, clampZoom, exportFrame, intersects, nodeAt, rectBetween, toBoard, zoomAt } from './layout.js';
import { t } from '../i18n.js';
import { imageUrl } from '../scheme.js';

const kWheelZoomStep = 0.0015;
// The height the toolbar takes at the top of the page.
const kToolbarSpace = 56;
// The space a preview leaves around the board's content.
const kPreviewMargin = 12;
// How far past the view's edges (page pixels) nodes are still drawn.
const kCullMargin = 200;
const kFont = "'Inter Variable', 'Inter', system-ui, sans-serif";
const kPalette = {
  light: { ink: '#1C1C1E', muted: '#6E6E73', card: '#FFFFFF', line: '#C7C7CC', accent: '#0A84FF', frame: 'rgba(120,120,128,0.08)', page: '#F5F5F7' },
  dark: { ink: '#F2F2F7', muted: '#AEAEB2', card: '#2C2C2E', line: '#636366', accent: '#0A84FF', frame: 'rgba(120,120,128,0.18)', page: '#1C1C1E' },
};

export class BoardStage {
  constructor({ container, model, awareness, directory, onOpen, onViewMoved = () => {}, onEditText, preview = false, imageSource = null }) {
    this.container = container;
    this.preview = preview;
    this.imageSource = imageSource;
    this.model = model;
    this.awareness = awareness;
    this.directory = directory;
    this.onOpen = onOpen;
    this.onViewMoved = onViewMoved;
    this.onEditText = onEditText;
    this.view = { x: 0, y: 0, scale: 1 };
    this.selection = new Set();
    this.mode = 'select';
    this.graph = null;
    this.hint = null;
    this.chrome = 'light';
    this.groups = new Map();
    this.signatures = new Map();
    this.arrows = new Map();
    this.images = new Map();
    this.nodes = [];

    this.stage = new Konva.Stage({ container, width: container.clientWidth || 800, height: container.clientHeight || 600, listening: !preview });
    this.edgeLayer = new Konva.Layer({ listening: false });
    this.nodeLayer = new Konva.Layer({ listening: !preview });
    this.uiLayer = new Konva.Layer();
    this.stage.add(this.edgeLayer, this.nodeLayer, this.uiLayer);
    this.transformer = new Konva.Transformer({ rotateEnabled: false, flipEnabled: false, keepRatio: false, ignoreStroke: true });
    this.marquee = new Konva.Rect({ visible: false, fill: 'rgba(10,132,255,0.12)', stroke: '#0A84FF', strokeWidth: 1, strokeScaleEnabled: false });
    this.link = new Konva.Arrow({ visible: false, points: [0, 0, 0, 0], stroke: '#0A84FF', fill: '#0A84FF', strokeWidth: 2, strokeScaleEnabled: false, listening: false });
    this.cursors = new Konva.Group({ listening: false });
    this.uiLayer.add(this.transformer, this.marquee, this.link, this.cursors);
    this.transformer.on('transformend', () => this.finishResize());

    if (!preview) {
      this.installPointer();
      this.installWheel();
      awareness.on('change', () => this.drawCursors());
    }
    this.resizeObserver = typeof ResizeObserver === 'function' ? new ResizeObserver(() => this.fit()) : null;
    this.resizeObserver?.observe(container);
  }

  get palette() {
    return kPalette[this.chrome];
  }

  setChrome(chrome) {
    this.chrome = chrome === 'dark' ? 'dark' : 'light';
    this.signatures.clear();
    this.render();
  }

  fit() {
    this.stage.size({ width: this.container.clientWidth, height: this.container.clientHeight });
    if (this.preview) this.fitPreview();
  }

  // The whole board in the box, centred, at no more than 100 % and with no
  // lower limit: a preview always shows everything.
  fitPreview() {
    const box = this.contentBounds();
    if (!box) return;
    const { w, h } = this.size();
    const margin = kPreviewMargin;
    const scale = Math.max(0.01, Math.min(1, (w - 2 * margin) / Math.max(box.w, 1), (h - 2 * margin) / Math.max(box.h, 1)));
    this.setView(centreOn({ ...this.view, scale }, { x: box.x + box.w / 2, y: box.y + box.h / 2 }, { w, h }));
  }

  size() {
    return { w: this.stage.width(), h: this.stage.height() };
  }

  // The board point at the centre of the view.
  centre() {
    return toBoard(this.view, { x: this.stage.width() / 2, y: this.stage.height() / 2 });
  }

  setView(view) {
    this.view = { ...view, scale: this.preview ? view.scale : clampZoom(view.scale) };
    this.stage.position({ x: this.view.x, y: this.view.y });
    this.stage.scale({ x: this.view.scale, y: this.view.scale });
    this.cull();
    this.stage.batchDraw();
    this.onViewMoved(this.view);
  }

  // Only the nodes in or near the view are drawn: a large board costs about
  // what its visible part does.
  cull() {
    const { w, h } = this.size();
    const margin = kCullMargin / this.view.scale;
    const corner = toBoard(this.view, { x: 0, y: 0 });
    const seen = { x: corner.x - margin, y: corner.y - margin, w: w / this.view.scale + 2 * margin, h: h / this.view.scale + 2 * margin };
    for (const node of this.nodes) {
      const group = this.groups.get(node.id);
      if (group) group.visible(this.selection.has(node.id) || intersects(seen, this.placeOf(node)));
    }
    for (const arrow of this.arrows.values()) arrow.visible(intersects(seen, lineBox(arrow.points())));
  }

  // Where each node is drawn: its own place, or the graph's.
  placeOf(node) {
    const at = this.graph?.get(node.id);
    return at ? { ...node, x: at.x, y: at.y } : node;
  }

  shown() {
    return this.nodes.map((node) => this.placeOf(node));
  }

  // Shows all of `box` (board units) below the toolbar, centred, at no more
  // than 100 %.
  fitTo(box) {
    if (!box) return;
    const { w, h } = this.size();
    const margin = 40;
    const below = h - kToolbarSpace;
    const scale = clampZoom(Math.min(1, (w - 2 * margin) / Math.max(box.w, 1), (below - 2 * margin) / Math.max(box.h, 1)));
    const view = centreOn({ ...this.view, scale }, { x: box.x + box.w / 2, y: box.y + box.h / 2 }, { w, h: below });
    this.setView({ ...view, y: view.y + kToolbarSpace });
  }

  setGraph(positions) {
    this.graph = positions;
    this.selection.clear();
    this.render();
  }

  setHint(folderId) {
    this.hint = folderId;
    this.render();
  }

  select(ids) {
    this.selection = new Set(ids.filter((id) => this.model.has(id)));
    this.render();
  }

  focusNode(id) {
    const node = this.nodes.find((entry) => entry.id === id);
    if (!node) return false;
    const at = this.placeOf(node);
    this.setView(centreOn(this.view, { x: at.x + at.w / 2, y: at.y + at.h / 2 }, this.size()));
    this.select([id]);
    return true;
  }

  // Draws the model as it is now, changing only what changed.
  render() {
    this.nodes = this.model.list();
    const alive = new Set();
    this.nodes.forEach((node, index) => {
      alive.add(node.id);
      const shown = this.placeOf(node);
      const label = nodeLabel(node, this.directory);
      const signature = JSON.stringify([node, label, node.kind === 'sticky' ? stickyColour(node, this.directory.notes) : '', this.hint === node.folderId, this.chrome]);
      let group = this.groups.get(node.id);
      if (!group) {
        group = new Konva.Group({ id: node.id });
        this.attachNode(group);
        this.nodeLayer.add(group);
        this.groups.set(node.id, group);
      }
      if (this.signatures.get(node.id) !== signature) {
        this.signatures.set(node.id, signature);
        group.destroyChildren();
        this.drawNode(group, node, label);
      }
      group.position({ x: shown.x, y: shown.y });
      group.zIndex(index);
      group.draggable(!this.graph && !this.preview);
    });
    for (const [id, group] of this.groups) {
      if (alive.has(id)) continue;
      group.destroy();
      this.groups.delete(id);
      this.signatures.delete(id);
      this.selection.delete(id);
    }
    this.drawEdges();
    if (this.preview) this.fitPreview();
    this.cull();
    const selected = [...this.selection].map((id) => this.groups.get(id)).filter(Boolean);
    this.transformer.nodes(!this.graph && selected.length === 1 ? selected : []);
    for (const [id, group] of this.groups) {
      const outline = group.findOne('.outline');
      if (outline) outline.visible(this.selection.has(id));
    }
    this.stage.batchDraw();
  }

  drawNode(group, node, label) {
    const { w, h } = node;
    const palette = this.palette;
    const add = (shape) => group.add(shape);
    const title = (text, options = {}) =>
      add(new Konva.Text({ x: 12, y: 12, width: Math.max(0, w - 24), height: Math.max(0, h - 24), text, fontFamily: kFont, fontSize: 15, fill: palette.ink, ellipsis: true, listening: false, ...options }));
    switch (node.kind) {
      case 'text':
        add(new Konva.Rect({ width: w, height: h, fill: 'rgba(0,0,0,0)' }));
        title(label.title || t('boardTextPlaceholder'), { x: 4, y: 4, width: w - 8, height: h - 8, fontSize: 18, fill: label.title ? palette.ink : palette.muted, wrap: 'word' });
        break;
      case 'sticky': {
        add(new Konva.Rect({ width: w, height: h, fill: stickyColour(node, this.directory.notes), cornerRadius: 6, shadowColor: 'black', shadowOpacity: 0.18, shadowBlur: 10, shadowOffsetY: 3 }));
        title(label.title, { fill: '#1C1C1E', fontStyle: '600', fontSize: 16, wrap: 'word' });
        break;
      }
      case 'board':
      case 'link':
      case 'file':
        add(new Konva.Rect({ width: w, height: h, fill: palette.card, stroke: palette.line, strokeWidth: 1, cornerRadius: 10 }));
        title(label.title, { fontStyle: '600', height: 22, wrap: 'none' });
        add(new Konva.Text({ x: 12, y: 38, width: Math.max(0, w - 24), text: label.subtitle || (node.kind === 'board' ? 'Board' : ''), fontFamily: kFont, fontSize: 13, fill: palette.muted, ellipsis: true, wrap: 'none', listening: false }));
        break;
      case 'project':
        add(new Konva.Rect({ width: w, height: h, fill: palette.frame, stroke: this.hint && this.hint === node.folderId ? palette.accent : palette.line, strokeWidth: this.hint && this.hint === node.folderId ? 4 : 1.5, dash: [8, 6], cornerRadius: 14, name: 'project-outline' }));
        title(label.title, { fontStyle: '600', fontSize: 17, height: 24, wrap: 'none' });
        break;
      case 'frame':
        add(new Konva.Rect({ width: w, height: h, fill: palette.frame, stroke: palette.line, strokeWidth: 1, cornerRadius: 4 }));
        add(new Konva.Text({ x: 0, y: -22, width: w, text: label.title, fontFamily: kFont, fontSize: 13, fill: palette.muted, ellipsis: true, wrap: 'none', listening: false }));
        break;
      case 'image':
        add(new Konva.Rect({ width: w, height: h, fill: palette.frame, cornerRadius: 4 }));
        add(new Konva.Image({ width: w, height: h, image: this.image(node.key), listening: false, name: 'picture' }));
        break;
      default:
        add(new Konva.Rect({ width: w, height: h, fill: palette.frame, stroke: palette.line, dash: [4, 4], strokeWidth: 1 }));
        title(label.title, { fill: palette.muted });
        add(new Konva.Text({ x: 12, y: 36, width: Math.max(0, w - 24), text: label.subtitle, fontFamily: kFont, fontSize: 12, fill: palette.muted, listening: false }));
    }
    add(new Konva.Rect({ name: 'outline', width: w, height: h, stroke: palette.accent, strokeWidth: 2, strokeScaleEnabled: false, visible: false, listening: false, cornerRadius: 6 }));
  }

  // One picture per image key, loaded once: from the image source when there
  // is one (an address, or none when it has no picture), else from the
  // private scheme.
  image(key) {
    if (typeof key !== 'string' || !key) return undefined;
    let picture = this.images.get(key);
    if (!picture && typeof Image === 'function') {
      picture = new Image();
      picture.onload = () => this.nodeLayer.batchDraw();
      this.images.set(key, picture);
      if (this.imageSource) {
        Promise.resolve(this.imageSource(key)).then((url) => {
          if (url) picture.src = url;
        });
      } else {
        picture.src = imageUrl(key);
      }
    }
    return picture;
  }

  drawEdges() {
    const links = this.graph ? this.graphLinks ?? [] : this.model.edgeList().map((edge) => ({ id: edge.id, source: edge.from, target: edge.to }));
    const alive = new Set();
    const byId = new Map(this.nodes.map((node) => [node.id, node]));
    for (const link of links) {
      const from = byId.get(link.source);
      const to = byId.get(link.target);
      if (!from || !to) continue;
      const id = link.id ?? `${link.source}>${link.target}`;
      alive.add(id);
      let arrow = this.arrows.get(id);
      if (!arrow) {
        arrow = new Konva.Arrow({ points: [0, 0, 0, 0], strokeWidth: 2, pointerLength: 9, pointerWidth: 9 });
        this.arrows.set(id, arrow);
        this.edgeLayer.add(arrow);
      }
      arrow.stroke(this.palette.muted);
      arrow.fill(this.palette.muted);
      arrow.points(edgePoints(this.placeOf(from), this.placeOf(to)));
    }
    for (const [id, arrow] of this.arrows) {
      if (alive.has(id)) continue;
      arrow.destroy();
      this.arrows.delete(id);
    }
    this.edgeLayer.batchDraw();
  }

  setGraphLinks(links) {
    this.graphLinks = links;
  }

  drawCursors() {
    this.cursors.destroyChildren();
    this.awareness.getStates().forEach((state, clientId) => {
      if (clientId === this.awareness.clientID || !state?.cursor || !state.user) return;
      const { x, y } = state.cursor;
      if (typeof x !== 'number' || typeof y !== 'number') return;
      const colour = typeof state.user.color === 'string' ? state.user.color : '#0A84FF';
      const scale = 1 / this.view.scale;
      const cursor = new Konva.Group({ x, y, scaleX: scale, scaleY: scale });
      cursor.add(new Konva.Line({ points: [0, 0, 0, 18, 5, 13, 12, 13], closed: true, fill: colour, stroke: 'white', strokeWidth: 1 }));
      cursor.add(new Konva.Label({ x: 10, y: 16 }).add(new Konva.Tag({ fill: colour, cornerRadius: 4 }), new Konva.Text({ text: String(state.user.name ?? ''), fill: 'white', padding: 4, fontFamily: kFont, fontSize: 12 })));
      this.cursors.add(cursor);
    });
    this.uiLayer.batchDraw();
  }

  attachNode(group) {
    let start = null;
    group.on('mousedown touchstart', (event) => {
      if (event.evt.button === 1) return;
      event.cancelBubble = true;
      const id = group.id();
      if (this.mode === 'connect' && !this.graph) {
        group.stopDrag();
        this.startLink(id);
        return;
      }
      if (event.evt.shiftKey) {
        if (this.selection.has(id)) this.selection.delete(id);
        else this.selection.add(id);
        this.render();
      } else if (!this.selection.has(id)) {
        this.select([id]);
      }
    });
    group.on('dragstart', () => {
      if (this.mode === 'connect') {
        group.stopDrag();
        return;
      }
      start = new Map([...this.selection].map((id) => [id, this.groups.get(id)?.position()]).filter(([, at]) => at));
      start.set(group.id(), start.get(group.id()) ?? group.position());
      this.dragEdges = this.model.edgeList().filter((edge) => start.has(edge.from) || start.has(edge.to));
    });
    group.on('dragmove', () => {
      if (!start) return;
      const origin = start.get(group.id());
      const dx = group.x() - origin.x;
      const dy = group.y() - origin.y;
      for (const [id, at] of start) {
        if (id !== group.id()) this.groups.get(id)?.position({ x: at.x + dx, y: at.y + dy });
      }
      this.drawEdgesLive();
    });
    group.on('dragend', () => {
      if (!start) return;
      const origin = start.get(group.id());
      const dx = group.x() - origin.x;
      const dy = group.y() - origin.y;
      const ids = [...start.keys()];
      start = null;
      if (dx !== 0 || dy !== 0) this.model.move(ids, dx, dy);
      else this.render();
    });
    group.on('dblclick dbltap', () => {
      const node = this.model.node(group.id());
      if (!node || this.graph) return;
      if (node.kind === 'text') this.onEditText(node);
      else this.onOpen(node);
    });
  }

  // The connectors of the nodes being dragged follow them, before the model
  // knows.
  drawEdgesLive() {
    const byId = this.nodeIndex();
    for (const edge of this.dragEdges ?? []) {
      const arrow = this.arrows.get(edge.id);
      const from = byId.get(edge.from);
      const to = byId.get(edge.to);
      if (!arrow || !from || !to) continue;
      arrow.points(edgePoints(livePlace(from, this.groups), livePlace(to, this.groups)));
      arrow.visible(true);
    }
    this.edgeLayer.batchDraw();
  }

  nodeIndex() {
    if (this.indexed !== this.nodes) {
      this.index = new Map(this.nodes.map((node) => [node.id, node]));
      this.indexed = this.nodes;
    }
    return this.index;
  }

  startLink(fromId) {
    const from = this.model.node(fromId);
    if (!from) return;
    this.linking = fromId;
    this.link.points([from.x + from.w / 2, from.y + from.h / 2, from.x + from.w / 2, from.y + from.h / 2]);
    this.link.visible(true);
  }

  finishResize() {
    const [group] = this.transformer.nodes();
    if (!group) return;
    const node = this.model.node(group.id());
    if (!node) return;
    const rect = { x: group.x(), y: group.y(), w: node.w * group.scaleX(), h: node.h * group.scaleY() };
    group.scale({ x: 1, y: 1 });
    this.model.resize(node.id, rect);
  }

  pointer() {
    const at = this.stage.getPointerPosition();
    return at ? { x: at.x, y: at.y } : null;
  }

  installPointer() {
    let marqueeFrom = null;
    let panFrom = null;
    this.stage.on('mousedown touchstart', (event) => {
      const at = this.pointer();
      if (!at) return;
      if (event.evt.button === 1 || (event.evt.button === 0 && this.spaceHeld)) {
        panFrom = { at, view: this.view };
        event.evt.preventDefault();
        return;
      }
      if (event.target !== this.stage) return;
      if (!event.evt.shiftKey) this.select([]);
      marqueeFrom = toBoard(this.view, at);
      this.marquee.setAttrs({ ...marqueeFrom, width: 0, height: 0, visible: true });
    });
    this.stage.on('mousemove touchmove', () => {
      const at = this.pointer();
      if (!at) return;
      const point = toBoard(this.view, at);
      this.awareness.setLocalStateField('cursor', { x: Math.round(point.x), y: Math.round(point.y) });
      if (panFrom) {
        this.setView({ scale: this.view.scale, x: panFrom.view.x + at.x - panFrom.at.x, y: panFrom.view.y + at.y - panFrom.at.y });
      } else if (marqueeFrom) {
        const rect = rectBetween(marqueeFrom, point);
        this.marquee.setAttrs({ x: rect.x, y: rect.y, width: rect.w, height: rect.h });
        this.uiLayer.batchDraw();
      } else if (this.linking) {
        const points = this.link.points();
        this.link.points([points[0], points[1], point.x, point.y]);
        this.uiLayer.batchDraw();
      }
    });
    this.stage.on('mouseup touchend', () => {
      const at = this.pointer();
      if (panFrom) {
        panFrom = null;
        return;
      }
      if (marqueeFrom && at) {
        const rect = rectBetween(marqueeFrom, toBoard(this.view, at));
        marqueeFrom = null;
        this.marquee.visible(false);
        if (rect.w > 2 || rect.h > 2) this.select(this.shown().filter((node) => intersects(node, rect)).map((node) => node.id));
        else this.uiLayer.batchDraw();
      }
      if (this.linking) {
        const from = this.linking;
        this.linking = null;
        this.link.visible(false);
        const target = at ? nodeAt(this.shown(), this.view, at, (node) => node.id !== from) : null;
        if (target) this.model.connect(from, target.id);
        this.uiLayer.batchDraw();
      }
    });
    this.stage.on('mouseleave', () => this.awareness.setLocalStateField('cursor', null));
  }

  installWheel() {
    this.stage.on('wheel', (event) => {
      event.evt.preventDefault();
      const { deltaX, deltaY, ctrlKey } = event.evt;
      if (ctrlKey) {
        const at = this.pointer() ?? { x: this.stage.width() / 2, y: this.stage.height() / 2 };
        this.setView(zoomAt(this.view, this.view.scale * Math.exp(-deltaY * kWheelZoomStep), at));
        this.drawCursors();
      } else {
        this.setView({ scale: this.view.scale, x: this.view.x - deltaX, y: this.view.y - deltaY });
      }
    });
  }

  // The content as a PNG data URL (see exportFrame), on the page's paper.
  exportPNG() {
    const frame = exportFrame(this.model.list());
    const saved = { view: this.view, graph: this.graph };
    this.uiLayer.visible(false);
    for (const shape of [...this.groups.values(), ...this.arrows.values()]) shape.visible(true);
    this.stage.position({ x: -frame.rect.x, y: -frame.rect.y });
    this.stage.scale({ x: 1, y: 1 });
    const paper = new Konva.Rect({ ...frame.rect, width: frame.rect.w, height: frame.rect.h, fill: this.palette.page, listening: false });
    this.edgeLayer.add(paper);
    paper.moveToBottom();
    try {
      return { dataUrl: this.stage.toDataURL({ x: 0, y: 0, width: frame.rect.w, height: frame.rect.h, pixelRatio: frame.pixelRatio, mimeType: 'image/png' }), frame };
    } finally {
      paper.destroy();
      this.uiLayer.visible(true);
      this.setView(saved.view);
    }
  }

  contentBounds() {
    return bounds(this.shown());
  }

  destroy() {
    this.resizeObserver?.disconnect();
    this.stage.destroy();
  }
}

function lineBox([x1, y1, x2, y2]) {
  return { x: Math.min(x1, x2), y: Math.min(y1, y2), w: Math.abs(x2 - x1), h: Math.abs(y2 - y1) };
}

function livePlace(node, groups) {
  const group = groups.get(node.id);
  return group ? { ...node, x: group.x(), y: group.y() } : node;
}

// From the edge of one node's box to the edge of the other's, along the line
// between their centres.
export function edgePoints(from, to) {
  const a = { x: from.x + from.w / 2, y: from.y + from.h / 2 };
  const b = { x: to.x + to.w / 2, y: to.y + to.h / 2 };
  const exit = (node, centre, toward) => {
    const dx = toward.x - centre.x;
    const dy = toward.y - centre.y;
    if (dx === 0 && dy === 0) return centre;
    const scale = Math.min(dx ? node.w / 2 / Math.abs(dx) : Infinity, dy ? node.h / 2 / Math.abs(dy) : Infinity);
    return { x: centre.x + dx * Math.min(1, scale), y: centre.y + dy * Math.min(1, scale) };
  };
  const start = exit(from, a, b);
  const end = exit(to, b, a);
  return [start.x, start.y, end.x, end.y];
}

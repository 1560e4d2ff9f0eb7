// Canvas blocks: a board inside the note. The block holds only the board's
// id ("boardId", set once the host has created the board on the service)
// and its block id; the picture is the board itself, drawn live by the
// board's own renderer. A click opens the board in the main window. Copies
// point at the same board; removing a block never touches the board.
import { Node, mergeAttributes } from '@tiptap/core';
import { t } from './i18n.js';
import { newId } from './ids.js';
import { findBlock } from './blockids.js';
import { imageUrl } from './scheme.js';

// How long a new block waits for "canvasReady" before it offers a retry.
export const kCanvasWaitMs = 15_000;

// A board's id, as the host checks it: 36 hexadecimal digits and "-".
const kIdShaped = /^[0-9A-Fa-f-]{36}$/;
const kAssetFile = /^[0-9a-f]{64}$/;

// Whether `src` names an asset of a board that the host fetches for the page
// ("fetchBoardAsset"); the host refuses every other source.
export function isBoardAsset(src, boardId) {
  if (typeof src !== 'string' || typeof boardId !== 'string' || !kIdShaped.test(boardId)) return false;
  if (src.startsWith('cap:')) return kAssetFile.test(src.slice(4));
  const pieces = src.split('/');
  if (pieces.length !== 6) return false;
  const [u, user, board, id, assets, file] = pieces;
  return u === 'u' && user !== '' && user !== '.' && user !== '..' && !/[?#]/.test(user)
    && board === 'board' && kIdShaped.test(id) && assets === 'assets' && kAssetFile.test(file);
}

// Base64 bytes as a picture's address.
function pictureUrl(dataBase64, mime) {
  const binary = atob(dataBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return URL.createObjectURL(new Blob([bytes], { type: mime }));
}

export const Canvas = Node.create({
  name: 'canvas',
  group: 'block',
  atom: true,
  draggable: true,
  selectable: true,

  addOptions() {
    return { blocks: null };
  },

  addAttributes() {
    return {
      boardId: {
        default: null,
        parseHTML: (el) => el.getAttribute('data-board-id'),
        renderHTML: (a) => (a.boardId ? { 'data-board-id': a.boardId } : {}),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="canvas"]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', mergeAttributes(HTMLAttributes, { 'data-type': 'canvas' })];
  },

  addNodeView() {
    const blocks = this.options.blocks;
    return blocks ? ({ node }) => new CanvasView(node, blocks) : null;
  },
});

const realTimers = { setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (id) => clearTimeout(id) };

// The page's side of its canvas blocks: inserting, waiting for the board,
// the retry, the asset requests of the pictures, and opening.
// `makePreview({container, boardId, imageSource})` draws a board.
export class CanvasBlocks {
  constructor({ bridge, makePreview, clock = realTimers }) {
    this.bridge = bridge;
    this.makePreview = makePreview;
    this.clock = clock;
    this.editor = null;
    // blockId → the board id asked for, while "canvasReady" has not come.
    this.pending = new Map();
    this.timers = new Map();
    this.failed = new Set();
    this.views = new Set();
    this.assets = new Map();
    this.requests = 0;
    this.chrome = 'light';
  }

  attach(editor) {
    this.editor = editor;
  }

  // Inserts a new block at the selection and asks for its board.
  insert() {
    const editor = this.editor;
    if (!editor) return null;
    const blockId = newId();
    editor.chain().insertContent({ type: 'canvas', attrs: { blockId, boardId: null } }).scrollIntoView().run();
    this.request(blockId, newId());
    return blockId;
  }

  request(blockId, boardId) {
    this.pending.set(blockId, boardId);
    this.failed.delete(blockId);
    this.clock.clearTimeout(this.timers.get(blockId));
    this.timers.set(blockId, this.clock.setTimeout(() => this.giveUp(blockId), kCanvasWaitMs));
    this.bridge.post('createCanvas', { blockId, boardId });
    this.refresh(blockId);
  }

  // A block without a board that this page is not waiting for (its page
  // closed before the answer came) waits as long as a new one, then offers
  // the retry.
  watch(blockId) {
    if (!blockId || this.pending.has(blockId) || this.failed.has(blockId) || this.timers.has(blockId)) return;
    this.timers.set(blockId, this.clock.setTimeout(() => this.giveUp(blockId), kCanvasWaitMs));
  }

  giveUp(blockId) {
    this.timers.delete(blockId);
    const block = this.editor ? findBlock(this.editor.state.doc, blockId) : null;
    if (block && block.node.attrs.boardId) return;
    this.failed.add(blockId);
    this.refresh(blockId);
  }

  // The same board again when one was asked for, so a late success and the
  // retry agree.
  retry(blockId) {
    this.request(blockId, this.pending.get(blockId) ?? newId());
  }

  // "canvasReady": the block shows its board.
  ready({ blockId, boardId }) {
    if (typeof blockId !== 'string' || typeof boardId !== 'string' || !this.editor) return false;
    this.clock.clearTimeout(this.timers.get(blockId));
    this.timers.delete(blockId);
    this.pending.delete(blockId);
    this.failed.delete(blockId);
    const block = findBlock(this.editor.state.doc, blockId);
    if (!block || block.node.type.name !== 'canvas' || block.node.attrs.boardId) return false;
    this.editor.view.dispatch(this.editor.state.tr.setNodeAttribute(block.pos, 'boardId', boardId).setMeta('addToHistory', false));
    return true;
  }

  state(node) {
    if (node.attrs.boardId) return 'ready';
    return this.failed.has(node.attrs.blockId) ? 'failed' : 'waiting';
  }

  open(boardId) {
    if (boardId) this.bridge.post('openBoard', { noteId: boardId });
  }

  // A picture of a board: its assets through the host, other images as the
  // board page shows them.
  imageSource(boardId) {
    return (key) => {
      if (!isBoardAsset(key, boardId)) return imageUrl(key);
      return new Promise((resolve) => {
        this.requests += 1;
        const requestId = `asset-${this.requests}`;
        this.assets.set(requestId, resolve);
        this.bridge.post('fetchBoardAsset', { requestId, boardId, src: key });
      });
    };
  }

  // "boardAsset" and "boardAssetFailed".
  asset({ requestId, dataBase64, mime }) {
    const resolve = this.assets.get(requestId);
    if (!resolve) return;
    this.assets.delete(requestId);
    resolve(typeof dataBase64 === 'string' ? pictureUrl(dataBase64, typeof mime === 'string' ? mime : '') : null);
  }

  setChrome(chrome) {
    this.chrome = chrome === 'dark' ? 'dark' : 'light';
    for (const view of this.views) view.setChrome(this.chrome);
  }

  refresh(blockId = null) {
    for (const view of this.views) {
      if (!blockId || view.node.attrs.blockId === blockId) view.render();
    }
  }
}

class CanvasView {
  constructor(node, blocks) {
    this.blocks = blocks;
    this.node = node;
    this.preview = null;
    this.shownBoard = null;
    this.dom = document.createElement('div');
    this.dom.className = 'canvas-block';
    this.dom.dataset.type = 'canvas';
    this.dom.contentEditable = 'false';
    this.picture = document.createElement('div');
    this.picture.className = 'canvas-picture';
    this.note = document.createElement('div');
    this.note.className = 'canvas-state';
    this.dom.append(this.picture, this.note);
    this.dom.addEventListener('mousedown', (event) => {
      if (event.target instanceof Element && event.target.closest('button')) event.preventDefault();
    });
    this.dom.addEventListener('click', (event) => {
      if (event.target instanceof Element && event.target.closest('button')) return;
      this.blocks.open(this.node.attrs.boardId);
    });
    blocks.views.add(this);
    this.render();
  }

  update(node) {
    if (node.type.name !== 'canvas') return false;
    this.node = node;
    this.render();
    return true;
  }

  render() {
    const { boardId, blockId } = this.node.attrs;
    const state = this.blocks.state(this.node);
    this.dom.dataset.state = state;
    if (blockId) this.dom.dataset.blockId = blockId;
    if (boardId) this.dom.dataset.boardId = boardId;
    else delete this.dom.dataset.boardId;
    this.dom.title = state === 'ready' ? t('canvasOpen') : '';
    if (state === 'waiting') this.blocks.watch(blockId);
    this.showBoard(state === 'ready' ? boardId : null);
    this.note.replaceChildren();
    if (state === 'waiting') {
      this.note.append(span('spinner'), span('canvas-label', t('canvasCreating')));
    } else if (state === 'failed') {
      const retry = document.createElement('button');
      retry.type = 'button';
      retry.className = 'canvas-retry';
      retry.textContent = t('canvasRetry');
      retry.addEventListener('click', () => this.blocks.retry(blockId));
      this.note.append(span('canvas-label', t('canvasFailed')), retry);
    }
  }

  showBoard(boardId) {
    if (boardId === this.shownBoard) return;
    this.preview?.destroy();
    this.preview = null;
    this.shownBoard = boardId;
    if (!boardId || !this.blocks.makePreview) return;
    this.preview = this.blocks.makePreview({
      container: this.picture,
      boardId,
      imageSource: this.blocks.imageSource(boardId),
      chrome: this.blocks.chrome,
      onChange: (empty) => this.showEmpty(empty),
    });
  }

  // An empty board says so, instead of a blank box.
  showEmpty(empty) {
    this.dom.classList.toggle('empty', empty);
    if (this.blocks.state(this.node) !== 'ready') return;
    this.note.replaceChildren(...(empty ? [span('canvas-label', t('canvasEmpty'))] : []));
  }

  setChrome(chrome) {
    this.preview?.setChrome(chrome);
  }

  selectNode() {
    this.dom.classList.add('selected');
  }

  deselectNode() {
    this.dom.classList.remove('selected');
  }

  stopEvent(event) {
    return event.type === 'click' || event.type === 'mousedown';
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    this.blocks.views.delete(this);
    this.preview?.destroy();
    this.preview = null;
  }
}

function span(className, text) {
  const node = document.createElement('span');
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

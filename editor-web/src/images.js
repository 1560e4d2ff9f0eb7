// Images by image key, shown through the private scheme. Pasted or dropped
// image files are handed to the host for upload and shown in place until the
// host answers with the key (or the failure).
import { Node, mergeAttributes } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { icons } from './icons.js';
import { t } from './i18n.js';
import { newId } from './ids.js';
import { imageUrl } from './scheme.js';

export const kImageTypes = ['image/png', 'image/jpeg', 'image/gif', 'image/webp'];


// Local previews of files being uploaded, by local id.
const previews = new Map();

export function rememberPreview(localId, url) {
  previews.set(localId, url);
}

function forgetPreview(localId) {
  const url = previews.get(localId);
  if (url && url.startsWith('blob:')) URL.revokeObjectURL(url);
  previews.delete(localId);
}

export function findUpload(doc, localId) {
  let found = null;
  doc.descendants((node, pos) => {
    if (found) return false;
    if (node.type.name === 'image' && node.attrs.localId === localId) {
      found = { node, pos };
      return false;
    }
    return true;
  });
  return found;
}

// The host finished an upload: the image now shows by its key.
export function imageUploaded(editor, localId, key) {
  const upload = findUpload(editor.state.doc, localId);
  forgetPreview(localId);
  if (!upload) return false;
  const tr = editor.state.tr.setNodeMarkup(upload.pos, undefined, { ...upload.node.attrs, key, localId: null, failed: false });
  editor.view.dispatch(tr);
  return true;
}

export function imageFailed(editor, localId) {
  const upload = findUpload(editor.state.doc, localId);
  if (!upload) return false;
  editor.view.dispatch(editor.state.tr.setNodeMarkup(upload.pos, undefined, { ...upload.node.attrs, failed: true }));
  return true;
}

function readBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).replace(/^data:[^,]*,/, ''));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

// Inserts an uploading image for each file and posts "uploadImage" for it.
export async function uploadFiles(editor, files, post, pos = null) {
  const images = [...files].filter((file) => kImageTypes.includes(file.type));
  for (const file of images) {
    const localId = newId();
    rememberPreview(localId, URL.createObjectURL(file));
    const node = editor.schema.nodes.image.create({ localId, alt: file.name || null });
    const tr = pos === null ? editor.state.tr.replaceSelectionWith(node) : editor.state.tr.insert(pos, node);
    editor.view.dispatch(tr.scrollIntoView());
    const dataBase64 = await readBase64(file);
    post('uploadImage', { localId, dataBase64, mime: file.type });
  }
  return images.length > 0;
}

export function rectOf(element) {
  const box = element.getBoundingClientRect();
  return { x: box.left, y: box.top, w: box.width, h: box.height };
}

export const Image = Node.create({
  name: 'image',
  group: 'block',
  atom: true,
  draggable: true,
  selectable: true,

  addOptions() {
    return { onOpen: null };
  },

  addAttributes() {
    return {
      key: { default: null, parseHTML: (el) => el.getAttribute('data-key'), renderHTML: (a) => (a.key ? { 'data-key': a.key } : {}) },
      localId: { default: null, keepOnSplit: false, rendered: false },
      failed: { default: false, rendered: false },
      alt: { default: null, parseHTML: (el) => el.getAttribute('data-alt'), renderHTML: (a) => (a.alt ? { 'data-alt': a.alt } : {}) },
    };
  },

  parseHTML() {
    return [{ tag: 'figure[data-type="image"]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const src = node.attrs.key ? imageUrl(node.attrs.key) : '';
    return ['figure', mergeAttributes(HTMLAttributes, { 'data-type': 'image' }), ['img', { src, alt: node.attrs.alt ?? '' }]];
  },

  addNodeView() {
    return ({ node, editor }) => new ImageView(node, editor, this.options);
  },

  addProseMirrorPlugins() {
    const editor = this.editor;
    const options = this.options;
    return [
      new Plugin({
        key: new PluginKey('imageUpload'),
        props: {
          handlePaste: (_view, event) => {
            const files = event.clipboardData?.files;
            if (!files || files.length === 0 || !options.post) return false;
            if (![...files].some((file) => kImageTypes.includes(file.type))) return false;
            uploadFiles(editor, files, options.post);
            return true;
          },
          handleDrop: (view, event, _slice, moved) => {
            const files = event.dataTransfer?.files;
            if (moved || !files || files.length === 0 || !options.post) return false;
            if (![...files].some((file) => kImageTypes.includes(file.type))) return false;
            const at = view.posAtCoords({ left: event.clientX, top: event.clientY });
            const $pos = at ? view.state.doc.resolve(at.pos) : null;
            const pos = $pos && $pos.depth > 0 ? $pos.after(1) : view.state.doc.content.size;
            uploadFiles(editor, files, options.post, pos);
            event.preventDefault();
            return true;
          },
        },
      }),
    ];
  },
});

class ImageView {
  constructor(node, editor, options) {
    this.editor = editor;
    this.options = options;
    this.dom = document.createElement('figure');
    this.dom.dataset.type = 'image';
    this.dom.contentEditable = 'false';
    this.img = document.createElement('img');
    this.img.draggable = false;
    this.overlay = document.createElement('div');
    this.overlay.className = 'image-state';
    this.dom.append(this.img, this.overlay);
    this.img.addEventListener('click', () => {
      if (this.node.attrs.key) options.onOpen?.(this.node.attrs.key, rectOf(this.img));
    });
    this.update(node);
  }

  update(node) {
    if (node.type.name !== 'image') return false;
    this.node = node;
    const { key, localId, failed, alt, blockId } = node.attrs;
    const src = key ? imageUrl(key) : (localId && previews.get(localId)) || '';
    if (this.img.getAttribute('src') !== src) this.img.src = src;
    this.img.alt = alt ?? '';
    if (blockId) this.dom.dataset.blockId = blockId;
    if (key) this.dom.dataset.key = key;
    else delete this.dom.dataset.key;
    const state = failed ? 'failed' : key ? '' : 'uploading';
    this.dom.dataset.state = state;
    this.overlay.replaceChildren();
    if (state === 'uploading') {
      this.overlay.innerHTML = '<span class="spinner"></span><span></span>';
      this.overlay.lastChild.textContent = t('uploading');
    } else if (state === 'failed') {
      this.overlay.innerHTML = `${icons.alert}<span></span>`;
      this.overlay.lastChild.textContent = t('uploadFailed');
    }
    return true;
  }

  selectNode() {
    this.dom.classList.add('selected');
  }

  deselectNode() {
    this.dom.classList.remove('selected');
  }

  stopEvent(event) {
    return event.type === 'click';
  }

  ignoreMutation() {
    return true;
  }
}

// A voice memo kept in the note: the block a recorded section gets once its
// recording is stored on the service, which plays the recording through the
// private scheme.
import { Node, mergeAttributes } from '@tiptap/core';
import { t, onLocaleChange } from './i18n.js';
import { imageUrl } from './scheme.js';
import { formatElapsed } from './memos.js';

// Where a memo of the section with `blockId` goes: after the section's own
// text (before the next heading, or at the end); or null when that heading
// is not in the document or the memo is already there.
export function memoInsertPos(doc, blockId, audioKey) {
  let heading = null;
  let end = null;
  let present = false;
  doc.forEach((node, offset) => {
    if (node.type.name === 'voiceMemo' && node.attrs.audioKey === audioKey) present = true;
    if (node.type.name !== 'heading') return;
    if (heading && end === null) end = offset;
    if (!heading && node.attrs.blockId === blockId) heading = true;
  });
  if (!heading || present) return null;
  return end ?? doc.content.size;
}

// Adds the memo of a stored recording to its section, once.
export function insertMemo(editor, { blockId, audioKey, durationMs }) {
  if (typeof blockId !== 'string' || typeof audioKey !== 'string' || !audioKey) return false;
  const pos = memoInsertPos(editor.state.doc, blockId, audioKey);
  if (pos === null) return false;
  const node = editor.schema.nodes.voiceMemo.create({ audioKey, durationMs: Math.max(0, Number(durationMs) || 0) });
  editor.view.dispatch(editor.state.tr.insert(pos, node));
  return true;
}

export const VoiceMemo = Node.create({
  name: 'voiceMemo',
  group: 'block',
  atom: true,
  draggable: true,
  selectable: true,

  addAttributes() {
    return {
      audioKey: {
        default: null,
        parseHTML: (el) => el.getAttribute('data-audio-key'),
        renderHTML: (a) => (a.audioKey ? { 'data-audio-key': a.audioKey } : {}),
      },
      durationMs: {
        default: 0,
        parseHTML: (el) => Number(el.getAttribute('data-duration-ms')) || 0,
        renderHTML: (a) => ({ 'data-duration-ms': String(a.durationMs ?? 0) }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="voice-memo"]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['div', mergeAttributes(HTMLAttributes, { 'data-type': 'voice-memo' })];
  },

  addNodeView() {
    return ({ node }) => new VoiceMemoView(node);
  },
});

class VoiceMemoView {
  constructor(node) {
    this.dom = document.createElement('div');
    this.dom.className = 'voice-memo';
    this.dom.dataset.type = 'voice-memo';
    this.dom.contentEditable = 'false';
    this.label = document.createElement('span');
    this.label.className = 'voice-memo-label';
    this.audio = document.createElement('audio');
    this.audio.className = 'voice-memo-audio';
    this.audio.controls = true;
    this.audio.preload = 'none';
    // Only the player: no download or speed menu that would lead nowhere here.
    this.audio.setAttribute('controlslist', 'nodownload noplaybackrate noremoteplayback');
    this.audio.disableRemotePlayback = true;
    this.dom.append(this.label, this.audio);
    this.stopTranslating = onLocaleChange(() => this.render());
    this.update(node);
  }

  update(node) {
    if (node.type.name !== 'voiceMemo') return false;
    this.node = node;
    const src = node.attrs.audioKey ? imageUrl(node.attrs.audioKey) : '';
    if (this.audio.getAttribute('src') !== src) this.audio.setAttribute('src', src);
    this.render();
    return true;
  }

  render() {
    this.label.textContent = t('voiceMemo', { time: formatElapsed(this.node.attrs.durationMs) });
  }

  stopEvent(event) {
    // The player's own clicks and keys stay with it.
    return event.target !== this.dom;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    this.stopTranslating?.();
  }
}

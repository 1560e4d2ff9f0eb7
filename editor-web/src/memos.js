// Voice memos recorded into the page's sections (its headings), and the
// press-and-hold voice that types at the caret. The native side records,
// uploads and recognises; the page asks and shows what it is told.
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { t } from './i18n.js';
import { newBlockId } from './blockids.js';

// Failures after which the recording is still queued on this computer, so
// that "Tentar de novo" can send it again.
const kQueuedErrors = ['upload', 'quota', 'tooLong'];

// "m:ss" of the recorded time.
export function formatElapsed(ms) {
  const seconds = Math.max(0, Math.floor((Number(ms) || 0) / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// The memo of one block after a status from the native side.
export function applyStatus(entry, status, error) {
  const memo = { elapsedMs: 0, level: 0, queued: false, ...(entry ?? {}) };
  switch (status) {
    case 'recording':
      return { ...memo, state: 'recording', elapsedMs: 0, level: 0, queued: false, error: null };
    case 'resumed':
      return { ...memo, state: 'recording', error: null };
    case 'paused':
      return { ...memo, state: 'paused', level: 0, error: null };
    case 'stopped':
      return { ...memo, state: 'uploading', level: 0, queued: true, error: null };
    case 'uploaded':
      return { ...memo, state: 'uploaded', level: 0, queued: false, error: null };
    case 'denied':
      return { ...memo, state: 'denied', level: 0, error: null };
    case 'failed':
      return { ...memo, state: 'failed', level: 0, error: typeof error === 'string' ? error : 'upload' };
    default:
      return entry ?? null;
  }
}

// What the memo bar shows for a memo: its tone (the colour of its mark), its
// label and the buttons offered, in order.
export function barView(memo) {
  if (!memo) return null;
  const time = formatElapsed(memo.elapsedMs);
  switch (memo.state) {
    case 'starting':
      return { tone: 'uploading', label: t('memoStarting'), time: null, meter: false, buttons: ['cancel'] };
    case 'recording':
      return { tone: 'recording', label: t('memoRecording'), time, meter: true, buttons: ['pause', 'stop', 'cancel'] };
    case 'paused':
      return { tone: 'paused', label: t('memoPaused'), time, meter: false, buttons: ['resume', 'stop', 'cancel'] };
    case 'uploading':
      return { tone: 'uploading', label: t('memoUploading'), time, meter: false, buttons: [] };
    case 'uploaded':
      return { tone: 'uploaded', label: t('memoUploaded'), time: null, meter: false, buttons: ['dismiss'] };
    case 'denied':
      return { tone: 'failed', label: t('memoDenied'), time: null, meter: false, buttons: ['dismiss'] };
    case 'failed': {
      const retry = kQueuedErrors.includes(memo.error) || (memo.error === 'busy' && memo.queued);
      const key = `memoError_${memo.error}`;
      const reason = t(key) === key ? t('memoError_upload') : t(key);
      return { tone: 'failed', label: reason, time: null, meter: false, buttons: retry ? ['retry', 'discard'] : ['dismiss'] };
    }
    default:
      return null;
  }
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

const recordKey = new PluginKey('memoRecord');

// The heading the caret is in: its position, its block id (none yet in a
// document only peers have edited) and the position at the end of its text;
// or null.
export function sectionAt(state) {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const node = $from.node(depth);
    if (node.type.name === 'heading') {
      return { pos: $from.before(depth), blockId: node.attrs.blockId ?? null, end: $from.end(depth) };
    }
  }
  return null;
}

export class MemoControls {
  constructor({ editor, bridge, mount = document.body }) {
    this.editor = editor;
    this.bridge = bridge;
    this.memos = new Map();
    // The block the bar shows: the last one the user or a status touched.
    this.shown = null;
    this.enabled = false;
    this.voice = false;
    this.holding = false;

    this.bar = element('div', 'memo-bar');
    this.bar.hidden = true;
    this.mark = element('span', 'memo-mark');
    this.label = element('span', 'memo-label');
    this.time = element('span', 'memo-time');
    this.meter = element('span', 'memo-meter');
    this.meterFill = element('span', 'memo-meter-fill');
    this.meter.append(this.meterFill);
    this.buttons = element('span', 'memo-buttons');
    this.bar.append(this.mark, this.label, this.time, this.meter, this.buttons);
    this.bar.addEventListener('mousedown', (event) => event.preventDefault());

    this.talk = element('button', 'voice-hold');
    this.talk.type = 'button';
    this.talk.hidden = true;
    this.talk.append(element('span', 'voice-hold-dot'));
    this.live = element('div', 'voice-live');
    this.live.hidden = true;
    this.talk.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      this.pressTalk();
    });
    for (const type of ['mouseup', 'mouseleave']) {
      this.talk.addEventListener(type, () => this.releaseTalk());
    }

    mount.append(this.bar, this.live, this.talk);
    this.editor.registerPlugin(this.recordPlugin());
    for (const type of ['focus', 'blur']) {
      this.editor.on(type, () => {
        this.showTalk();
        this.placeRecord();
      });
    }
    this.translate();
  }

  // "init": memos when the native side records them, the hold button when it
  // has a voice.
  configure({ dictation, voice }) {
    this.enabled = Boolean(dictation);
    this.voice = Boolean(voice);
    // The hold button stands at the page's right edge: with a voice, the
    // text keeps clear of its column, whether it shows or not, so that it
    // never covers a word nor makes the text move when it comes.
    this.talk.ownerDocument.documentElement.classList.toggle('voice-hold-room', this.voice);
    this.showTalk();
    this.placeRecord();
  }

  translate() {
    this.talk.title = t('voiceHold');
    this.render();
  }

  // The record button at the end of the heading that holds the caret, while
  // the page has the keyboard, unless that section's memo is under way.
  recordPlugin() {
    return new Plugin({
      key: recordKey,
      props: {
        decorations: (state) => {
          const section = this.enabled && this.editor.isFocused ? sectionAt(state) : null;
          const memo = section ? this.memos.get(section.blockId) : null;
          if (!section || this.isRecording() || memo?.state === 'uploading') return null;
          const widget = Decoration.widget(section.end, () => this.recordButton(section.pos), {
            side: 1,
            key: `memo-record-${section.pos}-${section.blockId}-${t('memoRecord')}`,
            ignoreSelection: true,
            stopEvent: () => true,
          });
          return DecorationSet.create(state.doc, [widget]);
        },
      },
    });
  }

  // One memo records at a time.
  isRecording() {
    return [...this.memos.values()].some((memo) => ['starting', 'recording', 'paused'].includes(memo.state));
  }

  // The section's id, given to it now when it has none yet.
  sectionId(pos) {
    const node = this.editor.state.doc.nodeAt(pos);
    if (!node || node.type.name !== 'heading') return null;
    if (node.attrs.blockId) return node.attrs.blockId;
    const blockId = newBlockId();
    this.editor.view.dispatch(this.editor.state.tr.setNodeAttribute(pos, 'blockId', blockId).setMeta('addToHistory', false));
    return blockId;
  }

  recordButton(pos) {
    const button = element('button', 'memo-record');
    button.type = 'button';
    button.contentEditable = 'false';
    button.title = t('memoRecord');
    button.append(element('span', 'memo-record-dot'));
    button.addEventListener('mousedown', (event) => {
      event.preventDefault();
      event.stopPropagation();
    });
    button.addEventListener('click', (event) => {
      event.preventDefault();
      const blockId = this.sectionId(pos);
      if (blockId) this.send('dictationStart', blockId, { state: 'starting', elapsedMs: 0, level: 0, queued: false, error: null });
    });
    return button;
  }

  // Draws the record button again after what changes it.
  placeRecord() {
    if (!this.editor.isDestroyed) this.editor.view.dispatch(this.editor.state.tr.setMeta(recordKey, true).setMeta('addToHistory', false));
  }

  // A command of the user: the message, and what the page shows meanwhile.
  send(type, blockId, memo, fields = {}) {
    this.bridge.post(type, { blockId, ...fields });
    if (memo === null) {
      this.memos.delete(blockId);
      if (this.shown === blockId) this.shown = null;
    } else if (memo) {
      this.memos.set(blockId, { ...(this.memos.get(blockId) ?? {}), ...memo });
      this.shown = blockId;
    }
    this.render();
    this.placeRecord();
  }

  press(action) {
    const blockId = this.shown;
    const memo = blockId ? this.memos.get(blockId) : null;
    if (!memo) return;
    switch (action) {
      case 'pause': return this.send('dictationPause', blockId);
      case 'resume': return this.send('dictationResume', blockId);
      case 'stop': return this.send('dictationStop', blockId, { state: 'uploading', queued: true, level: 0 });
      case 'cancel': return this.send('dictationCancel', blockId, null);
      case 'retry': return this.send('dictationRetry', blockId, { state: 'uploading', queued: true, error: null });
      case 'discard': return this.send('dictationDiscard', blockId, null);
      case 'dismiss':
        this.memos.delete(blockId);
        this.shown = null;
        this.render();
        this.placeRecord();
        return undefined;
      default: return undefined;
    }
  }

  // "dictationStatus" from the native side.
  status({ blockId, status, error }) {
    if (typeof blockId !== 'string') return;
    const memo = applyStatus(this.memos.get(blockId), status, error);
    if (!memo) return;
    this.memos.set(blockId, memo);
    this.shown = blockId;
    this.render();
    this.placeRecord();
  }

  // "dictationLevel", about fifteen a second while recording.
  level({ blockId, level, elapsedMs }) {
    const memo = this.memos.get(blockId);
    if (!memo || (memo.state !== 'recording' && memo.state !== 'paused')) return;
    memo.level = Math.min(1, Math.max(0, Number(level) || 0));
    memo.elapsedMs = Number(elapsedMs) || 0;
    if (this.shown === blockId) this.renderLevel(memo);
  }

  renderLevel(memo) {
    this.time.textContent = formatElapsed(memo.elapsedMs);
    this.meterFill.style.width = `${Math.round(memo.level * 100)}%`;
  }

  render() {
    const memo = this.shown ? this.memos.get(this.shown) : null;
    const view = barView(memo);
    this.bar.hidden = !view;
    if (!view) return;
    this.bar.dataset.tone = view.tone;
    this.bar.dataset.block = this.shown;
    this.label.textContent = view.label;
    this.time.hidden = view.time === null;
    this.time.textContent = view.time ?? '';
    this.meter.hidden = !view.meter;
    this.meterFill.style.width = `${Math.round((memo.level ?? 0) * 100)}%`;
    this.buttons.replaceChildren(...view.buttons.map((action) => {
      const button = element('button', `memo-button memo-${action}`, t(`memoAction_${action}`));
      button.type = 'button';
      button.addEventListener('click', () => this.press(action));
      return button;
    }));
  }

  // --- The press-and-hold voice ---------------------------------------------

  // The hold button shows while the page has the keyboard (and stays while
  // held).
  showTalk() {
    this.talk.hidden = !this.voice || (!this.editor.isFocused && !this.holding);
  }

  pressTalk() {
    if (this.holding) return;
    this.holding = true;
    this.talk.classList.add('held');
    this.live.textContent = '';
    this.live.hidden = false;
    this.bridge.post('voiceHold', { on: true });
  }

  releaseTalk() {
    if (!this.holding) return;
    this.holding = false;
    this.talk.classList.remove('held');
    this.showTalk();
    this.bridge.post('voiceHold', { on: false });
  }

  // "voiceText": live texts while held, then one final text, inserted at the
  // caret, a space apart from a word it would otherwise join.
  voiceText({ text, final }) {
    const value = typeof text === 'string' ? text : '';
    if (!final) {
      this.live.textContent = value;
      this.live.hidden = !value && !this.holding;
      return;
    }
    this.live.hidden = true;
    this.live.textContent = '';
    if (!value) return;
    const { from } = this.editor.state.selection;
    const before = from > 1 ? this.editor.state.doc.textBetween(from - 1, from, '\n', '\n') : '';
    const spaced = before && !/\s/.test(before) && !/^\s/.test(value) ? ` ${value}` : value;
    this.editor.chain().focus().insertContent(spaced).run();
  }
}

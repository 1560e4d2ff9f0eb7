// The live transcript of a meeting, below the note of that meeting: the
// native side sends every change of the conversation's transcript and, when
// the conversation ends, a message without segments. Read-only; the words
// only ever go into text nodes.
import { t } from './i18n.js';

// How close to the end (in pixels) the reader counts as being there.
const kFollowSlack = 4;

// "[mm:ss]" of a time in milliseconds; minutes are not folded into hours.
export function formatStamp(ms) {
  const total = Math.max(0, Math.trunc(Number(ms) || 0));
  const minutes = Math.trunc(total / 60000);
  const seconds = Math.trunc(total / 1000) % 60;
  return `[${String(minutes).padStart(2, '0')}:${String(seconds).padStart(2, '0')}]`;
}

export function speakerLabel(speaker) {
  if (speaker === 'eu') return t('transcriptMe');
  if (speaker === 'eles') return t('transcriptThem');
  return t('transcriptSpeaker', { label: speaker });
}

// The rows shown for a "liveTranscript" message, or null when it ends the
// transcript (no segments array). Entries that are not whole segments are
// left out.
export function transcriptRows(message) {
  if (!message || !Array.isArray(message.segments)) return null;
  const rows = [];
  for (const segment of message.segments) {
    if (!segment || typeof segment !== 'object') continue;
    const { speaker, startMs, text } = segment;
    if (typeof speaker !== 'string' || typeof text !== 'string' || !Number.isFinite(startMs)) continue;
    rows.push({ speaker: speakerLabel(speaker), stamp: formatStamp(startMs), text: text.trim() });
  }
  return rows;
}

// Whether a scroller shows its end, so that new rows keep it there.
export function atEnd({ scrollTop, scrollHeight, clientHeight }) {
  return scrollHeight - scrollTop - clientHeight <= kFollowSlack;
}

export class LiveTranscriptView {
  constructor({ document: doc = globalThis.document } = {}) {
    this.doc = doc;
    this.dom = doc.createElement('section');
    this.dom.className = 'live-transcript';
    this.dom.hidden = true;
    this.title = doc.createElement('div');
    this.title.className = 'live-transcript-title';
    this.list = doc.createElement('div');
    this.list.className = 'live-transcript-list';
    this.dom.append(this.title, this.list);
    this.rows = null;
    this.translate();
  }

  translate() {
    this.title.textContent = t('transcriptTitle');
    if (this.rows) this.render(this.rows);
  }

  // Applies one "liveTranscript" message.
  show(message) {
    const rows = transcriptRows(message);
    this.rows = rows;
    // While it shows, the note takes only the height of its text, so that
    // the transcript is right under it instead of below the fold.
    this.doc.documentElement.classList.toggle('live-transcript-on', Boolean(rows));
    if (!rows) {
      this.list.replaceChildren();
      this.dom.hidden = true;
      return;
    }
    this.render(rows);
  }

  render(rows) {
    const follow = this.dom.hidden || atEnd(this.list);
    const lines = rows.map((row) => {
      const line = this.doc.createElement('div');
      line.className = 'live-transcript-row';
      const stamp = this.doc.createElement('span');
      stamp.className = 'live-transcript-stamp';
      stamp.textContent = row.stamp;
      const speaker = this.doc.createElement('span');
      speaker.className = 'live-transcript-speaker';
      speaker.textContent = row.speaker;
      const text = this.doc.createElement('span');
      text.className = 'live-transcript-text';
      text.textContent = row.text;
      line.append(speaker, stamp, text);
      return line;
    });
    this.list.replaceChildren(...lines);
    this.dom.hidden = false;
    if (follow) this.list.scrollTop = this.list.scrollHeight;
  }
}

import { test } from 'node:test';
import assert from 'node:assert/strict';
import '../testing/dom.js';
import { setLocale } from '../src/i18n.js';
import { LiveTranscriptView, atEnd, formatStamp, transcriptRows } from '../src/transcript.js';

test('stamps count minutes past the hour and never go negative', () => {
  assert.equal(formatStamp(0), '[00:00]');
  assert.equal(formatStamp(65400), '[01:05]');
  assert.equal(formatStamp(4503000), '[75:03]');
  assert.equal(formatStamp(6000000), '[100:00]');
  assert.equal(formatStamp(-5), '[00:00]');
});

test('rows label the speakers in the page language and skip broken entries', () => {
  setLocale('pt-BR');
  const message = {
    segments: [
      { speaker: 'eu', startMs: 1000, endMs: 2000, text: ' oi ' },
      { speaker: 'eles', startMs: 2000, endMs: 3000, text: 'olá' },
      { speaker: '2', startMs: 3000, endMs: 4000, text: 'outro' },
      { speaker: 'eu', startMs: 'x', text: 'sem tempo' },
      null,
    ],
  };
  assert.deepEqual(transcriptRows(message), [
    { speaker: 'Eu', stamp: '[00:01]', text: 'oi' },
    { speaker: 'Eles', stamp: '[00:02]', text: 'olá' },
    { speaker: 'Falante 2', stamp: '[00:03]', text: 'outro' },
  ]);
  setLocale('en');
  assert.equal(transcriptRows(message)[2].speaker, 'Speaker 2');
  setLocale('pt-BR');
  assert.equal(transcriptRows({}), null);
  assert.deepEqual(transcriptRows({ segments: [] }), []);
});

test('a message without segments ends the transcript', () => {
  const view = new LiveTranscriptView();
  assert.equal(view.dom.hidden, true);
  view.show({ segments: [{ speaker: 'eu', startMs: 0, endMs: 1, text: '<b>não é html</b>' }] });
  assert.equal(view.dom.hidden, false);
  const text = view.dom.querySelector('.live-transcript-text');
  assert.equal(text.textContent, '<b>não é html</b>');
  assert.equal(text.children.length, 0);
  assert.ok(document.documentElement.classList.contains('live-transcript-on'), 'the note makes room for it');
  view.show({ type: 'liveTranscript' });
  assert.equal(view.dom.hidden, true);
  assert.equal(view.list.children.length, 0);
  assert.ok(!document.documentElement.classList.contains('live-transcript-on'));
});

test('new rows keep the list at its end only while the reader is there', () => {
  assert.equal(atEnd({ scrollTop: 96, scrollHeight: 200, clientHeight: 100 }), true);
  assert.equal(atEnd({ scrollTop: 50, scrollHeight: 200, clientHeight: 100 }), false);

  const view = new LiveTranscriptView();
  const list = view.list;
  // Each row is 100 px tall once laid out; the box shows 100 px.
  const replace = list.replaceChildren.bind(list);
  let height = 0;
  list.replaceChildren = (...rows) => {
    replace(...rows);
    height = rows.length * 100;
  };
  Object.defineProperty(list, 'scrollHeight', { get: () => height, configurable: true });
  Object.defineProperty(list, 'clientHeight', { get: () => 100, configurable: true });
  let top = 0;
  Object.defineProperty(list, 'scrollTop', { get: () => top, set: (v) => { top = v; }, configurable: true });
  const seg = (i) => ({ speaker: 'eu', startMs: i * 1000, endMs: i * 1000 + 1, text: `linha ${i}` });

  view.show({ segments: [seg(0)] });
  view.show({ segments: [seg(0), seg(1)] });
  view.show({ segments: [seg(0), seg(1), seg(2)] });
  assert.equal(top, 300);
  // The reader scrolled up: the list stays where they are.
  top = 20;
  view.show({ segments: [seg(0), seg(1), seg(2), seg(3)] });
  assert.equal(top, 20);
});

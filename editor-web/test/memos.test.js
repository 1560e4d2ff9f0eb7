import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeEditor, doc, p, h, select } from '../testing/editor.js';
import { MemoControls, applyStatus, barView, formatElapsed } from '../src/memos.js';
import { findBlock } from '../src/blockids.js';
import { ySyncPluginKey } from '@tiptap/y-tiptap';

class RecordingBridge {
  constructor() {
    this.sent = [];
  }
  post(type, fields = {}) {
    this.sent.push({ type, ...fields });
  }
  last() {
    return this.sent[this.sent.length - 1];
  }
}

function headingId(editor, text) {
  let id = null;
  editor.state.doc.descendants((node) => {
    if (node.type.name === 'heading' && node.textContent === text) id = node.attrs.blockId;
    return !id;
  });
  return id;
}

function setup() {
  const editor = makeEditor(doc(h(1, 'Reunião'), p('notas'), h(2, 'Ideias')));
  const bridge = new RecordingBridge();
  const mount = document.createElement('div');
  document.body.append(mount);
  const memos = new MemoControls({ editor, bridge, mount });
  memos.configure({ dictation: true, voice: true });
  return { editor, bridge, memos, mount };
}

const buttons = (mount) => [...mount.querySelectorAll('.memo-button')].map((b) => b.className.replace('memo-button memo-', ''));

test('elapsed time reads as minutes and two-digit seconds', () => {
  for (const [ms, text] of [[0, '0:00'], [999, '0:00'], [2000, '0:02'], [61500, '1:01'], [5400000, '90:00'], [-5, '0:00']]) {
    assert.equal(formatElapsed(ms), text, String(ms));
  }
});

test('each status leads to what the bar shows and offers', () => {
  const cases = [
    [['recording'], 'recording', ['pause', 'stop', 'cancel']],
    [['recording', 'paused'], 'paused', ['resume', 'stop', 'cancel']],
    [['recording', 'paused', 'resumed'], 'recording', ['pause', 'stop', 'cancel']],
    [['recording', 'stopped'], 'uploading', []],
    [['recording', 'stopped', 'uploaded'], 'uploaded', ['dismiss']],
    [['denied'], 'failed', ['dismiss']],
    [['recording', ['failed', 'quota']], 'failed', ['retry', 'discard']],
    [['recording', ['failed', 'tooLong']], 'failed', ['retry', 'discard']],
    [['recording', ['failed', 'upload']], 'failed', ['retry', 'discard']],
    // A refused start has nothing queued to send again.
    [[['failed', 'busy']], 'failed', ['dismiss']],
    [[['failed', 'noInput']], 'failed', ['dismiss']],
    // The service was busy with a stopped memo: it is queued.
    [['recording', 'stopped', ['failed', 'busy']], 'failed', ['retry', 'discard']],
  ];
  for (const [statuses, tone, offered] of cases) {
    let memo = null;
    for (const status of statuses) {
      const [name, error] = Array.isArray(status) ? status : [status];
      memo = applyStatus(memo, name, error);
    }
    const view = barView(memo);
    assert.equal(view.tone, tone, JSON.stringify(statuses));
    assert.deepEqual(view.buttons, offered, JSON.stringify(statuses));
  }
  assert.equal(applyStatus(null, 'nonsense'), null);
});

test('the record button sits at the end of the heading with the caret and starts that section\'s memo', () => {
  const { editor, bridge, memos, mount } = setup();
  editor.view.dom.focus();
  select(editor, 'notas');
  memos.placeRecord();
  assert.equal(editor.view.dom.querySelector('.memo-record'), null, 'no button in a paragraph');

  select(editor, 'Ideias');
  memos.placeRecord();
  const button = editor.view.dom.querySelector('.memo-record');
  assert.ok(button, 'a button in the heading');
  const ideas = headingId(editor, 'Ideias');
  assert.equal(button.closest('h2')?.getAttribute('data-block-id'), ideas);
  assert.equal(button.dataset.block, undefined);
  button.click();
  assert.deepEqual(bridge.last(), { type: 'dictationStart', blockId: ideas });
  assert.equal(mount.querySelector('.memo-bar').hidden, false);
  assert.deepEqual(buttons(mount), ['cancel']);
  assert.equal(editor.view.dom.querySelector('.memo-record'), null, 'no second start while it starts');
  select(editor, 'Reunião');
  memos.placeRecord();
  assert.equal(editor.view.dom.querySelector('.memo-record'), null, 'nor in another section');
  memos.status({ blockId: ideas, status: 'failed', error: 'busy' });
  assert.ok(editor.view.dom.querySelector('.memo-record'), 'a refused start frees the button');
  editor.destroy();
});

test('statuses and levels drive the bar, and its buttons send the commands of the shown block', () => {
  const { editor, bridge, memos, mount } = setup();
  const block = headingId(editor, 'Reunião');
  const bar = mount.querySelector('.memo-bar');
  memos.status({ blockId: block, status: 'recording' });
  assert.equal(bar.dataset.tone, 'recording');
  memos.level({ blockId: block, level: 0.5, elapsedMs: 2100 });
  assert.equal(mount.querySelector('.memo-time').textContent, '0:02');
  assert.equal(mount.querySelector('.memo-meter-fill').style.width, '50%');

  mount.querySelector('.memo-pause').click();
  assert.deepEqual(bridge.last(), { type: 'dictationPause', blockId: block });
  memos.status({ blockId: block, status: 'paused' });
  mount.querySelector('.memo-stop').click();
  assert.deepEqual(bridge.last(), { type: 'dictationStop', blockId: block });
  assert.equal(bar.dataset.tone, 'uploading');

  memos.status({ blockId: block, status: 'failed', error: 'quota' });
  assert.equal(bar.dataset.tone, 'failed');
  assert.equal(mount.querySelector('.memo-label').textContent, 'Limite de memos atingido');
  mount.querySelector('.memo-retry').click();
  assert.deepEqual(bridge.last(), { type: 'dictationRetry', blockId: block });
  memos.status({ blockId: block, status: 'uploaded' });
  assert.equal(bar.dataset.tone, 'uploaded');
  mount.querySelector('.memo-dismiss').click();
  assert.equal(bar.hidden, true);

  memos.status({ blockId: block, status: 'failed', error: 'upload' });
  mount.querySelector('.memo-discard').click();
  assert.deepEqual(bridge.last(), { type: 'dictationDiscard', blockId: block });
  assert.equal(bar.hidden, true);

  // A cancelled recording leaves nothing behind.
  memos.status({ blockId: block, status: 'recording' });
  mount.querySelector('.memo-cancel').click();
  assert.deepEqual(bridge.last(), { type: 'dictationCancel', blockId: block });
  assert.equal(bar.hidden, true);
  assert.ok(findBlock(editor.state.doc, block));
  editor.destroy();
});

test('holding the voice button sends one press and one release; the final text lands at the caret', () => {
  const { editor, bridge, memos, mount } = setup();
  editor.view.dom.focus();
  const talk = mount.querySelector('.voice-hold');
  select(editor, 'notas');
  editor.commands.setTextSelection(editor.state.selection.to);

  talk.dispatchEvent(new MouseEvent('mousedown', { button: 0, bubbles: true }));
  talk.dispatchEvent(new MouseEvent('mousedown', { button: 0, bubbles: true }));
  memos.voiceText({ text: 'e mais', final: false });
  assert.equal(mount.querySelector('.voice-live').textContent, 'e mais');
  talk.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
  talk.dispatchEvent(new MouseEvent('mouseleave', { bubbles: true }));
  assert.deepEqual(bridge.sent.filter((m) => m.type === 'voiceHold'), [{ type: 'voiceHold', on: true }, { type: 'voiceHold', on: false }]);

  memos.voiceText({ text: 'e mais nada', final: true });
  assert.equal(mount.querySelector('.voice-live').hidden, true);
  assert.equal(editor.state.doc.child(1).textContent, 'notas e mais nada', 'a space apart from the word before');
  memos.voiceText({ text: '', final: true });
  assert.equal(editor.state.doc.child(1).textContent, 'notas e mais nada', 'an empty final adds nothing');
  editor.commands.insertContent(' ');
  memos.voiceText({ text: 'fim', final: true });
  assert.equal(editor.state.doc.child(1).textContent, 'notas e mais nada fim');
  editor.destroy();
});

test('without a voice the hold button stays hidden', () => {
  const { editor, memos, mount } = setup();
  memos.configure({ dictation: true, voice: false });
  editor.view.dom.focus();
  memos.showTalk();
  assert.equal(mount.querySelector('.voice-hold').hidden, true);
  assert.equal(document.documentElement.classList.contains('voice-hold-room'), false, 'the text takes the whole width');
  editor.destroy();
});

test('with a voice the text keeps clear of the hold button, shown or not', () => {
  const { editor, memos } = setup();
  memos.configure({ dictation: true, voice: true });
  assert.equal(document.documentElement.classList.contains('voice-hold-room'), true);
  editor.destroy();
});

test('the hold button shows only while the page has the keyboard', () => {
  const { editor, mount } = setup();
  const talk = mount.querySelector('.voice-hold');
  assert.equal(talk.hidden, true);
  editor.view.dom.focus();
  assert.equal(talk.hidden, false);
  editor.view.dom.blur();
  assert.equal(talk.hidden, true);
  editor.destroy();
});

test('a section that has no id yet gets one when its memo starts', () => {
  const { editor, bridge, memos } = setup();
  const { tr } = editor.state;
  editor.state.doc.descendants((node, pos) => {
    if (node.type.name === 'heading' && node.textContent === 'Ideias') tr.setNodeAttribute(pos, 'blockId', null);
  });
  editor.view.dispatch(tr.setMeta(ySyncPluginKey, {}));
  assert.equal(headingId(editor, 'Ideias'), null);
  editor.view.dom.focus();
  select(editor, 'Ideias');
  memos.placeRecord();
  editor.view.dom.querySelector('.memo-record').click();
  const given = headingId(editor, 'Ideias');
  assert.ok(given);
  assert.deepEqual(bridge.last(), { type: 'dictationStart', blockId: given });
  editor.destroy();
});

test('a stored memo becomes a block at the end of its section, once, and plays its recording', async () => {
  const { insertMemo } = await import('../src/voicememo.js');
  const editor = makeEditor(doc(h(1, 'Reunião'), p('notas'), h(2, 'Ideias'), p('uma'), h(1, 'Depois'), p('fim')));
  const blocks = () => {
    const names = [];
    editor.state.doc.forEach((node) => names.push(node.type.name === 'voiceMemo' ? `memo:${node.attrs.audioKey}:${node.attrs.durationMs}` : node.textContent));
    return names;
  };
  const first = headingId(editor, 'Reunião');
  const second = headingId(editor, 'Ideias');
  assert.ok(insertMemo(editor, { blockId: first, audioKey: 'a/1.m4a', durationMs: 83000 }));
  assert.ok(insertMemo(editor, { blockId: second, audioKey: 'a/2.m4a', durationMs: 1000 }));
  assert.equal(insertMemo(editor, { blockId: first, audioKey: 'a/1.m4a', durationMs: 83000 }), false, 'a replayed status adds nothing');
  assert.equal(insertMemo(editor, { blockId: 'gone', audioKey: 'a/3.m4a' }), false);
  assert.equal(insertMemo(editor, { blockId: first }), false, 'no recording, no memo');
  assert.deepEqual(blocks(), ['Reunião', 'notas', 'memo:a/1.m4a:83000', 'Ideias', 'uma', 'memo:a/2.m4a:1000', 'Depois', 'fim']);
  const player = editor.view.dom.querySelector('.voice-memo audio');
  assert.equal(player?.getAttribute('src'), 'vellumix-editor://img/a/1.m4a');
  assert.match(editor.view.dom.querySelector('.voice-memo-label').textContent, /1:23/);
  editor.destroy();
});

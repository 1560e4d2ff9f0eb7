import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import '../testing/dom.js';
import { parseHighlight, highlightStyle } from '../src/highlight.js';
import { Bridge } from '../src/bridge.js';
import { themeStyle } from '../src/theme.js';
import { localeKeys, setLocale, t } from '../src/i18n.js';
import { Directory } from '../src/directory.js';

test('highlight text forms', () => {
  const cases = [
    ['#ffe680', { kind: 'solid', value: '#FFE680' }],
    ['#FFE680', { kind: 'solid', value: '#FFE680' }],
    ['g:#ffe680', { kind: 'customGradient', value: '#FFE680' }],
    ['g:teal', { kind: 'gradient', value: 'teal' }],
    ['g:Teal', null],
    ['G:teal', null],
    ['ffe680', null],
    ['#FFE68', null],
    ['#FFE6800', null],
    ['#GGGGGG', null],
    ['g:', null],
    ['', null],
    [null, null],
    ['g:toString', null],
  ];
  for (const [text, form] of cases) {
    assert.deepEqual(parseHighlight(text), form, String(text));
    assert.equal(highlightStyle(text) === null, form === null, String(text));
  }
  assert.match(highlightStyle('#FFE680'), /background-color: #FFE680/);
  assert.match(highlightStyle('g:blue'), /linear-gradient\(90deg, #2291D0, #2E50D4\)/);
});

test('the bridge posts flat version-1 envelopes, holding them until the host is attached', () => {
  const bridge = new Bridge();
  const sent = [];
  bridge.post('ready');
  bridge.post('preview', { text: 'a' });
  bridge.attach((message) => sent.push(message));
  bridge.post('taskCounts', { todo: 1, doing: 0, done: 2 });
  assert.deepEqual(sent, [
    { v: 1, type: 'ready' },
    { v: 1, type: 'preview', text: 'a' },
    { v: 1, type: 'taskCounts', todo: 1, doing: 0, done: 2 },
  ]);
});

test('the bridge hands version-1 messages to their handler and ignores the rest', () => {
  const bridge = new Bridge();
  const got = [];
  bridge.on('focus', (message) => got.push(message.type));
  for (const message of [{ v: 1, type: 'focus' }, { v: 2, type: 'focus' }, { type: 'focus' }, { v: 1, type: 'other' }, null, 'focus', { v: '1', type: 'focus' }]) {
    bridge.receive(message);
  }
  assert.deepEqual(got, ['focus']);
});

test('theme: colours, font and size become variables; flags become classes', () => {
  const { vars, classes } = themeStyle({ bg: '#1e1e21', fg: '#FFFFFF', accent: '#7B3FB8', font: 'serif', size: 'L', compactTags: true, hideDone: false, chrome: 'dark', view: 'text', glass: true, hideMarks: true });
  assert.equal(vars['--paper'], '#1E1E21');
  assert.equal(vars['--ink-rgb'], '255, 255, 255');
  assert.match(vars['--font'], /Source Serif 4/);
  assert.equal(vars['--size'], '18px');
  assert.deepEqual(classes, { 'chrome-dark': true, 'chrome-light': false, glass: true, 'compact-tags': true, 'hide-done': false, 'hide-marks': true });
  const fallback = themeStyle({ bg: 'red', font: 'comic', size: 'XXL' });
  assert.equal(fallback.vars['--paper'], '#FFE680');
  assert.match(fallback.vars['--font'], /Inter/);
  assert.equal(fallback.vars['--size'], '16px');
  assert.equal(fallback.classes['chrome-light'], true);
});

test("the host's theme message reaches the page whole: no field falls back", () => {
  // The native side's tests write the same message.
  const { theme: message } = JSON.parse(readFileSync(new URL('../../tests/fixtures/bridge/host-messages.json', import.meta.url)));
  const { theme } = message;
  const { vars, classes } = themeStyle(theme);
  assert.deepEqual([vars['--paper'], vars['--ink'], vars['--accent']], [theme.bg, theme.fg, theme.accent]);
  assert.match(vars['--font'], /JetBrains Mono/);
  assert.equal(vars['--size'], '18px');
  assert.deepEqual(classes, { 'chrome-dark': true, 'chrome-light': false, glass: true, 'compact-tags': false, 'hide-done': true, 'hide-marks': true });
});

test('every text exists in Portuguese and English, and init picks the language', () => {
  assert.deepEqual(localeKeys('en').sort(), localeKeys('pt-BR').sort());
  setLocale('en');
  assert.equal(t('findCount', { n: 2, total: 5 }), '2 of 5');
  setLocale('fr');
  assert.equal(t('findCount', { n: 2, total: 5 }), '2 de 5');
});

test('the pickers find people, notes and projects by words, ignoring case and accents', () => {
  const directory = new Directory();
  directory.set('members', [{ userId: 'u1', name: 'João Silva', email: 'joao@x.com' }, { userId: 'u2', name: 'Ana' }]);
  directory.set('notes', [{ id: 'n1', title: 'Reunião de segunda' }]);
  directory.set('projects', [{ folderId: 'f1', name: 'Reforma' }]);
  assert.deepEqual(directory.search('all', 'reu').map((e) => e.id), ['n1']);
  assert.deepEqual(directory.search('members', 'JOAO').map((e) => e.id), ['u1']);
  assert.deepEqual(directory.search('all', 're').map((e) => e.id), ['n1', 'f1']);
  assert.deepEqual(directory.search('notes', '').map((e) => e.id), ['n1']);
});

// Time per keystroke in a note of 2,000 blocks: the page's editor with all of
// its plugins and reports, against the same schema without them, typed into
// in alternating rounds in the same page. Posts "benchResult" when done.
import { bridge, connectHost } from '../../editor-web/src/bridge.js';
import { EditorPage } from '../../editor-web/src/page.js';
import { createEditor } from '../../editor-web/src/editor.js';
import { previewText, taskCounts } from '../../editor-web/src/preview.js';
import { bigNote } from './big_note.js';

const kBlocks = 2000;
const kRounds = 6;
const kKeysPerRound = 50;

function mount() {
  const element = document.createElement('div');
  element.className = 'bench-mount';
  document.body.append(element);
  return element;
}

function middleOf(editor) {
  let target = null;
  let seen = 0;
  editor.state.doc.forEach((node, offset) => {
    seen += 1;
    if (!target && seen > kBlocks / 2 && node.type.name === 'paragraph') target = offset + node.nodeSize - 1;
  });
  return target;
}

function typeRound(editor, times) {
  for (let i = 0; i < kKeysPerRound; i += 1) {
    const start = performance.now();
    editor.view.dispatch(editor.state.tr.insertText(i % 6 === 5 ? ' ' : 'a'));
    void document.body.offsetHeight;
    times.push(performance.now() - start);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

async function run() {
  const page = new EditorPage({ mount: mount() });
  const ours = page.editor;
  const baseline = createEditor({ element: mount(), plugins: false });
  const note = bigNote(kBlocks);
  ours.commands.setContent(note);
  baseline.commands.setContent(note);
  await pause();
  const timesOurs = [];
  const timesBaseline = [];
  for (const editor of [ours, baseline]) {
    editor.commands.focus(middleOf(editor));
  }
  for (let round = 0; round < kRounds; round += 1) {
    ours.commands.focus();
    typeRound(ours, timesOurs);
    await pause();
    baseline.commands.focus();
    typeRound(baseline, timesBaseline);
    await pause();
  }
  const reportTimes = [];
  for (let i = 0; i < 5; i += 1) {
    const start = performance.now();
    previewText(ours.state.doc);
    taskCounts(ours.state.doc);
    reportTimes.push(performance.now() - start);
  }
  const oursMs = median(timesOurs);
  const baselineMs = median(timesBaseline);
  bridge.post('benchResult', {
    blocks: ours.state.doc.childCount,
    keys: timesOurs.length,
    oursMs,
    baselineMs,
    ratio: oursMs / baselineMs,
    reportMs: median(reportTimes),
  });
}

connectHost(window);
run();

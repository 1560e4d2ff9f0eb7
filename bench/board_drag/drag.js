// Time per step of a drag on a board of 2,000 nodes, against the same drag on
// a board of 20 (the floor), in alternating rounds in the same page: each
// step moves the dragged node, lets the canvas follow (the selection and the
// connectors) and draws. Posts "benchResult" with the median ratio of the
// rounds and its range.
import * as Y from 'yjs';
import { Awareness } from 'y-protocols/awareness';
import { bridge, connectHost } from '../../editor-web/src/bridge.js';
import { BoardModel } from '../../editor-web/src/board/model.js';
import { BoardStage } from '../../editor-web/src/board/stage.js';
import '../../editor-web/src/board/texts.js';

const kRounds = 7;
const kSteps = 40;
const kKinds = ['sticky', 'text', 'link', 'file', 'board'];

function boardOf(count) {
  const mount = document.createElement('div');
  Object.assign(mount.style, { position: 'absolute', left: '0', top: '0', width: '900px', height: '700px' });
  document.body.append(mount);
  const doc = new Y.Doc();
  const model = new BoardModel(doc);
  const ids = [];
  const columns = Math.ceil(Math.sqrt(count));
  for (let i = 0; i < count; i += 1) {
    const kind = kKinds[i % kKinds.length];
    const fields = { x: (i % columns) * 260, y: Math.floor(i / columns) * 200, text: `nota ${i}`, noteId: `n${i}`, url: 'https://exemplo.com.br/', name: `arquivo ${i}.pdf`, size: 1000 * i, boardId: `b${i}` };
    ids.push(model.addNode(kind, fields));
  }
  for (let i = 1; i < count; i += 2) model.connect(ids[i - 1], ids[i]);
  const stage = new BoardStage({
    container: mount,
    model,
    awareness: new Awareness(doc),
    directory: { notes: new Map(), folders: new Map() },
    onOpen: () => {},
    onEditText: () => {},
  });
  stage.render();
  stage.select([ids[0]]);
  return { stage, model, ids, mount };
}

function dragRound(board, times) {
  const group = board.stage.groups.get(board.ids[0]);
  group.fire('dragstart');
  for (let i = 0; i < kSteps; i += 1) {
    const start = performance.now();
    group.x(group.x() + (i < kSteps / 2 ? 3 : -3));
    group.fire('dragmove');
    board.stage.edgeLayer.draw();
    board.stage.nodeLayer.draw();
    times.push(performance.now() - start);
  }
  group.fire('dragend');
  board.stage.render();
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

async function run() {
  const big = boardOf(2000);
  const small = boardOf(20);
  await pause();
  const ratios = [];
  const bigAll = [];
  const smallAll = [];
  for (let round = 0; round < kRounds; round += 1) {
    const bigTimes = [];
    const smallTimes = [];
    dragRound(big, bigTimes);
    await pause();
    dragRound(small, smallTimes);
    await pause();
    ratios.push(median(bigTimes) / median(smallTimes));
    bigAll.push(...bigTimes);
    smallAll.push(...smallTimes);
  }
  bridge.post('benchResult', {
    nodes: big.model.nodes.size,
    floorNodes: small.model.nodes.size,
    rounds: kRounds,
    oursMs: median(bigAll),
    baselineMs: median(smallAll),
    ratio: median(ratios),
    ratioMin: Math.min(...ratios),
    ratioMax: Math.max(...ratios),
  });
}

connectHost(window);
run();

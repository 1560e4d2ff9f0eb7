// Load on the stand-in's note sockets: CLIENTS pages type EDITS keystrokes
// each into one note (in a process of their own), while one more page types
// into another note and a reader there times each of its keystrokes' arrival
// (in this process, so the typists' work never delays the reader). Starts
// its own stand-in as scripts/run does (with a data file). Prints one JSON
// object:
//   {convergeMs}: from the last keystroke until every page holds every one
//   {otherNote: {quietMs, busyMedianMs, busyMaxMs}}: trips on the other note
//     alone before the load (median), and during it (median, largest)
//   {memoryMB: {serviceStart, serviceMax, documentsStart, documentsMax}}
// Usage: node collab-load.mjs SERVICE_BINARY CERT_DIR [CLIENTS] [EDITS] [INTERVAL_MS]
// (with --typists PORT in place of SERVICE_BINARY it is the typists' process)
import { fork, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import * as Y from 'yjs';
import { Connection } from '../src/collab.js';

const typistsRole = process.argv[2] === '--typists';
const [binary, certDir, clientsArg = '20', editsArg = '200', intervalArg = '50'] = process.argv.slice(typistsRole ? 3 : 2);
const kClients = Number(clientsArg);
const kEdits = Number(editsArg);
const kIntervalMs = Number(intervalArg);
const kToken = 'load-token';
const ca = readFileSync(join(certDir, 'ca.crt'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

function startService() {
  const dir = mkdtempSync(join(tmpdir(), 'vx-load-'));
  const seed = join(dir, 'seed.json');
  writeFileSync(seed, JSON.stringify({ users: [{ id: 'u-load', email: 'load@load.localhost', name: 'Carga', token: kToken }] }));
  const child = spawn(binary, ['--port', '0', '--cert-dir', certDir, '--seed', seed, '--data', join(dir, 'data.json')], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /listening on https:\/\/127\.0\.0\.1:(\d+)/.exec(output);
      if (match) resolve({ child, port: Number(match[1]) });
    });
    child.on('exit', () => reject(new Error('the stand-in ended')));
  });
}

function call(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const data = body ? JSON.stringify(body) : null;
    const req = request({ host: 'localhost', port, method, path, ca, headers: { Authorization: `Bearer ${kToken}`, ...(data ? { 'Content-Type': 'application/json' } : {}) } }, (res) => {
      let text = '';
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve(text ? JSON.parse(text) : null));
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

class Socket extends WebSocket {
  constructor(url) {
    super(url, { ca });
  }
}

async function page(port, noteId) {
  const { ticket, wsUrl } = await call(port, 'POST', `/notes/${noteId}/ws-ticket`);
  const doc = new Y.Doc();
  const online = new Promise((resolve) => {
    const connection = new Connection({ doc, wsUrl, ticket, WebSocketImpl: Socket, onStatus: (status) => status === 'online' && resolve(connection) });
    connection.start();
  });
  return { doc, connection: await online };
}

// Each page types into a paragraph of its own, made when it starts.
function ownParagraph(doc) {
  const paragraph = new Y.XmlElement('paragraph');
  paragraph.insert(0, [new Y.XmlText('')]);
  const fragment = doc.getXmlFragment('default');
  fragment.insert(fragment.length, [paragraph]);
  return paragraph.get(0);
}

function typedLength(doc) {
  let length = 0;
  for (const block of doc.getXmlFragment('default').toArray()) {
    const text = block instanceof Y.XmlElement ? block.get(0) : null;
    if (text instanceof Y.XmlText) length += text.length;
  }
  return length;
}

function processMemoryMB(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
  } catch {
    return 0;
  }
}

function childOf(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(' ')[0]);
  } catch {
    return 0;
  }
}

// The typists' process: opens the pages on note "load-a" of the stand-in on
// `port`, tells "ready", types on "go", and tells how long after the last
// keystroke every page held every keystroke.
async function typists(port) {
  const pages = [];
  for (let i = 0; i < kClients; i += 1) pages.push(await page(port, 'load-a'));
  const texts = pages.map(({ doc }) => ownParagraph(doc));
  await sleep(300);
  process.send({ ready: true });
  await new Promise((resolve) => process.once('message', resolve));
  let lastEdit = 0;
  for (let round = 0; round < kEdits; round += 1) {
    texts.forEach((text) => text.insert(text.length, 'a'));
    lastEdit = performance.now();
    await sleep(kIntervalMs);
  }
  const wanted = kClients * kEdits;
  while (pages.some(({ doc }) => typedLength(doc) < wanted)) await sleep(5);
  process.send({ convergeMs: performance.now() - lastEdit });
  for (const { connection } of pages) connection.stop();
}

async function main() {
  const { child, port } = await startService();
  for (const id of ['load-a', 'load-b']) {
    await call(port, 'POST', '/notes', { id, title: '', color: 'yellow', font: 'system', fontSize: 15, translucent: false });
  }
  const writer = await page(port, 'load-b');
  const reader = await page(port, 'load-b');
  const writerText = ownParagraph(writer.doc);
  await sleep(500);

  // One keystroke on the other note, timed until the reader has it.
  const otherTrip = async () => {
    const before = typedLength(reader.doc);
    const start = performance.now();
    writerText.insert(writerText.length, 'b');
    while (typedLength(reader.doc) <= before) await sleep(1);
    return performance.now() - start;
  };
  const quiet = [];
  for (let i = 0; i < 20; i += 1) {
    quiet.push(await otherTrip());
    await sleep(50);
  }

  const typing = fork(new URL(import.meta.url).pathname, ['--typists', String(port), certDir, clientsArg, editsArg, intervalArg]);
  await new Promise((resolve) => typing.once('message', resolve));
  const documents = childOf(child.pid);
  const memory = { serviceStart: processMemoryMB(child.pid), documentsStart: processMemoryMB(documents), serviceMax: 0, documentsMax: 0 };
  const sample = setInterval(() => {
    memory.serviceMax = Math.max(memory.serviceMax, processMemoryMB(child.pid));
    memory.documentsMax = Math.max(memory.documentsMax, processMemoryMB(documents));
  }, 100);
  const finished = new Promise((resolve) => typing.once('message', resolve));
  typing.send({ go: true });
  let done = null;
  finished.then((message) => { done = message; });
  const busy = [];
  while (!done) {
    busy.push(await otherTrip());
    await sleep(200);
  }
  clearInterval(sample);

  const result = {
    clients: kClients,
    edits: kEdits,
    intervalMs: kIntervalMs,
    convergeMs: done.convergeMs,
    otherNote: {
      quietMs: median(quiet),
      busyMedianMs: median(busy),
      busyMaxMs: Math.max(...busy),
      over100Ms: busy.filter((ms) => ms > 100).length,
      trips: busy.length,
    },
    memoryMB: memory,
  };
  process.stdout.write(`${JSON.stringify(result)}\n`);
  for (const { connection } of [writer, reader]) connection.stop();
  child.kill('SIGTERM');
}

(typistsRole ? typists(Number(binary)) : main()).then(
  () => setTimeout(() => process.exit(0), 500),
  (error) => {
    process.stderr.write(`collab-load: ${error.stack}\n`);
    process.exit(1);
  },
);

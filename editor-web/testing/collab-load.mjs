// Load on the stand-in's note sockets: CLIENTS pages type EDITS keystrokes
// each into one note, while one more page types into another note and a
// reader there times each of its keystrokes' arrival. Starts its own stand-in
// as scripts/run does (with a data file). Prints one JSON object:
//   {convergeMs}: from the last keystroke until every page holds every one
//   {otherNote: {quietMs, busyMedianMs, busyMaxMs}}: trips on the other note
//     alone before the load (median), and during it (median, largest)
//   {memoryMB: {serviceStart, serviceMax, documentsStart, documentsMax}}
// Usage: node collab-load.mjs SERVICE_BINARY CERT_DIR [CLIENTS] [EDITS] [INTERVAL_MS]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import * as Y from 'yjs';
import { Connection } from '../src/collab.js';

const [binary, certDir, clientsArg = '20', editsArg = '200', intervalArg = '50'] = process.argv.slice(2);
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

async function main() {
  const { child, port } = await startService();
  for (const id of ['load-a', 'load-b']) {
    await call(port, 'POST', '/notes', { id, title: '', color: 'yellow', font: 'system', fontSize: 15, translucent: false });
  }
  const typists = [];
  for (let i = 0; i < kClients; i += 1) typists.push(await page(port, 'load-a'));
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

  const documents = childOf(child.pid);
  const memory = { serviceStart: processMemoryMB(child.pid), documentsStart: processMemoryMB(documents), serviceMax: 0, documentsMax: 0 };
  const sample = setInterval(() => {
    memory.serviceMax = Math.max(memory.serviceMax, processMemoryMB(child.pid));
    memory.documentsMax = Math.max(memory.documentsMax, processMemoryMB(documents));
  }, 100);

  const texts = typists.map(({ doc }) => ownParagraph(doc));
  await sleep(300);
  let typing = true;
  const busy = [];
  const otherLoop = (async () => {
    while (typing) {
      busy.push(await otherTrip());
      await sleep(200);
    }
  })();
  let lastEdit = 0;
  for (let round = 0; round < kEdits; round += 1) {
    texts.forEach((text) => text.insert(text.length, 'a'));
    lastEdit = performance.now();
    await sleep(kIntervalMs);
  }
  const wanted = kClients * kEdits;
  while (typists.some(({ doc }) => typedLength(doc) < wanted)) await sleep(5);
  const convergeMs = performance.now() - lastEdit;
  typing = false;
  await otherLoop;
  clearInterval(sample);

  const result = {
    clients: kClients,
    edits: kEdits,
    intervalMs: kIntervalMs,
    convergeMs,
    otherNote: { quietMs: median(quiet), busyMedianMs: median(busy), busyMaxMs: Math.max(...busy), trips: busy.length },
    memoryMB: memory,
  };
  process.stdout.write(`${JSON.stringify(result)}\n`);
  for (const { connection } of [...typists, writer, reader]) connection.stop();
  child.kill('SIGTERM');
}

main().then(
  () => setTimeout(() => process.exit(0), 500),
  (error) => {
    process.stderr.write(`collab-load: ${error.stack}\n`);
    process.exit(1);
  },
);

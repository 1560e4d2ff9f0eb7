// The stand-in service's document process: one JSON object per line on
// stdin and stdout, bytes in standard Base64.
//   in:  {"op":"load","note","state"}  {"op":"seed","note","preview"}
//        {"op":"edit","note","from","to","tasks"?}
//        {"op":"forget","note"}
//        {"op":"open","conn","note"}  {"op":"message","conn","data"}  {"op":"close","conn"}
//   out: {"op":"send","conn","data"}  {"op":"changed","note","state","preview"?}
import { createInterface } from 'node:readline';
import { Documents } from './documents.js';

const toBase64 = (bytes) => Buffer.from(bytes).toString('base64');
const fromBase64 = (text) => new Uint8Array(Buffer.from(String(text ?? ''), 'base64'));
const write = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);

const documents = new Documents({
  send: (conn, bytes) => write({ op: 'send', conn, data: toBase64(bytes) }),
  onChange: (note, preview, state) => write({ op: 'changed', note, state: toBase64(state), ...(preview === null ? {} : { preview }) }),
});

const lines = createInterface({ input: process.stdin });
lines.on('line', (line) => {
  let message;
  try {
    message = JSON.parse(line);
  } catch {
    return;
  }
  try {
    switch (message.op) {
      case 'load':
        documents.load(String(message.note), fromBase64(message.state));
        break;
      case 'seed':
        documents.seed(String(message.note), String(message.preview ?? ''));
        break;
      case 'edit':
        documents.edit(String(message.note), String(message.from ?? ''), String(message.to ?? ''), Array.isArray(message.tasks) ? message.tasks : []);
        break;
      case 'forget':
        documents.forget(String(message.note));
        break;
      case 'open':
        documents.open(message.conn, String(message.note));
        break;
      case 'message':
        documents.message(message.conn, fromBase64(message.data));
        break;
      case 'close':
        documents.close(message.conn);
        break;
      default:
        break;
    }
  } catch (error) {
    process.stderr.write(`documents: ${error.message}\n`);
  }
});
lines.on('close', () => {
  documents.destroy();
  process.exit(0);
});

// The stand-in service's document process: one JSON object per line on
// stdin and stdout, bytes in standard Base64.
//   in:  {"op":"load","note","state","updates"?:[...]}  {"op":"seed","note","preview"}
//        {"op":"edit","note","from","to","tasks"?}
//        {"op":"forget","note"}
//        {"op":"open","conn","note","user"?}  {"op":"message","conn","data","seq"}  {"op":"close","conn"}
//   out: {"op":"send","conn","data"}
//        {"op":"changed","note","preview"?,"update"|"state"?,"blocks"?}: store the
//        update after what is stored, or the state in its place; `blocks` the
//        document's block id of each preview line (null where a block has
//        none) when they changed. A loaded document that has ids tells them
//        at once, with nothing to store.
// A note's updates reach its other connections at once; its preview and the
// change to store follow once its updates pause for kQuietMs, and at the
// latest kMaxDelayMs after the first. When its input ends, the process tells
// every change still waiting before it ends.
//        {"op":"refuse","conn","seq","code","reason"}: close that connection
//        {"op":"took","seq","relay"}: message `seq` was taken; with relay, the
//        service hands its bytes to the note's other connections
// A line longer than kMaxLine is dropped whole (one line on stderr) and the
// process goes on with the next.
import { Documents } from './documents.js';
import { LineReader } from './lines.js';

// Documents and their updates are kilobytes; a note socket's message is at
// most 4 MiB (the service closes a socket that sends more), 5.4 MiB in Base64.
export const kMaxLine = 64 * 1024 * 1024;

const toBase64 = (bytes) => Buffer.from(bytes).toString('base64');
const fromBase64 = (text) => new Uint8Array(Buffer.from(String(text ?? ''), 'base64'));
const write = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);

export const kQuietMs = 300;
export const kMaxDelayMs = 2000;

const documents = new Documents({
  send: (conn, bytes) => write({ op: 'send', conn, data: toBase64(bytes) }),
  onChange: (note, preview, change, blocks) => write({
    op: 'changed',
    note,
    ...(change === null ? {} : change.state ? { state: toBase64(change.state) } : { update: toBase64(change.update) }),
    ...(preview === null ? {} : { preview }),
    ...(blocks === null ? {} : { blocks }),
  }),
  coalesce: { quietMs: kQuietMs, maxDelayMs: kMaxDelayMs, setTimer: setTimeout, clearTimer: clearTimeout },
  hostRelays: true,
});

// The user a connection signed in as: {name, color}, both strings.
function userOf(user) {
  return user && typeof user.name === 'string' && typeof user.color === 'string' ? { name: user.name, color: user.color } : null;
}

const lines = new LineReader(process.stdin, kMaxLine, () => process.stderr.write('documents: a line longer than the limit was dropped\n'));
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
        documents.load(String(message.note), fromBase64(message.state), Array.isArray(message.updates) ? message.updates.map(fromBase64) : []);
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
        documents.open(message.conn, String(message.note), userOf(message.user));
        break;
      case 'message': {
        const outcome = documents.message(message.conn, fromBase64(message.data));
        if (outcome && outcome.code) {
          documents.close(message.conn);
          write({ op: 'refuse', conn: message.conn, seq: message.seq, ...outcome });
        } else {
          write({ op: 'took', seq: message.seq, relay: Boolean(outcome && outcome.relay) });
        }
        break;
      }
      case 'close':
        documents.close(message.conn);
        break;
      default:
        break;
    }
  } catch (error) {
    process.stderr.write(`documents: ${error.message}\n`);
    // The service keeps a message's bytes until it hears of it.
    if (message.op === 'message') write({ op: 'took', seq: message.seq, relay: false });
  }
});
lines.on('close', () => {
  documents.flush();
  documents.destroy();
  // Ends once what was written has gone out.
  process.stdout.write('', () => process.exit(0));
});

// Lines of a stream, each at most `limit` characters: a longer line is
// dropped whole (`onTooLong` is told) and reading goes on after its end, so
// one oversized line cannot exhaust the process.
import { EventEmitter } from 'node:events';
import { StringDecoder } from 'node:string_decoder';

export class LineReader extends EventEmitter {
  constructor(input, limit, onTooLong = () => {}) {
    super();
    this.limit = limit;
    this.onTooLong = onTooLong;
    this.parts = [];
    this.length = 0;
    this.skipping = false;
    const decoder = new StringDecoder('utf8');
    input.on('data', (chunk) => this.take(decoder.write(chunk)));
    input.on('end', () => {
      this.take(decoder.end());
      if (this.length && !this.skipping) this.emit('line', this.parts.join(''));
      this.emit('close');
    });
  }

  take(text) {
    let start = 0;
    for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
      this.append(text.slice(start, end));
      if (!this.skipping) this.emit('line', this.parts.join(''));
      this.parts = [];
      this.length = 0;
      this.skipping = false;
      start = end + 1;
    }
    this.append(text.slice(start));
  }

  append(piece) {
    if (this.skipping || !piece) return;
    if (this.length + piece.length > this.limit) {
      this.skipping = true;
      this.parts = [];
      this.length = 0;
      this.onTooLong();
      return;
    }
    this.parts.push(piece);
    this.length += piece.length;
  }
}

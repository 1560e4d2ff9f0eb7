import { test } from 'node:test';
import assert from 'node:assert/strict';
import { window } from '../testing/dom.js';
import { installCanvas2d } from '../testing/canvas2d.js';
import { CanvasBlocks } from '../src/canvas.js';
import { BoardStage } from '../src/board/stage.js';
import { host } from '../src/board/host.js';
import { faviconUrl, previewUrl } from '../src/links.js';
import { imageUrl } from '../src/scheme.js';

installCanvas2d(window);
const kBoard = '0b0a4d1e-2c3f-4a5b-8c9d-0e1f2a3b4c5d';

// What the application reads from an address: the host, the decoded path
// segments, and nothing cut off as a query or a fragment.
function read(address) {
  const url = new URL(address);
  assert.equal(url.protocol, 'vellumix-editor:', address);
  assert.equal(url.hash, '', address);
  return { host: url.host, segments: url.pathname.split('/').slice(1).map(decodeURIComponent), search: url.search };
}

class SilentImage {
  constructor() {
    this.src = '';
  }
}

// Every place the page shows an image by key.
const imageAddresses = {
  images: (key) => imageUrl(key),
  canvas: (key) => CanvasBlocks.prototype.imageSource.call({}, kBoard)(key),
  board: (key) => {
    const saved = globalThis.Image;
    globalThis.Image = SilentImage;
    try {
      return BoardStage.prototype.image.call({ images: new Map(), imageSource: null, nodeLayer: { batchDraw() {} } }, key).src;
    } finally {
      globalThis.Image = saved;
    }
  },
};

test('an image key reaches the application whole from every place that shows it', () => {
  const keys = ['u/ana/plain.png', 'u/ana/a?b.png', 'u/ana/a#b.png', 'u/ana/100%.png', 'u/ana/um dois.png', 'u/ana/çã.png'];
  for (const [place, address] of Object.entries(imageAddresses)) {
    for (const key of keys) {
      const url = read(address(key));
      assert.deepEqual([url.host, url.segments.join('/'), url.search], ['img', key, ''], `${place}: ${key}`);
    }
  }
});

test('link previews, site icons and the board\'s reads carry their pieces whole', async () => {
  const href = 'https://exemplo.pt/a b/c?d=1&e=%41#f';
  assert.deepEqual(read(previewUrl(href)), { host: 'linkpreview', segments: [href], search: '' });
  assert.deepEqual(read(previewUrl(href, true)), { host: 'linkimage', segments: [href], search: '' });
  assert.deepEqual(read(faviconUrl('https://Exemplo.PT/x')), { host: 'favicon', segments: ['exemplo.pt'], search: '' });
  assert.equal(faviconUrl('mailto:a@b.pt'), null);

  const opened = [];
  const saved = globalThis.XMLHttpRequest;
  globalThis.XMLHttpRequest = class {
    open(method, url) {
      opened.push(url);
    }
    send() {
      this.status = 200;
      this.responseText = '{}';
      this.onload();
    }
  };
  try {
    await host.ticket('a/b?c#d');
    await host.notes(['n1', 'y&z#w', 'ü']);
    await host.folders();
  } finally {
    globalThis.XMLHttpRequest = saved;
  }
  assert.deepEqual(read(opened[0]), { host: 'ticket', segments: ['a/b?c#d'], search: '' });
  const notes = new URL(opened[1]);
  assert.equal(notes.host, 'notes');
  assert.equal(notes.pathname, '');
  assert.deepEqual(notes.searchParams.get('ids').split(','), ['n1', 'y&z#w', 'ü']);
  assert.deepEqual(read(opened[2]), { host: 'folders', segments: [], search: '' });
});

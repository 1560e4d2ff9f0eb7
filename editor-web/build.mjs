// Bundles the pages into one directory: the editor (index.html, editor.js,
// editor-style.css), the board (board.html, board.js, board-style.css) and
// the fonts they use. Usage: node build.mjs OUT_DIR [--bench [NAME]]
// With --bench it builds a benchmark's page instead: NAME is its directory
// under bench/ (editor_page, the keystroke benchmark, when absent).
import * as esbuild from 'esbuild';
import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
const bench = process.argv[3] === '--bench';
// Each benchmark page: its directory under bench/ and its script there.
const benchEntries = { editor_page: 'keystroke.js', collab_trip: 'trip.js', board_drag: 'drag.js' };
const benchName = process.argv[4] ?? 'editor_page';
if (!out || (bench && !benchEntries[benchName])) {
  console.error('usage: node build.mjs OUT_DIR [--bench [editor_page|collab_trip|board_drag]]');
  process.exit(2);
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const common = {
  bundle: true,
  minify: true,
  target: ['chrome102'],
  legalComments: 'none',
  logLevel: 'warning',
  loader: { '.woff2': 'file', '.woff': 'file', '.svg': 'text' },
  assetNames: 'fonts/[name]-[hash]',
  nodePaths: [join(here, 'node_modules')],
};
const benchDir = join(here, '../bench', benchName);

await esbuild.build({
  ...common,
  entryPoints: bench
    ? { bench: join(benchDir, benchEntries[benchName]), 'editor-style': join(here, 'src/style.css') }
    : {
        editor: join(here, 'src/main.js'),
        'editor-style': join(here, 'src/style.css'),
        board: join(here, 'src/board/main.js'),
        'board-style': join(here, 'src/board/style.css'),
      },
  outdir: out,
  format: 'iife',
});
// Every benchmark page is the same shell around its own script.
cpSync(bench ? join(here, '../bench/editor_page/bench.html') : join(here, 'src/index.html'), join(out, 'index.html'));
if (!bench) cpSync(join(here, 'src/board/board.html'), join(out, 'board.html'));

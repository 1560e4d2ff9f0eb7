// Bundles the page into one directory: index.html, editor.js, editor.css and
// the fonts they use. Usage: node build.mjs OUT_DIR
import * as esbuild from 'esbuild';
import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node build.mjs OUT_DIR');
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
};

await esbuild.build({
  ...common,
  entryPoints: { editor: join(here, 'src/main.js'), 'editor-style': join(here, 'src/style.css') },
  outdir: out,
  format: 'iife',
});
cpSync(join(here, 'src/index.html'), join(out, 'index.html'));

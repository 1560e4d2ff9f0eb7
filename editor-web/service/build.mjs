// Bundles the document process into one script for node. Usage:
// node service/build.mjs OUT_FILE
import * as esbuild from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node service/build.mjs OUT_FILE');
  process.exit(2);
}

await esbuild.build({
  entryPoints: [join(here, 'main.js')],
  outfile: out,
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: ['node18'],
  legalComments: 'none',
  logLevel: 'warning',
  nodePaths: [join(here, '../node_modules')],
});

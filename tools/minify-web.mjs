// Minifies the page's scripts with terser, at the version tests/web/package-lock.json pins:
//   node minify-web.mjs IN OUT     IN minified into OUT (IN may be OUT)
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { minify } = await import(path.join(here, '../tests/web/node_modules/terser/main.js'));
const [from, to] = process.argv.slice(2);
const out = await minify(readFileSync(from, 'utf8'), {
  ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false },
});
writeFileSync(to, out.code);

// Minifies the page's scripts with terser, at the version tests/web/package-lock.json pins, and
// its style sheet by taking out the comments and the spaces around its punctuation:
//   node minify-web.mjs IN OUT     IN minified into OUT (IN may be OUT)
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { minify } = await import(path.join(here, '../tests/web/node_modules/terser/main.js'));
const [from, to] = process.argv.slice(2);
const text = readFileSync(from, 'utf8');
if (from.endsWith('.css')) {
  writeFileSync(to, text.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/ ?([{};,>]) ?/g, '$1').replace(/: /g, ':').replace(/;}/g, '}').trim());
} else {
  const out = await minify(text, {
    ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false },
  });
  writeFileSync(to, out.code);
}

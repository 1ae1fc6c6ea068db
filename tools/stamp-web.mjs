// Names a build of the page: a hash of its files, written into index.html (the address of
// every file it loads, ?v=BUILD) and into the service worker, which keeps the files under it.
//   node stamp-web.mjs SITE INDEX_HTML SW_JS     from the page's sources index.html and sw.js
// A page of one build then asks only for that build's files, wherever they are kept.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [site, indexHtml, swJs] = process.argv.slice(2);
const hash = createHash('sha256');
const walk = (dir) => readdirSync(dir).sort().flatMap((name) => {
  const file = path.join(dir, name);
  return statSync(file).isDirectory() ? walk(file) : [file];
});
for (const file of walk(site)) {
  const name = path.relative(site, file);
  if (name === 'index.html' || name === 'sw.js') continue;
  hash.update(name).update('\0').update(readFileSync(file));
}
const index = readFileSync(indexHtml, 'utf8');
const worker = readFileSync(swJs, 'utf8');
hash.update(index).update(worker);
const build = hash.digest('hex').slice(0, 12);
writeFileSync(path.join(site, 'index.html'),
  index.replace(/(href|src)="(page\.css|page\.js|manifest\.webmanifest)"/g, `$1="$2?v=${build}"`));
writeFileSync(path.join(site, 'sw.js'), worker.replace("'BUILD'", `'${build}'`));
console.log(`the page's build ${build}`);

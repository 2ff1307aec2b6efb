// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What a browser takes to write a file into a page's private file system,
// as the page's worker writes its capture and its copy to send: a worker
// writes SIZE_MIB MiB through a sync access handle, in pieces of 1, 4 and
// 16 MiB, each way ROUNDS times, the browser's profile on tmpfs as in
// bench/browser.mjs (TROVIK_BENCH_STORE=disk: on the disk). Prints seconds
// a GiB, median and range. It tells how large the page's chunk buffers
// need to be before a write's own cost no longer shows.
//
//   node bench/browser_store.mjs [SIZE_MIB [ROUNDS [BROWSER...]]]
//     defaults: 1024 MiB, 5 rounds, chromium and firefox
import fs from 'node:fs';
import path from 'node:path';
import { browserNames, launch, servePage, temporaryDirectory } from '../web/test/harness.mjs';

const [size = '1024', rounds = '5', ...chosen] = process.argv.slice(2);
const browsers = chosen.length > 0 ? chosen : browserNames;
const MiB = 1024 * 1024;
const pieces = [1, 4, 16];

const shm = fs.mkdtempSync('/dev/shm/trovik-store-bench-');
process.on('exit', () => fs.rmSync(shm, { recursive: true, force: true }));

// The worker writes the same piece again and again, so that nothing but
// the write is timed, then removes its file.
const writer = `self.onmessage = async ({ data: { piece, total } }) => {
  const directory = await navigator.storage.getDirectory();
  const name = 'store-bench-' + Math.random().toString(36).slice(2);
  const handle = await directory.getFileHandle(name, { create: true });
  const access = await handle.createSyncAccessHandle();
  const bytes = new Uint8Array(piece).fill(0x5a);
  const start = performance.now();
  let at = 0;
  while (at < total) at += access.write(bytes.subarray(0, Math.min(piece, total - at)), { at });
  access.close();
  const seconds = (performance.now() - start) / 1000;
  await directory.removeEntry(name);
  self.postMessage(seconds);
};`;
const page = path.join(shm, 'store.html');
fs.writeFileSync(page, `<!doctype html><meta charset="utf-8"><script>
window.store = (piece, total) => new Promise((resolve) => {
  const worker = new Worker(URL.createObjectURL(new Blob([${JSON.stringify(writer)}])));
  worker.onmessage = ({ data }) => { worker.terminate(); resolve(data); };
  worker.postMessage({ piece, total });
});
</script>`);
const server = await servePage({ 'store.html': page });
const url = server.url.replace('convert.html', 'store.html');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const total = Number(size) * MiB;
const perGiB = (seconds) => (seconds * 1024 * MiB) / total;

for (const browserName of browsers) {
  const profile = process.env.TROVIK_BENCH_STORE === 'disk' ? undefined : fs.mkdtempSync(path.join(shm, 'profile-'));
  const browser = await launch(browserName, temporaryDirectory('store-bench-downloads'), undefined, profile);
  const tab = await browser.newPage();
  await tab.goto(url);
  const times = pieces.map(() => []);
  await tab.evaluate((piece, bytes) => window.store(piece, bytes), 4 * MiB, total);  // a warm-up, not counted
  for (let round = 0; round < Number(rounds); round += 1) {
    const order = round % 2 ? [...pieces.keys()].reverse() : [...pieces.keys()];
    for (const i of order) {
      times[i].push(perGiB(await tab.evaluate((piece, bytes) => window.store(piece, bytes), pieces[i] * MiB, total)));
    }
  }
  await browser.close();
  console.log(`\n${browserName}, ${size} MiB, ${rounds} rounds`);
  console.log('| pieces of | s a GiB, median (range) |');
  console.log('|---|---|');
  for (const [i, piece] of pieces.entries()) {
    const t = times[i];
    console.log(`| ${piece} MiB | ${median(t).toFixed(2)} (${Math.min(...t).toFixed(2)}-${Math.max(...t).toFixed(2)}) |`);
  }
}
await server.close();

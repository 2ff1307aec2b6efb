// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Times the page converting a generated capture in headless browsers, beside
// two anchors measured in the same rounds:
//   - the browser's floor: a worker that reads every byte of the same File
//     and hands it back to the page, which builds a Blob of it, converting
//     nothing, in each way a browser offers (slices of 256 KiB to 16 MiB,
//     read asynchronously or with FileReaderSync, and File.stream()); the
//     floor is the fastest of them by median, whatever the page itself uses;
//   - native trovik on the same file;
// and, run under xvfb-run, the page opened from disk in Chromium writing the
// capture's copy to send into a file picked in its save dialog, the first
// file it saves there (offered past the page's 256 MiB memory budget, so
// for SIZE_MIB above it; the exact capture, in a second pass, is the
// second, and takes its path through the same writer) (answered by xdotool, the
// time taken from the conversion's start, not the dialog's, the file on the
// disk, as Chromium lets no page write under /dev), with Chromium then run
// with windows for every command; beside it its own floor, a page opened
// from disk that only copies the dump into a picked file (16 MiB slices
// through createWritable, then close()), timed from the dialog's answer.
//
//   node bench/browser.mjs [SIZE_MIB [ROUNDS [BROWSER...]]]
//     defaults: 256 MiB, 7 rounds, chromium and firefox
//
// With TROVIK_PAGE_BEFORE naming another build of the page, that page is
// timed beside this one in the same rounds, so that a change (the report
// and the copy to send, which ride on the same pass) is measured against
// what it changes; TROVIK_BENCH_ONLY=pages then times just the two.
// TROVIK_BENCH_DUMP=traffic times a dump of IPv4 traffic
// (make_dump traffic), whose copy to send keeps only its headers, and
// TROVIK_BENCH_DUMP=quiet the busy line with nothing the copy changes
// (make_dump quiet), whose copy is the capture, rather than the busy line
// of every sort of PPP (make_dump bench), whose copy is nearly as large as
// the capture and differs from it every 100 KiB or so.
//
// Needs the tool in ./build (or $TROVIK_BUILD), the page in
// ./build-web/convert.html (or $TROVIK_PAGE), and the page's npm packages
// (npm ci in web/). Both pages are served from 127.0.0.1, where browsers
// give the page a private file system to build the capture file in. The
// input lies on tmpfs, and so does the browser's profile, which holds that
// file system, as the command line's benchmark writes its outputs there:
// the 2-core machine's disk takes several times longer a GiB than tmpfs
// from about 1 GiB written on, and more the more was written just before,
// so that on the disk every file the page writes is timed at the disk's
// mercy (TROVIK_BENCH_STORE=disk keeps the profile there, in the system's
// temporary folder, to see it). A run is timed in the page,
// from the file input's change event to the moment the download link (or
// the floor's Blob) is ready. Each round runs every command once, in an
// order that reverses from one round to the next; ratios are taken within
// a round, and their median and range printed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  answerSaveDialog, browserNames, choose, fileUrl, generateDump, launch, launchWindowed, servePage,
  temporaryDirectory, trovik, trovikShare,
} from '../web/test/harness.mjs';

const [size = '256', rounds = '7', ...chosen] = process.argv.slice(2);
const browsers = chosen.length > 0 ? chosen : browserNames;
const KiB = 1024;
const floorWays = [
  ...[256 * KiB, KiB * KiB, 4 * KiB * KiB, 16 * KiB * KiB].flatMap((slice) => [
    { name: `slices of ${slice / KiB} KiB, async`, how: 'async', slice },
    { name: `slices of ${slice / KiB} KiB, FileReaderSync`, how: 'sync', slice },
  ]),
  { name: 'File.stream()', how: 'stream', slice: 0 },
];

const shm = fs.mkdtempSync('/dev/shm/trovik-browser-bench-');
process.on('exit', () => fs.rmSync(shm, { recursive: true, force: true }));
const dump = path.join(shm, 'in.avm');
console.log(`generating ${size} MiB ...`);
generateDump(Number(size), 1, dump, process.env.TROVIK_BENCH_DUMP ?? 'bench');
const reference = path.join(shm, 'native.pcap');

function nativeSeconds() {
  const start = process.hrtime.bigint();
  execFileSync(trovik, [dump, reference], { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e9;
}
nativeSeconds();
// The copy to send, which the picked file is checked against.
const copyReference = path.join(shm, 'share.pcap');
execFileSync(trovikShare, [dump, copyReference], { stdio: 'ignore' });

// The floor's page: its worker reads the File the chosen way and posts each
// piece to the page, which keeps the pieces and builds one Blob of them.
const floorPage = path.join(shm, 'floor.html');
fs.writeFileSync(floorPage, `<!doctype html><meta charset="utf-8"><input type="file" id="files">
<script type="text/plain" id="worker">
self.onmessage = async ({ data: { file, how, slice } }) => {
  if (how === 'stream') {
    const reader = file.stream().getReader();
    for (let r = await reader.read(); !r.done; r = await reader.read()) {
      self.postMessage(r.value, [r.value.buffer]);
    }
  } else {
    const sync = new FileReaderSync();
    for (let at = 0; at < file.size; at += slice) {
      const part = file.slice(at, at + slice);
      const buffer = how === 'sync' ? sync.readAsArrayBuffer(part) : await part.arrayBuffer();
      self.postMessage(buffer, [buffer]);
    }
  }
  self.postMessage(null);
};
</script>
<script>
const url = URL.createObjectURL(new Blob([document.getElementById('worker').textContent]));
window.floor = (how, slice) => new Promise((resolve) => {
  document.getElementById('files').addEventListener('change', (event) => {
    const start = performance.now();
    const worker = new Worker(url);
    const pieces = [];
    worker.onmessage = ({ data }) => {
      if (data !== null) return pieces.push(data);
      const blob = new Blob(pieces);
      worker.terminate();
      resolve({ seconds: (performance.now() - start) / 1000, size: blob.size });
    };
    worker.postMessage({ file: event.target.files[0], how, slice });
  }, { once: true });
});
</script>`);

const before = process.env.TROVIK_PAGE_BEFORE;
// With a page to compare, TROVIK_BENCH_ONLY=pages times just the two (no
// floors, no native trovik, no picked file), for a change's cost alone in a
// shorter run.
const pagesOnly = Boolean(before) && process.env.TROVIK_BENCH_ONLY === 'pages';
const server = await servePage({ 'floor.html': floorPage, ...(before ? { 'before.html': before } : {}) });
const floorUrl = server.url.replace('convert.html', 'floor.html');
const beforeUrl = server.url.replace('convert.html', 'before.html');

async function pageSeconds(browser, url = server.url) {
  const page = await browser.newPage();
  await page.goto(url);
  const timing = page.evaluate(() => new Promise((resolve) => {
    let start;
    document.getElementById('files').addEventListener('change', () => {
      start = performance.now();
    }, { capture: true, once: true });
    new MutationObserver((changes, observer) => {
      const link = document.querySelector('.conversion .result:not([hidden]) .download');
      if (link) {
        observer.disconnect();
        resolve({ seconds: (performance.now() - start) / 1000, state: link.closest('.conversion').className });
      }
    }).observe(document.getElementById('conversions'), { subtree: true, attributes: true, childList: true });
  }));
  await choose(page, dump);
  const { seconds, state } = await timing;
  if (state !== 'conversion done') throw new Error(`the page's conversion ended as ${state}`);
  await page.close();
  return seconds;
}

// The page opened from disk, its copy to send saved into a file picked in
// the dialog; timed from the moment the conversion starts.
// Chromium lets no page write under /dev, so the picked files go to disk.
const pickedDir = temporaryDirectory('bench-picked');
let picked = 0;
async function pickedSeconds(browser) {
  picked += 1;
  const target = path.join(pickedDir, `picked-${picked}.pcap`);
  const page = await browser.newPage();
  await page.goto(fileUrl());
  await choose(page, dump);
  await page.waitForSelector('.conversion .save:not([hidden])');
  const timing = page.evaluate(() => new Promise((resolve) => {
    const element = document.querySelector('.conversion');
    let start;
    new MutationObserver((changes, observer) => {
      if (!start && element.classList.contains('converting')) start = performance.now();
      if (start && !element.classList.contains('converting')) {
        observer.disconnect();
        resolve({ seconds: (performance.now() - start) / 1000, state: element.className });
      }
    }).observe(element, { attributes: true });
  }));
  await page.click('.conversion .save');
  await answerSaveDialog(target);
  const { seconds, state } = await timing;
  if (state !== 'conversion done') throw new Error(`the picked-file conversion ended as ${state}`);
  if (fs.statSync(target).size !== fs.statSync(copyReference).size) throw new Error('the picked file is not whole');
  fs.rmSync(target);
  await page.close();
  return seconds;
}

// The picked file's floor: what Chromium takes to write the dump's bytes
// into a file the user picked, converting nothing.
const pickedFloorPage = path.join(pickedDir, 'picked-floor.html');
fs.writeFileSync(pickedFloorPage, `<!doctype html><meta charset="utf-8">
<input type="file" id="files"><button id="save">Save</button>
<script>
document.getElementById('save').addEventListener('click', async () => {
  const file = document.getElementById('files').files[0];
  const handle = await showSaveFilePicker({ suggestedName: 'floor.pcap' });
  const start = performance.now();
  const writable = await handle.createWritable();
  for (let offset = 0; offset < file.size; offset += ${16 * KiB * KiB}) {
    await writable.write(await file.slice(offset, offset + ${16 * KiB * KiB}).arrayBuffer());
  }
  await writable.close();
  window.seconds = (performance.now() - start) / 1000;
});
</script>`);
async function pickedFloorSeconds(browser) {
  picked += 1;
  const target = path.join(pickedDir, `picked-${picked}.pcap`);
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pickedFloorPage).href);
  await choose(page, dump);
  await page.click('#save');
  await answerSaveDialog(target);
  const seconds = await (await page.waitForFunction(() => window.seconds, { timeout: 0 })).jsonValue();
  if (fs.statSync(target).size !== fs.statSync(dump).size) throw new Error('the floor\'s picked file is not whole');
  fs.rmSync(target);
  await page.close();
  return seconds;
}

async function floorSeconds(browser, { how, slice }) {
  const page = await browser.newPage();
  await page.goto(floorUrl);
  const timing = page.evaluate((h, s) => window.floor(h, s), how, slice);
  await choose(page, dump);
  const { seconds, size: got } = await timing;
  if (got !== fs.statSync(dump).size) throw new Error(`the floor read ${got} bytes`);
  await page.close();
  return seconds;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const fixed = (value, digits = 3) => value.toFixed(digits);
const spread = (values) => `${fixed(median(values), 2)} (${fixed(Math.min(...values), 2)}-${fixed(Math.max(...values), 2)})`;

for (const browserName of browsers) {
  const windowed = !pagesOnly && browserName === 'chromium' && process.env.DISPLAY;
  const profile = process.env.TROVIK_BENCH_STORE === 'disk' ? undefined : fs.mkdtempSync(path.join(shm, 'profile-'));
  const browser = windowed ? await launchWindowed()
    : await launch(browserName, temporaryDirectory('bench-downloads'), undefined, profile);
  const commands = [
    { name: 'the page (convert.html)', run: () => pageSeconds(browser), page: true },
    ...(before ? [{ name: `the page before (${before})`, run: () => pageSeconds(browser, beforeUrl), before: true }] : []),
    ...(windowed ? [
      { name: 'the page from disk, into a picked file', run: () => pickedSeconds(browser), picked: true },
      { name: 'its floor: the dump copied into a picked file', run: () => pickedFloorSeconds(browser),
        pickedFloor: true },
    ] : []),
    ...(pagesOnly ? [] : [
      ...floorWays.map((way) => ({ name: `floor: ${way.name}`, run: () => floorSeconds(browser, way), floor: true })),
      { name: 'native trovik', run: async () => nativeSeconds(), native: true },
    ]),
  ];
  const times = commands.map(() => []);
  // A warm-up round, not counted.
  for (const command of commands) await command.run();
  for (let round = 0; round < Number(rounds); round += 1) {
    const order = commands.map((_, i) => i);
    if (round % 2) order.reverse();
    for (const i of order) times[i].push(await commands[i].run());
  }
  await browser.close();

  const indexOf = (key) => commands.findIndex((command) => command[key]);
  if (pagesOnly) {
    console.log(`\n${browserName}, ${size} MiB, ${rounds} rounds`);
    console.log('| command | median s (range) |');
    console.log('|---|---|');
    for (const [i, command] of commands.entries()) {
      console.log(`| ${command.name} | ${fixed(median(times[i]))} ` +
        `(${fixed(Math.min(...times[i]))}-${fixed(Math.max(...times[i]))}) |`);
    }
  } else {
    const floorIndexes = [...commands.keys()].filter((i) => commands[i].floor);
    const best = floorIndexes.reduce((a, b) => (median(times[b]) < median(times[a]) ? b : a));
    const nativeIndex = indexOf('native');
    console.log(`\n${browserName}, ${size} MiB, ${rounds} rounds; floor: ${commands[best].name}`);
    console.log('| command | median s (range) | / floor, median (range) | / native trovik, median (range) |');
    console.log('|---|---|---|---|');
    for (const [i, command] of commands.entries()) {
      const perRound = (j) => times[i].map((t, round) => t / times[j][round]);
      console.log(`| ${command.name}${i === best ? ' (the floor)' : ''} | ${fixed(median(times[i]))} ` +
        `(${fixed(Math.min(...times[i]))}-${fixed(Math.max(...times[i]))}) | ${spread(perRound(best))} | ` +
        `${spread(perRound(nativeIndex))} |`);
    }
  }
  if (before) {
    const earlier = times[indexOf('before')];
    const ratio = times[indexOf('page')].map((t, round) => t / earlier[round]);
    console.log(`\nthe page / the page before: ${spread(ratio)}`);
  }
  if (windowed) {
    const itsFloor = times[indexOf('pickedFloor')];
    const ratio = times[indexOf('picked')].map((t, round) => t / itsFloor[round]);
    console.log(`\nthe page from disk into a picked file / its own floor: ${spread(ratio)}`);
  }
}
await server.close();

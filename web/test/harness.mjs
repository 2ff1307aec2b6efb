// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What the page's tests and benchmark share: the browsers, a local server,
// the native build to compare with, and the steps a user takes on the page.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const source = path.resolve(here, '../..');
export const nativeBuild = path.resolve(process.env.TROVIK_BUILD ?? path.join(source, 'build'));
export const pagePath = path.resolve(process.env.TROVIK_PAGE ?? path.join(source, 'build-web/convert.html'));
export const trovik = path.join(nativeBuild, 'trovik');
export const trovikShare = path.join(nativeBuild, 'trovik-share');
export const makeDump = path.join(nativeBuild, 'make_dump');

export const browserNames = ['chromium', 'firefox'];

// A directory of its own, removed when the process ends: the large tests
// leave GiB-sized dumps and downloads there.
export function temporaryDirectory(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `trovik-${name}-`));
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Chromium as the machine allows it: without background networking, which
// would try to reach Google's hosts and muddy the request log.
const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-dev-shm-usage'];

// Chromium headless, or Firefox; with `language`, the one the browser says
// its user prefers, as a user sets it in the browser's settings; with
// `profile`, its profile in that folder (and with it the private file
// system that pages write in) rather than in a new one in the system's
// temporary folder.
export async function launch(name, downloadPath, language, profile) {
  if (name === 'chromium') {
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      userDataDir: profile,
      headless: true,
      args: [...chromiumArgs, ...(language ? [`--lang=${language}`, `--accept-lang=${language}`] : [])],
      downloadBehavior: { policy: 'allow', downloadPath },
    });
    return browser;
  }
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    userDataDir: profile,
    headless: true,
    extraPrefsFirefox: {
      ...(language ? { 'intl.accept_languages': language } : {}),
      'browser.download.dir': downloadPath,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
    },
  });
}

// Chromium with its windows on the X display the tests run under
// (xvfb-run): the dialogs a page opens to save files are the desktop's own,
// which a headless browser does not show.
export function launchWindowed() {
  if (!process.env.DISPLAY) throw new Error('these tests need an X display: run them under xvfb-run');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: false,
    defaultViewport: null,
    args: [...chromiumArgs, '--window-position=0,0', '--window-size=1000,700'],
  });
}

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// The desktop's dialog (GTK's) that the page has just opened: the one window
// that is not the browser's. Gives its id, width and height.
async function desktopDialog() {
  for (let tries = 0; tries < 100; tries += 1) {
    await sleep(100);
    try {
      const windows = xdotool('search', '--onlyvisible', '--name', '.').split('\n');
      const dialog = windows.find((id) => !/Chromium$/.test(xdotool('getwindowname', id)));
      if (dialog) {
        await sleep(500);
        const [width, height] = xdotool('getwindowgeometry', dialog).match(/Geometry: (\d+)x(\d+)/).slice(1);
        return { width: Number(width), height: Number(height) };
      }
    } catch {
      // no window yet
    }
  }
  throw new Error('no dialog came up');
}

// Answers the dialog as a user does: the whole path typed (into its name
// field, or after Ctrl+L into its location), then the button in its bottom
// right corner, Save or Select (Return alone does not save there).
async function answerDialog(keys, file) {
  const { width, height } = await desktopDialog();
  xdotool('key', keys);
  await sleep(200);
  xdotool('type', '--delay', '5', file);
  await sleep(300);
  xdotool('mousemove', String(width - 45), String(height - 22), 'click', '1');
}

export function answerSaveDialog(file) {
  return answerDialog('ctrl+a', file);
}

// Saves under the name the dialog suggests, in `folder`: the folder typed
// before the name the page gave the dialog, which is left as it is, so
// that the file's name is the one suggested. The folder must hold no file:
// GTK offers to complete the typed folder with its files' names, in a
// list that the click on Save would only close.
export function answerSaveDialogIn(folder) {
  return answerDialog('Home', `${folder}/`);
}

// The folder dialog, then the browser's own question whether the page may
// edit files there, answered Allow (the button after the default, Don't
// Allow).
export async function answerFolderDialog(folder) {
  await answerDialog('ctrl+l', `${folder}/`);
  await sleep(1500);
  xdotool('key', 'Tab');
  await sleep(200);
  xdotool('key', 'Return');
}

// The peak JavaScript heaps of the page and of its workers, and the peak
// WebAssembly memory, sampled every 100 ms until no conversion is under
// way, or until `busy`, evaluated in the page, says that nothing is.
export async function peakMemory(page, busy = () => document.querySelector('.conversion.converting') !== null) {
  const peak = { page: 0, worker: 0, wasm: 0 };
  for (;;) {
    const done = !(await page.evaluate(busy));
    peak.page = Math.max(peak.page, (await page.metrics()).JSHeapUsedSize);
    for (const worker of page.workers()) {
      try {
        const { usedSize } = await worker.client.send('Runtime.getHeapUsage');
        peak.worker = Math.max(peak.worker, usedSize);
        peak.wasm = Math.max(peak.wasm, await worker.evaluate(() => trovik?.HEAPU8.length ?? 0));
      } catch {
        // The worker ended between the listing and the question.
      }
    }
    if (done) return peak;
    await sleep(100);
  }
}

// Serves the page, and nothing else but the pages in `others` (a map of
// names to files), from 127.0.0.1, and logs every request.
export async function servePage(others = {}) {
  const requests = [];
  const pages = { 'convert.html': pagePath, ...others };
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    const name = request.url.slice(1);
    if (Object.hasOwn(pages, name)) {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(fs.readFileSync(pages[name]));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/convert.html`;
  return { url, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

export const fileUrl = () => pathToFileURL(pagePath).href;

// Of the requests a page opened at `url` made, those it may not make:
// anything but itself, blob: URLs of its own making (its worker's script
// and the downloads) and data: URLs it holds (its inlined icon), none of
// which leave the browser.
export function foreignRequests(requests, url) {
  const html = fs.readFileSync(pagePath, 'utf8');
  const origin = url.startsWith('file:') ? 'null' : new URL(url).origin;
  return requests.filter((request) => request !== url && !request.startsWith(`blob:${origin}/`)
    && !(request.startsWith('data:') && html.includes(request)));
}

// A page with every request it makes, and every error, recorded.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const log = { requests: [], errors: [] };
  page.on('request', (request) => log.requests.push(request.url()));
  page.on('pageerror', (error) => log.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') log.errors.push(message.text());
  });
  await page.goto(url);
  return { page, log };
}

// The names of the files in the page's private file system.
export function storedCaptures(page) {
  return page.evaluate(async () => {
    const names = [];
    for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
    return names;
  });
}

// Chooses the files in the page's file input, as the user does.
export async function choose(page, ...files) {
  const input = await page.$('#files');
  await input.uploadFile(...files);
}

// Waits until `count` conversions have ended, and returns what the page
// shows of every conversion.
export async function conversions(page, count, timeout = 60000) {
  await page.waitForFunction(
    (n) => document.querySelectorAll('.conversion:not(.converting)').length >= n,
    { polling: 100, timeout }, count);
  return page.$$eval('.conversion', (elements) => elements.map((element) => {
    const link = element.querySelector('.result:not([hidden]) .download:not([hidden])');
    const saved = element.querySelector('.result:not([hidden]) .saved:not([hidden])');
    return {
      name: element.querySelector('.name').textContent,
      state: element.className.replace('conversion', '').trim(),
      messages: element.querySelector('.messages').textContent,
      download: link ? link.download : null,
      label: link ? link.textContent : null,
      saved: saved ? saved.textContent : null,
      copySaved: element.querySelector('.send:not([hidden]) .send-state:not([hidden])')?.textContent ?? null,
      hint: element.querySelector('.capture-hint:not([hidden])')?.textContent ?? null,
      outcome: element.querySelector('.outcome:not([hidden])')?.textContent ?? null,
      report: !element.querySelector('.report').hidden,
    };
  }));
}

// Clicks the download link of conversion `index` (from 0), the capture's or
// the one `link` selects, and returns the downloaded file's path once the
// browser has finished writing it.
export async function download(page, index, downloadPath, name, timeout = 120000, link = '.download') {
  const target = path.join(downloadPath, name);
  await page.$$eval('.conversion', (elements, i, selector) => elements[i].querySelector(selector).click(), index, link);
  const start = Date.now();
  for (;;) {
    const names = fs.readdirSync(downloadPath);
    const pending = names.some((n) => n.endsWith('.part') || n.endsWith('.crdownload'));
    if (!pending && names.includes(name)) {
      // Firefox makes the file before it starts writing; it is done when
      // its partial file has gone.
      await sleep(100);
      if (!fs.readdirSync(downloadPath).some((n) => n.endsWith('.part') || n.endsWith('.crdownload'))) {
        return target;
      }
    }
    if (Date.now() - start > timeout) throw new Error(`no download ${name} in ${downloadPath}: ${names}`);
    await sleep(50);
  }
}

// The native tool on the same dump: its output's path, its messages after
// the banner (the title, the version and an empty line), and how many
// packets its summary counts.
export function native(dump, outDir) {
  const output = path.join(outDir, `${path.basename(dump)}.native.pcap`);
  let stdout;
  let status = 0;
  try {
    stdout = execFileSync(trovik, [dump, output], { encoding: 'utf8' });
  } catch (error) {
    ({ stdout, status } = error);
  }
  const found = Number(/^(\d+) DSL packets found/m.exec(stdout)?.[1] ?? 0);
  return { output, status, found, messages: stdout.split('\n').slice(3).join('\n') };
}

// What the large tests allow a conversion, far under its GiB: each
// JavaScript heap below 64 MiB, and the WebAssembly memory at its fixed
// 16 MiB.
export const heapBound = 64 * 1024 * 1024;
export const wasmMemory = 16 * 1024 * 1024;

// A generated dump of `mib` MiB in `dir`, named with a space, and what the
// native tool makes of it.
export function largeDump(dir, mib, seed) {
  const dump = path.join(dir, 'big line.avm');
  generateDump(mib, seed, dump);
  return { dump, native: native(dump, dir) };
}

// `kind` is make_dump's: 'bench', a busy line's PPP of every sort, of
// which a packet in about 130 reads as IP and is cut in the copy to send;
// 'traffic', IPv4 on a line that is up, whose copy to send is its headers;
// or 'quiet', the busy line with nothing the copy changes, which is its
// capture byte for byte.
export function generateDump(mib, seed, file, kind = 'bench') {
  const printed = execFileSync(makeDump, [kind, String(mib), String(seed), file], { encoding: 'utf8' });
  return printed;
}

// Processor time, in seconds, that the browser's processes have used so far:
// the browser and every process below it.
export function browserCpuSeconds(browser) {
  const stats = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).flatMap((pid) => {
    try {
      // Fields after the command's closing parenthesis: state is the first.
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
      return [{ pid: Number(pid), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) }];
    } catch {
      return [];
    }
  });
  const tree = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const { pid, ppid } of stats) {
      if (tree.has(ppid) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  const ticks = stats.filter(({ pid }) => tree.has(pid)).reduce((sum, { ticks: t }) => sum + t, 0);
  return ticks / Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
}

// The rules axe-core tags as WCAG 2.1 A and AA, and what on the page breaks
// them. axe-core is evaluated through the browser's debugging protocol,
// which the page's Content-Security-Policy does not govern, so the page
// stays as it ships.
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export async function violations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

export function sha256(file) {
  return execFileSync('sha256sum', [file], { encoding: 'utf8' }).split(' ')[0];
}

// A bring-up fixture of make_dump's (tools/ppp_fixtures.hpp), as a dump.
export function fixture(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trovik-fixture-'));
  try {
    execFileSync(makeDump, ['fixture', name, path.join(dir, 'dump')]);
    return fs.readFileSync(path.join(dir, 'dump'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Dumps one after the other, as a router that dials again and again
// records them: the first one's header, then each one's packets.
const dumpHeader = 128;
export function joinDumps(file, dumps) {
  fs.writeFileSync(file, Buffer.concat(dumps.map((dump, i) => dump.subarray(i === 0 ? 0 : dumpHeader))));
  return file;
}

// The dumps behind the fuzzer's seeds: each seed's first four bytes steer
// the fuzzer's streams, the rest is the dump.
export function corpusDumps(dir) {
  const corpus = path.join(source, 'fuzz/corpus');
  return fs.readdirSync(corpus).sort().map((name) => {
    const dump = path.join(dir, `${name}.avm`);
    fs.writeFileSync(dump, fs.readFileSync(path.join(corpus, name)).subarray(4));
    return dump;
  });
}

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page in WebKit, Safari's engine, as WebKitGTK's MiniBrowser runs it
// (Debian's webkit2gtk-driver), driven over W3C WebDriver on the X display of
// xvfb-run: opened from disk, where WebKit lets the page read the user's
// file but not its worker, and served over HTTP; several dumps at once,
// each download byte for byte the command line's output and each
// conversion's messages its lines after the banner. What WebKitGTK cannot
// show of Safari on macOS: Safari's own downloads, file dialogs and privacy
// rules, and WebKit as Apple builds it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  corpusDumps, fileUrl, generateDump, native, servePage, sha256, source, temporaryDirectory,
} from './harness.mjs';

const miniBrowser = process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const work = temporaryDirectory('webkit');
// With a capture file among them, which the page names as one and does not
// convert.
const capture = path.join(work, 'saved by a router.eth');
const dumps = [path.join(work, 'example.avm'), path.join(work, 'mixed line.avm'), capture, ...corpusDumps(work)];
fs.copyFileSync(path.join(source, 'examples/example.avm'), dumps[0]);
generateDump(4, 9, dumps[1]);
fs.copyFileSync(native(dumps[0], work).output, capture);
const expected = new Map(dumps.map((dump) => [dump, native(dump, work)]));

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A WebDriver session with MiniBrowser, whose downloads land in `home`.
async function startSession(home) {
  if (!process.env.DISPLAY) throw new Error('these tests need an X display: run them under xvfb-run');
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, HOME: home }, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, route, body) => {
    const response = await fetch(base + route, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value?.error) throw new Error(`WebDriver ${route}: ${value.error}: ${value.message}`);
    return value;
  };
  let session;
  for (let tries = 0; !session; tries += 1) {
    try {
      session = await call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
      });
    } catch (error) {
      if (tries > 50) throw error;
      await sleep(100);
    }
  }
  const at = `/session/${session.sessionId}`;
  const element = async (selector) => Object.values(await call('POST', `${at}/element`, { using: 'css selector', value: selector }))[0];
  return {
    go: (url) => call('POST', `${at}/url`, { url }),
    run: (script, ...args) => call('POST', `${at}/execute/sync`, { script, args }),
    // Chooses files in the page's file input, as the user does.
    choose: async (...files) => call('POST', `${at}/element/${await element('#files')}/value`, { text: files.join('\n') }),
    click: async (selector) => call('POST', `${at}/element/${await element(selector)}/click`, {}),
    close: async () => {
      await call('DELETE', at).catch(() => {});
      driver.kill();
    },
  };
}

// Waits until `count` conversions have ended; what the page shows of each.
async function conversions(session, count) {
  for (let tries = 0; tries < 600; tries += 1) {
    const shown = await session.run(`return [...document.querySelectorAll('.conversion')].map((e) => ({
      state: e.className.replace('conversion', '').trim(),
      messages: e.querySelector('.messages').textContent,
      download: e.querySelector('.result:not([hidden]) .download:not([hidden])')?.download ?? null,
      hint: e.querySelector('.capture-hint:not([hidden])')?.textContent ?? null,
    }))`);
    if (shown.length >= count && shown.every((c) => c.state !== 'converting')) return shown;
    await sleep(100);
  }
  throw new Error('the conversions did not end');
}

// Clicks download link `index` (from 0) and waits for the whole file.
async function download(session, home, index, name, size) {
  await session.run('document.querySelectorAll(".conversion .download")[arguments[0]].click()', index);
  const file = path.join(home, name);
  for (let tries = 0; tries < 300; tries += 1) {
    if (fs.existsSync(file) && fs.statSync(file).size === size) return file;
    await sleep(100);
  }
  throw new Error(`no download ${name} of ${size} bytes in ${home}: ${fs.readdirSync(home)}`);
}

for (const opened of ['from disk', 'served']) {
  describe(`in WebKit, ${opened}`, () => {
    const home = temporaryDirectory(`webkit-home-${opened.replace(' ', '-')}`);
    let session;
    let server;
    before(async () => {
      server = await servePage();
      session = await startSession(home);
    });
    after(async () => {
      await session?.close();
      await server?.close();
    });

    test('several dumps at once convert byte for byte as the command line does', async () => {
      await session.go(opened === 'served' ? server.url : fileUrl());
      await session.choose(...dumps);
      const shown = await conversions(session, dumps.length);
      for (const [i, dump] of dumps.entries()) {
        const want = expected.get(dump);
        const name = path.basename(dump);
        // A capture file is read, not converted: no capture of it is offered.
        if (dump === capture) {
          assert.deepEqual([shown[i].state, shown[i].messages, shown[i].download], ['done', '', null], name);
          assert.notEqual(shown[i].hint, null, `${name}: not named as a capture file`);
          continue;
        }
        const state = want.found === 0 && want.status === 0 ? 'not-dump' : 'done';
        assert.equal(shown[i].state, want.status === 0 ? state : 'failed', name);
        assert.equal(shown[i].messages, want.messages, name);
        assert.equal(shown[i].hint !== null, dump === capture, `${name}: hint ${shown[i].hint}`);
        if (state === 'not-dump') {
          assert.equal(shown[i].download, null, `${name}: a capture of no packet is offered`);
          continue;
        }
        const file = await download(session, home, i, shown[i].download, fs.statSync(want.output).size);
        assert.equal(sha256(file), sha256(want.output), name);
      }
    });
  });
}

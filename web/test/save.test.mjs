// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page opened from disk in Chromium, which gives it no private file
// system: a dump too large for the browser to keep its capture in memory is
// converted straight into a file the user picks in the desktop's own save
// dialog, and so is its copy to send, when the user asks for it. Run in a
// Chromium with windows, on the X display of xvfb-run, the
// dialog answered with xdotool as a user would answer it. What this cannot
// show: Chrome and Edge on Windows or macOS, whose dialogs are their
// systems' own; and a person reading the dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  answerFolderDialog, answerSaveDialog, choose, conversions, fileUrl, generateDump, heapBound, largeDump,
  launchWindowed, native, openPage, peakMemory, sha256, temporaryDirectory, trovikShare, wasmMemory,
} from './harness.mjs';

// A GiB in CI; TROVIK_SAVE_MIB=5120 tries a dump beyond 4 GiB, which takes
// minutes and twice its size on disk.
const work = temporaryDirectory('save');
const { dump: big, native: bigNative } = largeDump(work, Number(process.env.TROVIK_SAVE_MIB ?? 1024), 2);
const saved = path.join(work, 'saved');
fs.mkdirSync(saved);

// Asserts that, within ten seconds, no file whose name starts with `name`
// is left in `dir`: the browser's own file beside it included.
async function assertGone(dir, name) {
  let left = true;
  for (let i = 0; i < 100 && left; i += 1) {
    await sleep(100);
    left = fs.readdirSync(dir).some((entry) => entry.startsWith(name));
  }
  assert.ok(!left, `left behind: ${fs.readdirSync(dir)}`);
}

// Waits until conversion `index` offers to be saved, and clicks that.
async function clickSave(page, index = 0) {
  await page.waitForFunction((i) => {
    const button = document.querySelectorAll('.conversion .save')[i];
    return button && !button.hidden;
  }, { polling: 50, timeout: 10000 }, index);
  await page.$$eval('.conversion .save', (buttons, i) => buttons[i].click(), index);
}

describe('in chromium, opened from disk', () => {
  let browser;
  before(async () => {
    browser = await launchWindowed();
  });
  after(async () => {
    await browser?.close();
  });

  // The large dump chosen in the page opened from disk, and saved into
  // `target` through the dialog; gives the page.
  async function saveLarge(target) {
    const { page } = await openPage(browser, fileUrl());
    await choose(page, big);
    await clickSave(page);
    await answerSaveDialog(target);
    return page;
  }

  test('a large dump is written into the file the user picks, byte for byte, in bounded memory', async () => {
    const target = path.join(saved, 'big line.pcap');
    const page = await saveLarge(target);
    await page.waitForSelector('.conversion.converting', { timeout: 10000 });
    const peak = await peakMemory(page);
    const [shown] = await conversions(page, 1, 120000);
    assert.equal(shown.state, 'done');
    assert.equal(shown.messages, bigNative.messages);
    assert.equal(shown.download, null, 'a link offered besides the saved file');
    assert.match(shown.saved, /big line\.pcap/);
    assert.ok(peak.worker > 0, 'the worker\'s heap was never measured');
    assert.ok(peak.page < heapBound, `the page's heap reached ${peak.page}`);
    assert.ok(peak.worker < heapBound, `the worker's heap reached ${peak.worker}`);
    assert.equal(peak.wasm, wasmMemory);
    assert.equal(sha256(target), sha256(bigNative.output));
    fs.rmSync(target);

    // Its copy to send, made in a second pass into a file picked the same way.
    const copy = path.join(saved, 'big line-to-send.pcap');
    await page.click('.conversion .send-save');
    await answerSaveDialog(copy);
    await page.waitForFunction(() => document.querySelector('.conversion .send-state:not([hidden])')
      ?.textContent === 'Saved as big line-to-send.pcap', { polling: 100, timeout: 120000 });
    const shareCopy = path.join(work, 'big line.share.pcap');
    execFileSync(trovikShare, [big, shareCopy], { stdio: 'ignore' });
    assert.equal(sha256(copy), sha256(shareCopy));
    fs.rmSync(copy);
    fs.rmSync(shareCopy);
    await page.close();
  });

  // The page keeps the first 256 MiB of captures and their copies to send
  // in memory: of a 100 MiB dump and two of 50 MiB, the last two wait; one
  // folder takes both, each under a name of its own although both dumps
  // give the same one.
  test('several dumps go into one folder picked once, each under its own name', async () => {
    const first = path.join(work, 'first.avm');
    const second = path.join(work, 'line.avm');
    const third = path.join(work, 'line.eth');
    generateDump(100, 3, first);
    generateDump(50, 4, second);
    generateDump(50, 5, third);
    const folder = path.join(work, 'folder');
    fs.mkdirSync(folder);
    const { page } = await openPage(browser, fileUrl());
    await choose(page, first, second, third);
    await page.waitForSelector('#save-all-row:not([hidden])', { timeout: 10000 });
    await page.click('#save-all');
    await answerFolderDialog(folder);
    const shown = await conversions(page, 3, 60000);
    assert.deepEqual(shown.map((c) => c.state), ['done', 'done', 'done']);
    assert.equal(shown[0].download, 'first.pcap');
    assert.deepEqual(shown.slice(1).map((c) => c.saved), ['Saved as line.pcap', 'Saved as line (2).pcap']);
    assert.deepEqual(fs.readdirSync(folder).sort(), ['line (2).pcap', 'line.pcap']);
    assert.equal(sha256(path.join(folder, 'line.pcap')), sha256(native(second, work).output));
    assert.equal(sha256(path.join(folder, 'line (2).pcap')), sha256(native(third, work).output));
    await page.close();
  });

  test('a cancelled conversion leaves no file where the user picked one', async () => {
    const page = await saveLarge(path.join(saved, 'cancelled.pcap'));
    // Under way, not merely waiting for a place to save to.
    await page.waitForFunction(() => document.querySelector('.conversion.converting progress')?.value > 0,
      { polling: 20, timeout: 30000 });
    await page.click('.conversion .cancel');
    const [shown] = await conversions(page, 1);
    assert.equal(shown.state, 'cancelled');
    assert.equal(shown.saved, null);
    await assertGone(saved, 'cancelled.pcap');
    await page.close();
  });

  // A disk of 8 MiB, made for the test, fills up early in the conversion;
  // the browser then puts nothing in place, and the page says so.
  test('a disk that fills up is a write error, and no file that looks whole is left', async () => {
    const full = path.join(work, 'full');
    fs.mkdirSync(full);
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=8m', 'tmpfs', full]);
    try {
      const page = await saveLarge(path.join(full, 'full.pcap'));
      const [shown] = await conversions(page, 1, 60000);
      assert.equal(shown.state, 'failed');
      assert.match(shown.messages, /^Error [23] occured!$|^Error while writing 'big line\.pcap'$/m);
      assert.match(shown.messages, /\nDone\n$/);
      assert.ok(shown.saved === null || /incomplete/.test(shown.saved), `shown as ${shown.saved}`);
      const state = await page.$eval('.conversion .state', (e) => e.textContent);
      if (shown.saved === null) {
        assert.equal(state, 'Failed: no capture file could be saved');
        await assertGone(full, 'full.pcap');
      }
      await page.close();
    } finally {
      execFileSync('umount', [full]);
    }
  });
});

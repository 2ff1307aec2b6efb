// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page opened from disk in Chromium, which gives it no private file
// system: a dump too large for the browser to keep its capture in memory
// has its copy to send written first, straight into a file the user picks
// in the desktop's own save dialog, and its exact capture second, into
// another, when the user asks for it. Run in a Chromium with windows, on
// the X display of xvfb-run, the dialog answered with xdotool as a user
// would answer it. What this cannot show: Chrome and Edge on Windows or
// macOS, whose dialogs are their systems' own; and a person reading the
// dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  answerFolderDialog, answerSaveDialog, answerSaveDialogIn, choose, conversions, fileUrl, generateDump, heapBound,
  largeDump, launchWindowed, native, openPage, peakMemory, sha256, temporaryDirectory, trovikShare, wasmMemory,
} from './harness.mjs';

// A GiB in CI; TROVIK_SAVE_MIB=5120 tries a dump beyond 4 GiB, which takes
// minutes and twice its size on disk.
const work = temporaryDirectory('save');
const { dump: big, native: bigNative } = largeDump(work, Number(process.env.TROVIK_SAVE_MIB ?? 1024), 2);
const saved = path.join(work, 'saved');
fs.mkdirSync(saved);
// A new empty folder, in which a dialog saves under the name it suggests.
const emptyFolder = () => fs.mkdtempSync(path.join(work, 'picked-'));

// What trovik-share writes as the copy to send of `dump`.
function shareCopy(dump) {
  const copy = path.join(work, `${path.basename(dump)}.share.pcap`);
  execFileSync(trovikShare, [dump, copy], { stdio: 'ignore' });
  return copy;
}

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

// Waits until conversion `index` offers its button `button`, the copy's
// first save or the exact capture's, and clicks it with the mouse, as a
// user does: the browser opens a save dialog only for a user's gesture.
async function clickSave(page, index = 0, button = '.save') {
  await page.waitForFunction((i, selector) => {
    const found = document.querySelectorAll(`.conversion ${selector}`)[i];
    return found && !found.hidden;
  }, { polling: 50, timeout: 10000 }, index, button);
  await (await page.$$(`.conversion ${button}`))[index].click();
}

// The text beside the exact capture's button once its pass has ended.
async function exactSaved(page, timeout) {
  const busy = 'Saving the exact capture…';
  await page.waitForFunction((text) => {
    const shown = document.querySelector('.conversion .saved');
    return !shown.hidden && shown.textContent !== text;
  }, { polling: 100, timeout }, busy);
  return page.$eval('.conversion .saved', (e) => e.textContent);
}

function assertBounded(peak) {
  assert.ok(peak.worker > 0, 'the worker\'s heap was never measured');
  assert.ok(peak.page < heapBound, `the page's heap reached ${peak.page}`);
  assert.ok(peak.worker < heapBound, `the worker's heap reached ${peak.worker}`);
  assert.equal(peak.wasm, wasmMemory);
}

describe('in chromium, opened from disk', () => {
  let browser;
  before(async () => {
    browser = await launchWindowed();
  });
  after(async () => {
    await browser?.close();
  });

  // `dump` chosen in the page opened from disk, and its first save
  // answered: into `target`, or under the name the page suggests in
  // `folder`; gives the page.
  async function saveFirst(dump, { target, folder }) {
    const { page } = await openPage(browser, fileUrl());
    await choose(page, dump);
    await clickSave(page);
    await (target ? answerSaveDialog(target) : answerSaveDialogIn(folder));
    return page;
  }

  test('the first save is the copy to send, under its name; the exact capture second; each byte for byte, in bounded memory',
    async () => {
      const folder = emptyFolder();
      const page = await saveFirst(big, { folder });
      await page.waitForSelector('.conversion.converting', { timeout: 10000 });
      const peak = await peakMemory(page);
      const [shown] = await conversions(page, 1, 120000);
      assert.equal(shown.state, 'done');
      assert.equal(shown.messages, bigNative.messages);
      assert.equal(shown.download, null, 'a link offered besides the saved file');
      assert.equal(shown.copySaved, 'Saved as big line-to-send.pcap');
      assert.equal(shown.saved, null, 'the exact capture saved unasked');
      assertBounded(peak);
      // Saved under the name the dialog suggested, and nothing else saved.
      assert.deepEqual(fs.readdirSync(folder), ['big line-to-send.pcap']);
      const bigCopy = shareCopy(big);
      assert.equal(sha256(path.join(folder, 'big line-to-send.pcap')), sha256(bigCopy));
      fs.rmSync(bigCopy);

      // The exact capture, in a second pass, into a second file picked.
      assert.equal(await page.$eval('.conversion .exact', (e) => e.textContent), 'The exact capture, with all of it:');
      const second = emptyFolder();
      await clickSave(page, 0, '.save-exact');
      await answerSaveDialogIn(second);
      await page.waitForFunction(() => !document.querySelector('.conversion .saved').hidden,
        { polling: 50, timeout: 10000 });
      const exactPeak = await peakMemory(page,
        () => document.querySelector('.conversion .saved').textContent === 'Saving the exact capture…');
      assert.equal(await exactSaved(page, 120000), 'Saved as big line.pcap');
      assertBounded(exactPeak);
      assert.deepEqual(fs.readdirSync(second), ['big line.pcap']);
      assert.equal(sha256(path.join(second, 'big line.pcap')), sha256(bigNative.output));
      fs.rmSync(folder, { recursive: true });
      fs.rmSync(second, { recursive: true });
      await page.close();
    });

  // The page keeps the first 256 MiB of captures and their copies to send
  // in memory: of a 100 MiB dump and two of 50 MiB, the last two wait; one
  // folder takes both copies to send, each under a name of its own although
  // both dumps give the same one.
  test('several dumps have their copies to send saved in one folder picked once, each under its own name', async () => {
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
    assert.deepEqual(shown.slice(1).map((c) => c.copySaved),
      ['Saved as line-to-send.pcap', 'Saved as line-to-send (2).pcap']);
    assert.deepEqual(shown.slice(1).map((c) => c.saved), [null, null], 'an exact capture saved unasked');
    assert.deepEqual(fs.readdirSync(folder).sort(), ['line-to-send (2).pcap', 'line-to-send.pcap']);
    assert.equal(sha256(path.join(folder, 'line-to-send.pcap')), sha256(shareCopy(second)));
    assert.equal(sha256(path.join(folder, 'line-to-send (2).pcap')), sha256(shareCopy(third)));
    await page.close();
  });

  test('a cancelled conversion leaves no file where the user picked one', async () => {
    const page = await saveFirst(big, { target: path.join(saved, 'cancelled.pcap') });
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
  // the browser then puts nothing in place, or what was written before, and
  // the page says so. Of a line of traffic just over what the page keeps,
  // whose copy to send outgrows the disk too, the copy picked first, and
  // the exact capture picked second, its copy saved elsewhere before.
  test('a disk that fills up is a write error, and no file that looks whole is left', async () => {
    const line = path.join(work, 'traffic.avm');
    generateDump(140, 6, line, 'traffic');
    const full = path.join(work, 'full');
    fs.mkdirSync(full);
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=8m', 'tmpfs', full]);
    try {
      let page = await saveFirst(line, { target: path.join(full, 'traffic-to-send.pcap') });
      await page.waitForSelector('.conversion.converting', { timeout: 10000 });
      const [shown] = await conversions(page, 1, 60000);
      assert.equal(shown.state, 'failed');
      assert.match(shown.messages, /\nDone\nError while writing 'traffic-to-send\.pcap'\n$/);
      assert.ok(shown.saved === null || /incomplete/.test(shown.saved), `shown as ${shown.saved}`);
      if (shown.saved === null) {
        assert.equal(await page.$eval('.conversion .state', (e) => e.textContent), 'Failed: no capture file could be saved');
        await assertGone(full, 'traffic-to-send.pcap');
      }
      await page.close();

      page = await saveFirst(line, { target: path.join(saved, 'traffic-to-send.pcap') });
      await page.waitForSelector('.conversion.converting', { timeout: 10000 });
      assert.equal((await conversions(page, 1, 60000))[0].state, 'done');
      await clickSave(page, 0, '.save-exact');
      await answerSaveDialog(path.join(full, 'traffic.pcap'));
      const exact = await exactSaved(page, 60000);
      assert.ok(exact === 'The exact capture could not be saved.' || /^Saved as traffic\.pcap, incomplete/.test(exact),
        `shown as ${exact}`);
      if (!exact.startsWith('Saved')) await assertGone(full, 'traffic.pcap');
      fs.rmSync(path.join(saved, 'traffic-to-send.pcap'));
      await page.close();
    } finally {
      execFileSync('umount', [full]);
    }
  });
});

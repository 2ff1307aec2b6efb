// The page opened from disk in Chromium, which gives it no private file
// system: a dump too large for the browser to keep its capture in memory is
// converted straight into a file the user picks in the desktop's own save
// dialog. Run in a Chromium with windows, on the X display of xvfb-run, the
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
  answerSaveDialog, conversions, fileUrl, generateDump, launchWindowed, native, openPage, peakMemory, sha256,
  temporaryDirectory, choose,
} from './harness.mjs';

const MiB = 1024 * 1024;
const work = temporaryDirectory('save');
const big = path.join(work, 'big line.avm');
generateDump(1024, 2, big);
const bigNative = native(big, work);
const saved = path.join(work, 'saved');
fs.mkdirSync(saved);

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

  test('a GiB is written into the file the user picks, byte for byte, in bounded memory', async () => {
    const { page } = await openPage(browser, fileUrl());
    await choose(page, big);
    await clickSave(page);
    const target = path.join(saved, 'big line.pcap');
    await answerSaveDialog(target);
    await page.waitForSelector('.conversion.converting', { timeout: 10000 });
    const peak = await peakMemory(page);
    const [shown] = await conversions(page, 1, 120000);
    assert.equal(shown.state, 'done');
    assert.equal(shown.messages, bigNative.messages);
    assert.equal(shown.download, null, 'a link offered besides the saved file');
    assert.match(shown.saved, /big line\.pcap/);
    assert.ok(peak.worker > 0, 'the worker\'s heap was never measured');
    assert.ok(peak.page < 64 * MiB, `the page's heap reached ${peak.page}`);
    assert.ok(peak.worker < 64 * MiB, `the worker's heap reached ${peak.worker}`);
    assert.equal(peak.wasm, 16 * MiB);
    assert.equal(sha256(target), sha256(bigNative.output));
    fs.rmSync(target);
    await page.close();
  });

  test('a cancelled conversion leaves no file where the user picked one', async () => {
    const { page } = await openPage(browser, fileUrl());
    await choose(page, big);
    await clickSave(page);
    const target = path.join(saved, 'cancelled.pcap');
    await answerSaveDialog(target);
    await page.waitForFunction(() => document.querySelector('.conversion progress')?.value > 0,
      { polling: 20, timeout: 30000 });
    await page.click('.conversion .cancel');
    const [shown] = await conversions(page, 1);
    assert.equal(shown.state, 'cancelled');
    assert.equal(shown.saved, null);
    let left = true;
    for (let i = 0; i < 50 && left; i += 1) {
      await sleep(100);
      left = fs.readdirSync(saved).some((name) => name.startsWith('cancelled.pcap'));
    }
    assert.ok(!left, `left behind: ${fs.readdirSync(saved)}`);
    await page.close();
  });

  // A disk of 8 MiB, made for the test, fills up early in the conversion.
  test('a disk that fills up is a write error, and the file is named incomplete', async () => {
    const full = path.join(work, 'full');
    fs.mkdirSync(full);
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=8m', 'tmpfs', full]);
    try {
      const { page } = await openPage(browser, fileUrl());
      await choose(page, big);
      await clickSave(page);
      await answerSaveDialog(path.join(full, 'full.pcap'));
      const [shown] = await conversions(page, 1, 60000);
      assert.equal(shown.state, 'failed');
      assert.match(shown.messages, /^Error [23] occured!$|^Error while writing 'big line\.pcap'$/m);
      assert.match(shown.messages, /\nDone\n$/);
      assert.ok(shown.saved === null || /incomplete/.test(shown.saved), `shown as ${shown.saved}`);
      await page.close();
    } finally {
      execFileSync('umount', [full]);
    }
  });
});

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A dump of a GiB converts, and makes its copy to send in the same pass,
// in the same fixed memory as a small one; a long
// conversion cancels at once; a dump that becomes unreadable mid-way is
// reported and its output offered only as an incomplete file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  browserCpuSeconds, browserNames, choose, conversions, download, fileUrl, heapBound, largeDump, launch, native,
  openPage, peakMemory, servePage, sha256, source, storedCaptures, temporaryDirectory, trovikShare, wasmMemory,
} from './harness.mjs';

const work = temporaryDirectory('large');
const { dump: big, native: bigNative } = largeDump(work, 1024, 1);

// Waits until the page shows that the first conversion has read some of its dump.
async function started(page) {
  await page.waitForFunction(() => document.querySelector('.conversion.converting progress')?.value > 0,
    { polling: 20, timeout: 30000 });
}

describe('in chromium', () => {
  const downloads = temporaryDirectory('large-downloads');
  let browser;
  let server;
  before(async () => {
    browser = await launch('chromium', downloads);
    server = await servePage();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // Served, so that Chromium gives the page a private file system to build
  // the capture file in; opened from disk it keeps it in memory instead.
  test('a GiB converts to the native bytes with its heaps and memory bounded', async () => {
    const { page } = await openPage(browser, server.url);
    await choose(page, big);
    await started(page);
    const peak = await peakMemory(page);
    const [shown] = await conversions(page, 1);
    assert.equal(shown.state, 'done');
    assert.equal(shown.messages, bigNative.messages);
    assert.ok(peak.worker > 0, 'the worker\'s heap was never measured');
    assert.ok(peak.page < heapBound, `the page's heap reached ${peak.page}`);
    assert.ok(peak.worker < heapBound, `the worker's heap reached ${peak.worker}`);
    assert.equal(peak.wasm, wasmMemory);
    const stored = await storedCaptures(page);
    assert.equal(stored.length, 2, 'the capture file and its copy to send are not in the private file system');
    const file = await download(page, 0, downloads, 'big line.pcap');
    assert.equal(sha256(file), sha256(bigNative.output));
    fs.rmSync(file);
    const copy = await download(page, 0, downloads, 'big line-to-send.pcap', 120000, '.send-download');
    const shareCopy = path.join(work, 'big line.share.pcap');
    execFileSync(trovikShare, [big, shareCopy], { stdio: 'ignore' });
    assert.equal(sha256(copy), sha256(shareCopy));
    fs.rmSync(copy);
    await page.close();
  });

  test('a conversion that breaks off is shown as failed, with nothing offered', async () => {
    const { page } = await openPage(browser, fileUrl());
    // The worker kept ready takes the next dump; its conversion is made to throw.
    const worker = page.workers()[0] ?? await new Promise((resolve) => page.once('workercreated', resolve));
    // The worker can be listed before its script, or even its global scope, is there.
    while (await worker.evaluate(() => typeof ready).catch(() => 'undefined') === 'undefined') await sleep(20);
    await worker.evaluate(async () => {
      await ready;
      trovik.ccall = () => Promise.reject(new Error('the conversion broke off'));
    });
    await choose(page, path.join(source, 'examples/example.avm'));
    const [shown] = await conversions(page, 1);
    assert.equal(shown.state, 'crashed');
    assert.equal(shown.download, null);
    assert.match(shown.messages, /the conversion broke off/);
    await page.close();
  });
});

// Chromium is given the page served: opened from disk, it converts a GiB
// only into a file the user picks in a dialog (save.test.mjs); Firefox
// converts it either way, and is given it from disk.
for (const browserName of browserNames) {
  describe(`in ${browserName}`, () => {
    const downloads = temporaryDirectory(`${browserName}-large-downloads`);
    let browser;
    let server;
    let url;
    before(async () => {
      browser = await launch(browserName, downloads);
      server = await servePage();
      url = browserName === 'chromium' ? server.url : fileUrl();
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    test('cancel stops a long conversion at once, offers nothing, and the next converts', async () => {
      const { page } = await openPage(browser, url);
      await choose(page, big);
      await started(page);
      await page.click('.conversion .cancel');
      // Ended, not merely hidden: a second after the cancel the browser's
      // processes are idle, where the conversion kept a core busy.
      await sleep(1000);
      const cpu = browserCpuSeconds(browser);
      await sleep(1000);
      const busy = browserCpuSeconds(browser) - cpu;
      assert.ok(busy < 0.3, `the browser used ${busy} s of processor time in the second after`);
      let [shown] = await conversions(page, 1);
      assert.equal(shown.state, 'cancelled');
      assert.equal(shown.download, null);
      await sleep(500);
      const before = (await conversions(page, 1))[0];
      assert.deepEqual(before, shown, 'the cancelled conversion went on');

      await choose(page, path.join(source, 'examples/example.avm'));
      [, shown] = await conversions(page, 2);
      assert.equal(shown.state, 'done');
      assert.equal(shown.messages, native(path.join(source, 'examples/example.avm'), work).messages);
      await page.close();
    });

    test('a dump changed on disk mid-way is reported, its output offered only as incomplete', async () => {
      const dump = path.join(work, `changing-${browserName}.avm`);
      fs.copyFileSync(big, dump);
      const { page } = await openPage(browser, url);
      await choose(page, dump);
      await started(page);
      fs.truncateSync(dump, 4096);
      const [shown] = await conversions(page, 1);
      assert.equal(shown.state, 'failed');
      assert.match(shown.messages,
        new RegExp(`Error while reading '${path.basename(dump)}'\\n\\d+ DSL packets found and translated\\. \\d+ lost due to garbage in input file\\nDone\\n$`));
      assert.equal(shown.download, `changing-${browserName}-incomplete.pcap`);
      assert.match(shown.label, /incomplete/);
      // Nor a report or a copy to send, of a dump not read to its end.
      assert.equal(await page.$('.conversion .report:not([hidden])'), null);
      // What it offers is the start of the whole conversion, and only that.
      const file = await download(page, 0, downloads, shown.download);
      const partial = fs.readFileSync(file);
      assert.ok(partial.length < fs.statSync(bigNative.output).size);
      const whole = Buffer.alloc(partial.length);
      const fd = fs.openSync(bigNative.output);
      fs.readSync(fd, whole, 0, partial.length, 0);
      fs.closeSync(fd);
      assert.ok(partial.equals(whole), 'the incomplete file is not the start of the conversion');
      fs.rmSync(file);
      fs.rmSync(dump);
      await page.close();
    });
  });
}

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page converts byte for byte as the command line does, in Chromium and
// Firefox, opened from disk and served over HTTP, and makes no request; a
// capture file given in place of a dump, pcap or pcapng, is said to be one
// and gets only its report and its copy to send, trovik-share's bytes in its
// own format.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  browserNames, choose, conversions, corpusDumps, download, fileUrl, foreignRequests, generateDump, launch, native,
  openPage, pagePath, servePage, source, storedCaptures, temporaryDirectory, trovikShare,
} from './harness.mjs';

const work = temporaryDirectory('page');
// Capture files, as routers and Wireshark save them, given instead of a
// dump: the page names them for what they are, converts nothing, and makes
// their copy to send as trovik-share does.
const captures = new Map([
  [path.join(work, 'saved by a router.eth'), 'pcap'],
  [path.join(work, 'saved by Wireshark.pcapng'), 'pcapng'],
]);
const dumps = [
  path.join(work, 'example.avm'),
  path.join(work, 'mixed.avm'),
  path.join(work, 'Mitschnitt Grüße – 日本 ü.avm'),
  ...captures.keys(),
  ...corpusDumps(work),
];
fs.copyFileSync(path.join(source, 'examples/example.avm'), dumps[0]);
generateDump(4, 3, dumps[1]);
fs.copyFileSync(dumps[0], dumps[2]);
const [pcap, pcapng] = captures.keys();
fs.copyFileSync(native(dumps[0], work).output, pcap);
execFileSync('editcap', ['-F', 'pcapng', pcap, pcapng]);
const expected = new Map(dumps.map((dump) => [dump, native(dump, work)]));
// trovik-share's copy to send of each capture file, named as the page names
// it, with the file's own ending.
const shared = new Map([...captures.keys()].map((file) => {
  const name = path.basename(file).replace(/(\.[^.]*)$/, '-to-send$1');
  const copy = path.join(work, `${path.basename(file)}.shared`);
  execFileSync(trovikShare, [file, copy]);
  return [file, { name, bytes: fs.readFileSync(copy) }];
}));

// The page's texts in German, as its PO file has them.
const po = createRequire(import.meta.url)('../po.js');
const german = po.pageTable(path.join(source, 'po/de.po'), po.isPageSource).texts;

const captureName = (dump) => `${path.basename(dump).replace(/\.[^.]*$/, '')}.pcap`;

const html = fs.readFileSync(pagePath, 'utf8');
function assertOnlyPageRequests(requests, url) {
  for (const request of foreignRequests(requests, url)) assert.fail(`the page requested ${request}`);
}

test('the page carries a policy that allows no connection and nothing from elsewhere', () => {
  const policy = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/)[1];
  const directives = new Map(policy.split(';').map((d) => {
    const [name, ...values] = d.trim().split(/\s+/);
    return [name, values];
  }));
  assert.deepEqual(directives.get('default-src'), ["'none'"]);
  // Nothing falls back from default-src to anything looser.
  for (const name of ['connect-src', 'font-src', 'media-src', 'frame-src', 'object-src']) {
    assert.equal(directives.has(name), false, `${name} is set`);
  }
  assert.ok(directives.get('script-src').every((v) => /^'sha256-[A-Za-z0-9+/=]+'$/.test(v) || v === "'wasm-unsafe-eval'"));
  assert.ok(directives.get('style-src').every((v) => /^'sha256-[A-Za-z0-9+/=]+'$/.test(v)));
  assert.deepEqual(directives.get('worker-src'), ['blob:']);
  assert.deepEqual(directives.get('img-src'), ['data:']);
  // The one address is the SVG namespace of the inlined icon. The notices
  // are text the page shows, and the licences in them name their homes.
  const notices = /<pre class="notices">[^<]*<\/pre>/g;
  assert.equal(html.match(notices)?.length, 1, 'the notices are one text, with no markup in it');
  assert.deepEqual(html.replace(notices, '').match(/https?:\/\/[^\s'"]*/g), ['http://www.w3.org/2000/svg']);
});

for (const browserName of browserNames) {
  describe(`in ${browserName}`, () => {
    const downloads = temporaryDirectory(`${browserName}-downloads`);
    let browser;
    let server;
    before(async () => {
      browser = await launch(browserName, downloads);
      server = await servePage();
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    for (const origin of ['file', 'http']) {
      test(`from ${origin}: every dump, chosen at once, converts as the command line converts it`, async () => {
        const url = origin === 'file' ? fileUrl() : server.url;
        const { page, log } = await openPage(browser, url);
        await choose(page, ...dumps);
        const shown = await conversions(page, dumps.length);
        assert.equal(shown.length, dumps.length);
        // Nothing is requested while the page converts: only the page itself
        // and its worker's script before, and no error.
        assertOnlyPageRequests(log.requests, url);
        assert.deepEqual(log.errors, []);

        for (const [index, dump] of dumps.entries()) {
          const want = expected.get(dump);
          const got = shown[index];
          assert.equal(got.name, path.basename(dump));
          const format = captures.get(dump);
          if (format) {
            assert.equal(got.state, 'done', `${got.name}: ${got.messages}`);
            assert.equal(got.hint, `This file is a capture file (${format}) already, which needs no converting: `
              + 'Wireshark opens it as it is. What it shows and its copy to send are below.', got.name);
            assert.equal(got.report, true, `${got.name}: what the capture shows`);
            assert.equal(got.download, null, `${got.name}: a capture file was offered as a capture`);
            const copy = await download(page, index, downloads, shared.get(dump).name, 120000, '.send-download');
            assert.ok(fs.readFileSync(copy).equals(shared.get(dump).bytes), `${got.name}: the copy differs from trovik-share's`);
            fs.rmSync(copy);
            continue;
          }
          // A file with no packet in it is no dump: it is said so, and no
          // capture of nothing is offered.
          const noDump = want.found === 0;
          assert.equal(got.state, noDump ? 'not-dump' : 'done', `${got.name}: ${got.messages}`);
          assert.equal(got.messages, want.messages, got.name);
          assert.equal(got.hint, null, got.name);
          assert.equal(got.outcome.startsWith(`${got.name} is not an AVM capture dump`), noDump, got.outcome);
          assert.equal(got.report, !noDump, `${got.name}: what the capture shows`);
          assert.equal(got.download, noDump ? null : captureName(dump));
          if (noDump) continue;
          const file = await download(page, index, downloads, got.download);
          assert.ok(fs.readFileSync(file).equals(fs.readFileSync(want.output)), `${got.name}: bytes differ`);
          fs.rmSync(file);
        }
        assertOnlyPageRequests(log.requests, url);
        if (origin === 'http') assert.deepEqual(server.requests, ['/convert.html']);

        // The policy holds: a request the page's script would try is refused.
        const refused = await page.evaluate(
          (target) => fetch(target).then(() => false, () => true), `${server.url}?fetched`);
        assert.equal(refused, true);
        assert.ok(!server.requests.some((r) => r.includes('fetched')), 'the fetch reached the server');
        await page.close();
      });
    }

    test('a dropped dump converts and is announced; the controls are reached by keyboard', async () => {
      const { page } = await openPage(browser, fileUrl());
      const bytes = [...fs.readFileSync(dumps[0])];
      await page.$eval('#drop', (drop, content) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(content)], 'dropped.avm'));
        drop.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, bytes);
      const [shown] = await conversions(page, 1);
      assert.equal(shown.state, 'done');
      assert.equal(shown.messages, expected.get(dumps[0]).messages);
      // Followed by what the capture shows (report.test.mjs).
      assert.match(await page.$eval('#announcer', (e) => e.textContent), /^dropped\.avm converted\. /);

      const reached = [];
      for (let i = 0; i < 5; i += 1) {
        await page.keyboard.press('Tab');
        reached.push(await page.evaluate(() => {
          const e = document.activeElement;
          return e.id || e.className || e.tagName;
        }));
      }
      assert.deepEqual(reached.slice(0, 2), ['language', 'files']);
      assert.ok(reached.includes('messages'), `Tab reached ${reached}`);
      assert.ok(reached.includes('download'), `Tab reached ${reached}`);
      await page.close();
    });

    test('captures kept on disk: another tab leaves them alone, a closed tab\'s go', async () => {
      const first = (await openPage(browser, server.url)).page;
      await choose(first, dumps[0]);
      await conversions(first, 1);
      const kept = await storedCaptures(first);
      // The capture and, as the example holds traffic of the user's, its
      // copy to send.
      assert.deepEqual(kept.map((name) => name.replace(/^.*-(\d+(-send\d+)?\.pcap)$/, '$1')).sort(),
        ['0-send1.pcap', '0.pcap'], 'the captures are not kept in the private file system');

      const second = (await openPage(browser, server.url)).page;
      await second.evaluate(() => new Promise((resolve) => { setTimeout(resolve, 500); }));
      assert.deepEqual(await storedCaptures(second), kept);
      const file = await download(first, 0, downloads, 'example.pcap');
      assert.ok(fs.readFileSync(file).equals(fs.readFileSync(expected.get(dumps[0]).output)));
      fs.rmSync(file);

      await first.close();
      await second.close();
      const third = (await openPage(browser, server.url)).page;
      await third.evaluate(() => new Promise((resolve) => { setTimeout(resolve, 500); }));
      assert.deepEqual(await storedCaptures(third), []);
      await third.close();
    });

    test('speaks the browser\'s language where it has texts in it, English otherwise', async () => {
      for (const [languages, expected] of [[['de-AT', 'en'], 'de'], [['pt-BR', 'fr', 'de'], 'fr'],
        [['en-GB', 'pl'], 'en'], [['pt-BR'], 'en']]) {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument((list) => {
          Object.defineProperty(navigator, 'languages', { get: () => list });
        }, languages);
        await page.goto(fileUrl());
        assert.equal(await page.$eval('html', (e) => e.lang), expected, `for ${languages}`);
        assert.equal(await page.$eval('#language', (e) => e.value), expected);
        await page.close();
      }
    });

    test('shows its texts in German when chosen, and the tool\'s messages unchanged', async () => {
      const { page } = await openPage(browser, fileUrl());
      await page.select('#language', 'de');
      assert.equal(await page.$eval('html', (e) => e.lang), 'de');
      assert.equal(await page.$eval('label[for=files]', (e) => e.textContent), german['Choose capture dumps']);
      await choose(page, dumps[0]);
      const [shown] = await conversions(page, 1);
      assert.equal(shown.label, german['Download {name}'].replace('{name}', 'example.pcap'));
      assert.equal(shown.messages, expected.get(dumps[0]).messages);
      await page.close();
    });
  });
}

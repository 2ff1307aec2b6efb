// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Screenshots of the page before and after a conversion, in light and dark
// mode, at desktop and phone width, for people to look at (the README shows
// one), and of a capture of several attempts alone; and what can be checked
// of them here: the page follows the colour scheme, and at phone width
// nothing makes it scroll sideways, the attempts' picture included.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  choose, conversions, fileUrl, fixture, generateDump, joinDumps, launch, openPage, pagePath, source, temporaryDirectory,
} from './harness.mjs';

const shots = process.env.TROVIK_SCREENSHOTS ?? path.join(path.dirname(pagePath), 'screenshots');
fs.mkdirSync(shots, { recursive: true });
const work = temporaryDirectory('screenshots');
const dumps = [path.join(work, 'fritzbox-capture.avm'), path.join(work, 'mixed line.avm')];
fs.copyFileSync(path.join(source, 'examples/example.avm'), dumps[0]);
generateDump(1, 7, dumps[1]);
// A line up before the capture and ended, logins rejected alike, a session
// refused, and a dial-in that gets through.
const attempts = joinDumps(path.join(work, 'several attempts.avm'),
  ['traffic-only', 'ended-by-padt', 'pap-rejected', 'pap-rejected', 'pap-rejected', 'no-session', 'chap-connected']
    .map(fixture));

let browser;
before(async () => {
  browser = await launch('chromium', temporaryDirectory('screenshot-downloads'));
});
after(async () => {
  await browser?.close();
});

const views = [
  { name: 'desktop', width: 900, height: 720 },
  { name: 'phone', width: 375, height: 740 },
];

for (const view of views) {
  for (const scheme of ['light', 'dark']) {
    test(`${view.name}, ${scheme}`, async () => {
      const { page } = await openPage(browser, fileUrl());
      await page.setViewport({ width: view.width, height: view.height });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const background = await page.$eval('body', (body) => getComputedStyle(body).backgroundColor);
      const [red] = background.match(/\d+/g).map(Number);
      assert.ok(scheme === 'dark' ? red < 64 : red > 192, `background ${background} in ${scheme} mode`);
      await page.screenshot({ path: path.join(shots, `${view.name}-${scheme}-before.png`), fullPage: true });

      await choose(page, ...dumps);
      const shown = await conversions(page, dumps.length);
      assert.deepEqual(shown.map((c) => c.state), ['done', 'done']);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window`);
      await page.screenshot({ path: path.join(shots, `${view.name}-${scheme}-after.png`), fullPage: true });

      await choose(page, attempts);
      assert.equal((await conversions(page, dumps.length + 1)).at(-1).state, 'done');
      const wider = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(wider <= 0, `with the attempts, the page is ${wider} px wider than the window`);
      const conversion = await page.$('.conversion:last-child');
      await conversion.screenshot({ path: path.join(shots, `${view.name}-${scheme}-attempts.png`) });
      await page.close();
    });
  }
}

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page checked by a real accessibility checker, axe-core, against WCAG
// 2.1 A and AA, in light and dark mode, before and after a conversion (of
// the example, and of a capture of several attempts, drawn); and
// the manual as a page, as the Windows downloads carry it. A
// checker finds what rules can find (contrast, names, roles, structure);
// whether the page is pleasant with a screen reader is not among it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  choose, conversions, fileUrl, fixture, joinDumps, launch, nativeBuild, openPage, source, temporaryDirectory, violations,
} from './harness.mjs';

const work = temporaryDirectory('accessibility');
const dump = path.join(work, 'capture.avm');
fs.copyFileSync(path.join(source, 'examples/example.avm'), dump);
// A line up before the capture, logins rejected alike, a session refused:
// the picture's every kind of step.
const attempts = joinDumps(path.join(work, 'attempts.avm'),
  ['traffic-only', 'pap-rejected', 'pap-rejected', 'no-session'].map(fixture));

let browser;
before(async () => {
  browser = await launch('chromium', temporaryDirectory('accessibility-downloads'));
});
after(async () => {
  await browser?.close();
});

for (const scheme of ['light', 'dark']) {
  test(`no WCAG 2.1 A or AA violation in ${scheme} mode, before and after a conversion`, async () => {
    const { page } = await openPage(browser, fileUrl());
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    assert.deepEqual(await violations(page), [], 'before a conversion');
    await choose(page, dump, attempts);
    const shown = await conversions(page, 2);
    assert.deepEqual(shown.map((c) => c.state), ['done', 'done']);
    assert.ok(await page.$('.conversion:nth-child(2) .step.failed'), 'no attempt drawn');
    assert.deepEqual(await violations(page), [], 'after a conversion');
    await page.close();
  });
}

for (const scheme of ['light', 'dark']) {
  test(`the manual as a page: no WCAG 2.1 A or AA violation in ${scheme} mode`, async () => {
    const { page } = await openPage(browser, pathToFileURL(path.join(nativeBuild, 'trovik.html')).href);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    assert.deepEqual(await violations(page), []);
    // Its sections are headings, and its messages text, not links.
    assert.ok((await page.$$('h1')).length >= 5);
    assert.equal((await page.$$('a')).length, 0);
    await page.close();
  });
}

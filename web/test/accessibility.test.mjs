// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page checked by a real accessibility checker, axe-core, against WCAG
// 2.1 A and AA, in light and dark mode, before and after a conversion; and
// the manual as a page, as the Windows downloads carry it. A
// checker finds what rules can find (contrast, names, roles, structure);
// whether the page is pleasant with a screen reader is not among it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  choose, conversions, fileUrl, launch, nativeBuild, openPage, source, temporaryDirectory, violations,
} from './harness.mjs';

const work = temporaryDirectory('accessibility');
const dump = path.join(work, 'capture.avm');
fs.copyFileSync(path.join(source, 'examples/example.avm'), dump);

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
    await choose(page, dump);
    const [shown] = await conversions(page, 1);
    assert.equal(shown.state, 'done');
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

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page in every language of po/, in Chromium and Firefox: chosen by
// the language the browser says its user prefers, from the page's own
// list, and by the desktop's language, through the page the desktop's
// launcher opens, whatever the browser prefers; the user's choice in the
// list outweighs the desktop's on the next visit. In each, no text the
// page shows or announces is left in English (trovik's own messages aside,
// which are the command line's), a conversion's outcome is told in that
// language, Polish by its three plural forms, a file with no packet is
// said to be no dump and gives no capture, and axe-core finds no violation. The expected texts are the
// PO files'; which plural form each number takes is written down here from
// each language's grammar, not taken from the rules the page runs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  browserNames, choose, conversions, fileUrl, launch, makeDump, openPage, pagePath, source, temporaryDirectory,
  violations,
} from './harness.mjs';

const po = createRequire(import.meta.url)('../po.js');
const poDir = path.join(source, 'po');
const languages = po.languages(poDir);
const template = po.entries(path.join(poDir, 'trovik.pot')).filter((e) => e.id && e.references.some(po.isPageSource));
const tables = Object.fromEntries(languages.map((l) => [l, po.pageTable(path.join(poDir, `${l}.po`), po.isPageSource).texts]));

// The plural form a number takes, by each language's grammar.
const pluralForm = {
  de: (n) => (n === 1 ? 0 : 1),
  es: (n) => (n === 1 ? 0 : 1),
  it: (n) => (n === 1 ? 0 : 1),
  nl: (n) => (n === 1 ? 0 : 1),
  fr: (n) => (n <= 1 ? 0 : 1),
  pl: (n) => ({ 1: 0, 2: 1, 5: 2, 8: 2, 22: 1 })[n],
};
const fill = (text, values) => text.replace(/\{(\w+)\}/g, (whole, name) => values[name] ?? whole);
const found = (language, n) => fill(tables[language]['{n} packet converted'][pluralForm[language](n)], { n: String(n) });
const notDump = (language, name) => fill(
  tables[language]['{name} is not an AVM capture dump: no packet was found in it, so there is no capture file.'], { name });

// An English text as a pattern for a whole text on the page: a placeholder
// stands for anything.
const pattern = (text) => new RegExp(`^${text.replace(/[.*+?^$()|[\]\\]/g, '\\$&').replace(/\\?\{\w+\\?\}/g, '.+')}$`);
// The page's texts in English that a language has in words of its own.
const englishOf = (language) => template.flatMap((e) => {
  const key = e.context === undefined ? e.id : `${e.context}\u0004${e.id}`;
  const translated = [tables[language][key]].flat();
  return [e.id, e.plural].filter((text) => text !== undefined && !translated.includes(text)).map(pattern);
});

// Every text a user sees or hears: the title, the text of every element
// not hidden (the announcements' live region included), and the names
// given to screen readers; not trovik's messages nor the licence texts,
// which are English as they are everywhere, nor the list of languages.
function shownTexts(page) {
  return page.evaluate(() => {
    const texts = [document.title];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement.closest('[hidden], template, script, .messages, .notices, #language')) continue;
      if (node.textContent.trim()) texts.push(node.textContent.trim());
    }
    for (const element of document.querySelectorAll('[aria-label]')) texts.push(element.getAttribute('aria-label'));
    return texts;
  });
}

const work = temporaryDirectory('languages');
const example = path.join(work, 'example.avm');
fs.copyFileSync(path.join(source, 'examples/example.avm'), example);
// A text file given a dump's name: no packet in it.
const notes = path.join(work, 'notes.avm');
fs.writeFileSync(notes, 'Router: FRITZ!Box 7590, line 2\n');
const pings = Object.fromEntries([1, 2, 5, 22].map((n) => {
  const dump = path.join(work, `${n} pings.avm`);
  execFileSync(makeDump, ['pings', String(n), dump]);
  return [n, dump];
}));

// The example and a file with no packet in `language`: nothing left in
// English, the outcome in that language, the other file said to be no
// dump, with no capture and no report, and no accessibility violation.
async function checkExample(page, language) {
  await choose(page, example, notes);
  const [shown, nothing] = await conversions(page, 2);
  assert.equal(shown.state, 'done');
  const { outcome } = shown;
  assert.ok(outcome.startsWith(found(language, 8)), `${language}: the outcome is "${outcome}"`);
  assert.ok(outcome.includes('1'), `${language}: the outcome names the invalidated packet: "${outcome}"`);
  assert.deepEqual([nothing.state, nothing.outcome, nothing.download, nothing.report],
    ['not-dump', notDump(language, 'notes.avm'), null, false], `${language}: a file with no packet`);
  const english = englishOf(language);
  const left = (await shownTexts(page)).filter((text) => english.some((p) => p.test(text)));
  assert.deepEqual(left, [], `${language}: texts left in English`);
  assert.deepEqual(await violations(page), [], `${language}: accessibility`);
}

test('every translation of the page keeps the placeholders of its English', () => {
  const names = (text) => (text.match(/\{\w+\}/g) ?? []).sort().join(' ');
  for (const language of languages) {
    for (const e of template) {
      const key = e.context === undefined ? e.id : `${e.context}\u0004${e.id}`;
      for (const translated of [tables[language][key]].flat()) {
        assert.equal(names(translated), names(e.id), `${language}: "${translated}" for "${e.id}"`);
      }
    }
  }
});

for (const name of browserNames) {
  describe(`the page in every language, in ${name}`, () => {
    for (const language of languages) {
      test(`a browser that prefers ${language} gets the page in ${language}`, async () => {
        const browser = await launch(name, temporaryDirectory('languages-downloads'), language);
        try {
          const { page } = await openPage(browser, fileUrl());
          assert.equal(await page.$eval('html', (e) => e.lang), language);
          await checkExample(page, language);
        } finally {
          await browser.close();
        }
      });
    }

    test('its own list names each language in itself, and changes every text', async () => {
      const browser = await launch(name, temporaryDirectory('languages-downloads'), 'en');
      try {
        const { page } = await openPage(browser, fileUrl());
        const names = await page.$$eval('#language option', (options) => options.map((o) => [o.value, o.textContent]));
        assert.deepEqual(names, [['en', 'English'],
          ...languages.map((l) => [l, tables[l]['the name of this language\u0004English']])]);
        for (const language of languages) {
          await page.select('#language', language);
          await checkExample(page, language);
          await page.reload();
        }
      } finally {
        await browser.close();
      }
    });
  });
}

// The desktop's launcher, as the menu starts it, with the desktop in
// `locale`: it hands xdg-open (a stand-in that notes it) the page to open,
// which the test opens as the browser would.
function launcherPage(locale) {
  const dir = temporaryDirectory('launcher');
  const launcher = path.join(dir, 'trovik-page');
  fs.writeFileSync(launcher, fs.readFileSync(path.join(source, 'packaging/linux/trovik-page.in'), 'utf8')
    .replace('@TROVIK_PAGE_PATH@', pagePath));
  fs.mkdirSync(path.join(dir, 'bin'));
  fs.writeFileSync(path.join(dir, 'bin/xdg-open'), `#!/bin/sh\nprintf '%s' "$1" >'${dir}/opened'\n`, { mode: 0o755 });
  execFileSync('sh', [launcher], {
    env: {
      PATH: `${dir}/bin:${process.env.PATH}`, LANG: locale, LANGUAGE: '', HOME: dir, XDG_RUNTIME_DIR: dir,
    },
  });
  return pathToFileURL(fs.readFileSync(path.join(dir, 'opened'), 'utf8')).href;
}

// Opens `url`, in `page` or a new tab, and gives the language of the page
// it ends at.
async function languageAt(browser, url, page = null) {
  page ??= await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('#language option');
  const language = await page.$eval('html', (e) => e.lang);
  return { page, language };
}

for (const name of browserNames) {
  describe(`the page in the desktop's language, in ${name} preferring English`, () => {
    for (const language of languages) {
      test(`opened from the menu of a desktop in ${language}`, async () => {
        const browser = await launch(name, temporaryDirectory('languages-downloads'), 'en');
        try {
          const locale = `${language}_${language.toUpperCase()}.UTF-8`;
          const { page, language: shown } = await languageAt(browser, launcherPage(locale));
          assert.equal(shown, language, `${locale}: the page is in ${shown}`);
          await checkExample(page, language);
        } finally {
          await browser.close();
        }
      });
    }

    test("the user's choice in the page outweighs the desktop's on the next visit", async () => {
      const browser = await launch(name, temporaryDirectory('languages-downloads'), 'en');
      try {
        const desktop = launcherPage('fr_FR.UTF-8');
        const { page } = await languageAt(browser, desktop);
        await page.select('#language', 'de');
        // The next visits in the same tab: a new tab of Chromium's may read
        // the storage before the first tab's write has reached it.
        const cases = [[desktop, 'de'], [fileUrl(), 'de'], [launcherPage('it_IT.UTF-8'), 'de']];
        for (const [url, want] of cases) {
          assert.equal((await languageAt(browser, url, page)).language, want, url);
        }
      } finally {
        await browser.close();
      }
    });
  });
}

describe('plural forms, in Chromium', () => {
  test('tells 1, 2, 5 and 22 packets in Polish by their plural forms', async () => {
    const browser = await launch('chromium', temporaryDirectory('languages-downloads'), 'pl');
    try {
      const { page } = await openPage(browser, fileUrl());
      await choose(page, ...Object.values(pings));
      await conversions(page, 4);
      const outcomes = await page.$$eval('.outcome', (elements) => elements.map((e) => e.textContent));
      assert.deepEqual(outcomes, Object.keys(pings).map((n) => found('pl', Number(n))));
      assert.equal(new Set(outcomes.map((o) => o.replace(/\d+/, ''))).size, 3, 'three forms');
    } finally {
      await browser.close();
    }
  });
});

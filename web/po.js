// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Reads the translations in po/ for the page: the languages po/LINGUAS
// names, and of each PO file the plural rule and the texts the page shows.
// msgfmt --check has vetted the files (tests/translations.sh); this reads
// only what gettext writes, and refuses a plural rule that is anything but
// arithmetic on n, as it becomes code in the page.
'use strict';
const fs = require('fs');
const path = require('path');

function languages(poDir) {
  return fs.readFileSync(path.join(poDir, 'LINGUAS'), 'utf8').split('\n')
    .map((line) => line.trim()).filter((line) => line && !line.startsWith('#'));
}

// A PO file's entries: {context, id, plural, strings, references, fuzzy}.
function entries(file) {
  const found = [];
  const names = { msgctxt: 'context', msgid: 'id', msgid_plural: 'plural' };
  let entry = null;
  let field = null;  // where a continued string goes: [object, key]
  const end = () => {
    if (entry?.id !== undefined) found.push(entry);
    entry = null;
    field = null;
  };
  const begin = () => {
    entry ??= { context: undefined, id: undefined, plural: undefined, strings: [], references: [], fuzzy: false };
    return entry;
  };
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line.trim() === '') {
      end();
    } else if (line.startsWith('#:')) {
      begin().references.push(...line.slice(2).trim().split(/\s+/));
    } else if (line.startsWith('#,')) {
      begin().fuzzy ||= /\bfuzzy\b/.test(line);
    } else if (line.startsWith('#')) {
      // comments, and obsolete entries (#~), which are no text
    } else {
      const match = /^(?:(msgctxt|msgid_plural|msgid)|msgstr(?:\[(\d+)\])?)?\s*("(?:[^"\\]|\\.)*")$/.exec(line);
      if (!match) throw new Error(`${file}: cannot read '${line}'`);
      const text = JSON.parse(match[3]);
      if (line.startsWith('"')) {
        if (!field) throw new Error(`${file}: a string continues nothing: '${line}'`);
        field[0][field[1]] += text;
        continue;
      }
      if (match[1] === 'msgctxt' && entry?.id !== undefined) end();
      const e = begin();
      field = match[1] ? [e, names[match[1]]] : [e.strings, Number(match[2] ?? 0)];
      field[0][field[1]] = text;
    }
  }
  end();
  return found;
}

// One language's table for the page: its plural rule as the source of a
// function of n, and its texts by English text (after its context and
// \u0004, as gettext keys them), a text with plural forms as their list.
// As gettext does, a fuzzy or untranslated text is left out: the page
// shows the English.
function pageTable(file, isPageSource) {
  const all = entries(file);
  const header = all.find((e) => e.id === '' && e.context === undefined)?.strings[0] ?? '';
  const rule = /plural=([^;]*);?/.exec(/Plural-Forms:([^\n]*)/.exec(header)?.[1] ?? '')?.[1]?.trim();
  if (!rule || !/^[n0-9\s()?:%<>=!&|]+$/.test(rule)) throw new Error(`${file}: no plural rule the page can use`);
  const texts = {};
  for (const e of all) {
    if (e.id === '' || e.fuzzy || !e.strings.every(Boolean) || !e.references.some(isPageSource)) continue;
    const key = e.context === undefined ? e.id : `${e.context}\u0004${e.id}`;
    texts[key] = e.plural === undefined ? e.strings[0] : e.strings;
  }
  return { plural: `(n) => Number(${rule})`, texts };
}

// The sources whose texts the page shows: its own, and the report's
// causes and next steps, which reach it in English in the report and are
// looked up by their English text.
const isPageSource = (where) => where.startsWith('web/') || where === 'src/share/report_causes.cpp';

module.exports = { entries, isPageSource, languages, pageTable };

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Builds the one self-contained page: web/page.html with its style, its
// script with every language of po/ written in, and the worker (the
// compiled conversion, its WebAssembly and worker.js), and a
// Content-Security-Policy that allows exactly those and nothing from
// anywhere else.
//
//   node bundle.js WEB_DIR COMPILED_WORKER_JS OUTPUT_HTML
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const po = require('./po.js');

const [webDir, compiledWorker, output] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(webDir, name), 'utf8');

const style = read('page.css');
// Each language's plural rule and the page's texts, in po/LINGUAS's order.
const poDir = path.join(webDir, '..', 'po');
const translations = po.languages(poDir).map((language) => {
  const { plural, texts } = po.pageTable(path.join(poDir, `${language}.po`), po.isPageSource);
  return `${JSON.stringify(language)}: { plural: ${plural}, texts: ${JSON.stringify(texts)} }`;
});
const slot = '{/* po */}';
if (!read('page.js').includes(slot)) throw new Error(`page.js has no ${slot} for the translations`);
// The attempts' picture and words first: page.js draws them with it.
const script = [read('attempts.js'), read('page.js').replace(slot, `{\n${translations.join(',\n')},\n}`)].join('\n');
// The WebAssembly goes in as base64 and reaches the compiled script as its
// wasmBinary, so that nothing is ever fetched, not even a data: URL.
const wasm = fs.readFileSync(compiledWorker.replace(/\.js$/, '.wasm')).toString('base64');
const worker = [
  fs.readFileSync(compiledWorker, 'utf8'),
  `const trovikWasm = '${wasm}';`,
  read('worker.js'),
].join('\n');

// Inside a script element the parser ends the element at '</script' and
// changes state at '<!--'; none may stand in what is inlined there.
for (const [name, text] of [['page.js', script], ['worker', worker]]) {
  if (/<\/script|<!--/i.test(text)) {
    console.error(`${name} holds text that would end its script element`);
    process.exit(1);
  }
}

const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
// No connection of any kind: default-src 'none' covers fetch, XHR, WebSocket,
// fonts, images and frames. The page's own script and style are allowed by
// their hashes; the worker runs from a blob: URL the page makes of its
// inlined source and inherits this policy, which lets it compile WebAssembly.
const csp = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'worker-src blob:',
  // The page's icon is inlined; without one, a browser asks the server for
  // /favicon.ico.
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

// What the page holds of others' code asks for their notices beside it;
// trovik's own licence comes first.
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const notices = escapeHtml(
  [path.join(webDir, '..', 'LICENSE'), path.join(webDir, '..', 'packaging', 'notices', 'page.txt')]
    .map((file) => fs.readFileSync(file, 'utf8'))
    .join('\n'),
);

const parts = { csp, style, script, worker, notices };
const page = read('page.html').replace(/\{\{(\w+)\}\}/g, (_, name) => {
  if (!(name in parts)) throw new Error(`page.html names an unknown part {{${name}}}`);
  return parts[name];
});
fs.writeFileSync(output, page);

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What a capture shows and the copy that is safe to send, on the page, in
// Chromium and Firefox and in every language: the verdict and what the
// capture holds of the user's, told and announced in the page's language,
// the login, the traffic or both as the capture holds them; where it holds
// a login or traffic, the copy to send offered first, byte for byte what
// trovik-share writes, with a note that names only the secrets the capture
// holds (a PAP dial-in's password, a CHAP login's response), and the exact
// capture after it, marked as holding the login, byte for byte what trovik
// writes; the copy made again with the user name kept.
// The dumps are laid out here from frames; what the page must say is taken
// from trovik-share's report of the same dump and the PO files' texts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  browserNames, choose, conversions, download, fileUrl, foreignRequests, launch, native, openPage, servePage, source,
  temporaryDirectory, trovikShare,
} from './harness.mjs';

const po = createRequire(import.meta.url)('../po.js');
const poDir = path.join(source, 'po');
const languages = ['en', ...po.languages(poDir)];
const tables = Object.fromEntries(po.languages(poDir).map((l) => [l, po.pageTable(path.join(poDir, `${l}.po`), po.isPageSource).texts]));
// The plural form of the one count the dumps here give, 3, by each
// language's grammar: the second in every one (Polish's for 2 to 4; its
// three forms are languages.test.mjs's).
const pluralForm = (n) => ({ 3: 1 })[n];
const fill = (text, values) => text.replace(/\{(\w+)\}/g, (whole, name) => values[name] ?? whole);
// A page text in `language`, as the PO file has it: by its English text,
// `context` first where it has one, `plural` and `n` where it has forms.
function text(language, { context, id, plural, n }, values = {}) {
  const key = context === undefined ? id : `${context}\u0004${id}`;
  const translated = tables[language]?.[key] ?? (plural ? [id, plural] : id);
  const chosen = plural ? translated[pluralForm(n)] : translated;
  return fill(chosen, { ...values, ...(plural ? { n: String(n) } : {}) });
}

// An AVM dump laid out from Ethernet frames: its 128-byte header, then each
// frame zero-padded to 16-byte blocks and followed by the separator block,
// 'dsl' and 13 zero bytes.
function avmDump(frames) {
  const pad = (frame) => Buffer.concat([frame, Buffer.alloc((16 - (frame.length % 16)) % 16)]);
  const separator = Buffer.concat([Buffer.from('dsl'), Buffer.alloc(13)]);
  return Buffer.concat([Buffer.alloc(128, 0x80), ...frames.flatMap((f) => [pad(f), separator])]);
}

const u16 = (n) => [n >> 8, n & 0xff];
const router = [0x02, 0x00, 0x00, 0x00, 0x00, 0x01];
const server = [0x02, 0x00, 0x00, 0x00, 0x00, 0x02];
const broadcast = [0xff, 0xff, 0xff, 0xff, 0xff, 0xff];
const session = 0x1234;
// A PPPoE frame from `from` to `to`; a discovery packet (PPPoE code not 0)
// or a session packet of PPP `protocol`.
function pppoe(from, to, code, payload) {
  const sessionId = code === 0 || code === 0x65 ? session : 0;
  return Buffer.from([...to, ...from, ...u16(code === 0 ? 0x8864 : 0x8863), 0x11, code, ...u16(sessionId),
    ...u16(payload.length), ...payload]);
}
const ppp = (from, to, protocol, body) => pppoe(from, to, 0, [...u16(protocol), ...body]);
// A control packet (LCP, IPCP, PAP): code, identifier, length, body.
const control = (from, to, protocol, code, body) => ppp(from, to, protocol, [code, 1, ...u16(body.length + 4), ...body]);
const bytes = (textValue) => [...Buffer.from(textValue, 'latin1')];
const ipv4 = (a) => a.split('.').map(Number);
// An IPv4 datagram carrying TCP and a few bytes of content.
function tcp(from, to, content) {
  const payload = bytes(content);
  const total = 20 + 20 + payload.length;
  const header = [0x45, 0, ...u16(total), 0, 1, 0x40, 0, 64, 6, 0, 0, ...ipv4('198.51.100.23'), ...ipv4('203.0.113.5')];
  const tcpHeader = [...u16(49152), ...u16(80), 0, 0, 0, 1, 0, 0, 0, 0, 0x50, 0x18, ...u16(65535), 0, 0, 0, 0];
  return ppp(from, to, 0x0021, [...header, ...tcpHeader, ...payload]);
}

// A router dialling in with PAP: the discovery, LCP both ways with the
// server asking for PAP, the login and its acceptance, IPCP giving the
// router its address, and three packets of the user's own traffic.
const papDialIn = [
  pppoe(router, broadcast, 0x09, [0x01, 0x01, 0, 0]),
  pppoe(server, router, 0x07, [0x01, 0x02, ...u16(10), ...bytes('example-ac'), 0x01, 0x01, 0, 0]),
  pppoe(router, server, 0x19, [0x01, 0x01, 0, 0]),
  pppoe(server, router, 0x65, [0x01, 0x01, 0, 0]),
  control(server, router, 0xc021, 1, [1, 4, ...u16(1492), 3, 4, ...u16(0xc023)]),
  control(router, server, 0xc021, 1, [1, 4, ...u16(1492)]),
  control(router, server, 0xc021, 2, [1, 4, ...u16(1492), 3, 4, ...u16(0xc023)]),
  control(server, router, 0xc021, 2, [1, 4, ...u16(1492)]),
  control(router, server, 0xc023, 1, [16, ...bytes('anna@example.net'), 8, ...bytes('Geheim42')]),
  control(server, router, 0xc023, 2, [8, ...bytes('Login ok')]),
  control(router, server, 0x8021, 1, [3, 6, ...ipv4('198.51.100.23')]),
  control(server, router, 0x8021, 2, [3, 6, ...ipv4('198.51.100.23')]),
  control(server, router, 0x8021, 1, [3, 6, ...ipv4('198.51.100.1')]),
  control(router, server, 0x8021, 2, [3, 6, ...ipv4('198.51.100.1')]),
  tcp(router, server, 'GET /private/mail HTTP/1.1\r\nHost: example.net\r\n\r\n'),
  tcp(server, router, 'HTTP/1.1 200 OK\r\n\r\nyour mail'),
  tcp(router, server, 'more of it'),
];
// A router logging in with CHAP (MD5), refused with a message: its
// response and user name are in the capture, and no traffic.
const challenge = [...Array(16).keys()];
const chapRejected = [
  ...papDialIn.slice(0, 4),
  control(server, router, 0xc021, 1, [1, 4, ...u16(1492), 3, 5, ...u16(0xc223), 5]),
  control(router, server, 0xc021, 1, [1, 4, ...u16(1492)]),
  control(router, server, 0xc021, 2, [1, 4, ...u16(1492), 3, 5, ...u16(0xc223), 5]),
  control(server, router, 0xc021, 2, [1, 4, ...u16(1492)]),
  control(server, router, 0xc223, 1, [16, ...challenge, ...bytes('bras')]),
  control(router, server, 0xc223, 2, [16, ...challenge.map((b) => b ^ 0x5a), ...bytes('anna@example.net')]),
  control(server, router, 0xc223, 4, bytes('Authentication failed')),
];
// A router calling three times in vain: nothing of the user's.
const noAnswer = [1, 2, 3].map(() => pppoe(router, broadcast, 0x09, [0x01, 0x01, 0, 0]));

const work = temporaryDirectory('report');
// What the command line makes of a dump: the capture, the copy to send and
// the report, and the copy with the user name kept.
function expectations(name, frames) {
  const dump = path.join(work, name);
  fs.writeFileSync(dump, avmDump(frames));
  const share = (...options) => {
    const copy = path.join(work, `${name}${options.join('')}.share.pcap`);
    const json = execFileSync(trovikShare, ['--json', ...options, dump, copy], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return { copy: fs.readFileSync(copy), report: JSON.parse(json) };
  };
  const { copy, report } = share();
  const kept = share('--keep-user-name').copy;
  return { dump, capture: fs.readFileSync(native(dump, work).output), copy, kept, report };
}
const dialIn = expectations('pap dial-in.avm', papDialIn);
const rejected = expectations('chap rejected.avm', chapRejected);
const unanswered = expectations('no answer.avm', noAnswer);

// Dumps whose copy to send begins as the capture does, which the page joins
// from the capture's first bytes and the copy's own file: a line of LCP
// echoes whose user's traffic is bare TCP headers, all kept, so that its
// copy is the capture byte for byte and yet offered; and the same echoes
// before a login and traffic with content, where the copy differs midway.
// Their frames go between group addresses, which name no station and which
// the copy keeps as they are, as it replaces every station's.
const allNodes = [0x33, 0x33, 0x00, 0x00, 0x00, 0x01];
const echo = control(allNodes, broadcast, 0xc021, 9, [0x11, 0x22, 0x33, 0x44]);
const echoes = (n) => Array(n).fill(echo);
const stretchEchoes = 3000;
const stretch = echoes(stretchEchoes);
const bareAck = tcp(allNodes, broadcast, '');
const sameAsCapture = expectations('bare headers.avm', [...stretch, bareAck, ...echoes(3), bareAck, ...stretch]);
const loginMidway = expectations('login midway.avm',
  [...stretch, ...papDialIn, ...echoes(3), tcp(server, router, 'and more'), ...echoes(2)]);

test('the dumps laid out here are what the tests need them to be', () => {
  const fields = ['verdict', 'address', 'auth_message', 'user_name', 'password_plain', 'chap_response',
    'unanswered_calls', 'traffic_packets'];
  const reports = [dialIn, rejected, unanswered].map(({ report }) => fields.map((field) => report[field]));
  assert.deepEqual(reports, [
    ['connected', '198.51.100.23', 'Login ok', 'anna@example.net', true, false, 0, 3],
    ['login_rejected', null, 'Authentication failed', 'anna@example.net', false, true, 0, 0],
    ['no_answer', null, null, null, false, false, 3, 0],
  ]);
  for (const { copy, kept, capture } of [dialIn, rejected]) {
    assert.ok(!copy.equals(capture) && !kept.equals(copy), 'the copies hide nothing');
  }
  assert.ok(sameAsCapture.copy.equals(sameAsCapture.capture), 'the copy of bare headers is not the capture');
  assert.ok(sameAsCapture.report.traffic_packets > 0, 'the bare headers are no traffic of the user\'s');
  assert.ok(!loginMidway.copy.equals(loginMidway.capture), 'the copy with the login midway hides nothing');
  const shared = loginMidway.copy.findIndex((byte, i) => byte !== loginMidway.capture[i]);
  assert.ok(shared > echo.length * stretchEchoes, 'the copy with the login midway does not begin as the capture');
});

// Texts of the copy to send's note, and of the exact capture's mark.
const leftOut = (l, id) => text(l, { context: 'left out of the copy to send', id });
const macNote = (l) => text(l, { id: 'Its MAC addresses are replaced too, all but the part that names their maker.' });
const headersNote = (l) => text(l, { id: 'Your traffic\'s headers stay, so it still shows who talked to whom.' });
const exactLogin = (l) => text(l, { id: 'The exact capture, with all of it, your login included (not to send):' });

// What the page must show of each dump in `language`: the verdict, the
// lines of what the capture holds (the traffic's size as the page's
// language writes it, so matched loosely), what the screen reader hears it
// holds, and what the copy to send leaves out of it: the secret it holds,
// and none it does not, in a list joined as the browser joins one in that
// language, `list`.
const cases = [
  {
    expected: dialIn,
    verdict: (l, r) => text(l, { id: 'Connected, with the address {address}.' }, { address: r.address }),
    holdings: (l, r) => [
      text(l, { id: 'What it holds of yours:' }),
      text(l, { id: 'Your user name: {name}' }, { name: r.user_name }),
      text(l, { id: 'Your password, in plain text' }),
      text(l, { id: '{n} packet of your own traffic ({size})', plural: '{n} packets of your own traffic ({size})',
        n: r.traffic_packets }),
    ],
    holds: (l) => text(l, { id: 'It holds your login and your own traffic: the copy to send, offered first, leaves out the login and the traffic\'s content.' }),
    note: async (l, list) => [
      text(l, { id: 'It leaves out {items}.' }, {
        items: await list([leftOut(l, 'your password'), leftOut(l, 'your user name'),
          leftOut(l, 'the content of your own traffic')]),
      }),
      headersNote(l), macNote(l),
    ].join(' '),
  },
  {
    expected: rejected,
    verdict: (l, r) => text(l, { id: 'The login was rejected: “{message}”.' }, { message: r.auth_message }),
    holdings: (l, r) => [
      text(l, { id: 'What it holds of yours:' }),
      text(l, { id: 'Your user name: {name}' }, { name: r.user_name }),
      text(l, { id: 'The CHAP response made from your password, from which the password can be guessed offline' }),
    ],
    holds: (l) => text(l, { id: 'It holds your login: the copy to send, offered first, leaves it out.' }),
    note: async (l, list) => [
      text(l, { id: 'It leaves out {items}.' },
        { items: await list([leftOut(l, 'your CHAP response'), leftOut(l, 'your user name')]) }),
      macNote(l),
    ].join(' '),
  },
  {
    expected: unanswered,
    verdict: (l, r) => text(l, { id: 'No access server answered the router: {n} call went unanswered.',
      plural: 'No access server answered the router: {n} calls went unanswered.', n: r.unanswered_calls }),
    holdings: (l) => [text(l, { id: 'Nothing of yours: no login and none of your own traffic.' })],
  },
];

// What a conversion shows of the report, and its links in the order a
// keyboard reaches them.
function shownReport(page, index) {
  return page.$$eval('.conversion', (elements, i) => {
    const element = elements[i];
    const visible = (e) => e && !e.closest('[hidden]');
    return {
      verdict: element.querySelector('.verdict').textContent,
      holdings: [element.querySelector('.holds'), ...element.querySelectorAll('.holdings li')].filter(visible)
        .map((e) => e.textContent),
      links: [...element.querySelectorAll('a, input')].filter(visible)
        .map((e) => [e.className, e.download ?? null, e.textContent]),
      note: visible(element.querySelector('.send-note')) ? element.querySelector('.send-note').textContent : null,
      exact: visible(element.querySelector('.exact')) ? element.querySelector('.exact').textContent : null,
    };
  }, index);
}

const announcement = () => document.getElementById('announcer').textContent;
const stem = (dump) => path.basename(dump).replace(/\.avm$/, '');

for (const browserName of browserNames) {
  describe(`in ${browserName}`, () => {
    const downloads = temporaryDirectory(`report-${browserName}-downloads`);
    let browser;
    let server;
    before(async () => {
      browser = await launch(browserName, downloads);
      server = await servePage();
    });
    after(async () => {
      // The browser first: the server waits for its connections to end.
      await browser?.close();
      await server?.close();
    });

    test('in every language: the verdict, what the capture holds, announced; the copy to send first, byte for byte',
      async () => {
        for (const language of languages) {
          const { page, log } = await openPage(browser, fileUrl());
          await page.select('#language', language);
          // A list as the browser joins one in the page's language.
          const list = (items) => page.evaluate((l, all) => new Intl.ListFormat(l, { type: 'conjunction' }).format(all),
            language, items);
          for (const [index, { expected, verdict, holdings, holds, note }] of cases.entries()) {
            const { report } = expected;
            await choose(page, expected.dump);
            const [shown] = (await conversions(page, index + 1)).slice(index);
            assert.equal(shown.state, 'done', `${language}: ${shown.messages}`);
            const got = await shownReport(page, index);
            const where = `${language}, ${path.basename(expected.dump)}`;
            assert.equal(got.verdict, verdict(language, report), where);
            const wantHoldings = holdings(language, report);
            assert.equal(got.holdings.length, wantHoldings.length, `${where}: ${got.holdings}`);
            for (const [i, line] of wantHoldings.entries()) {
              const [before, after] = line.split('{size}');
              assert.ok(got.holdings[i].startsWith(before) && got.holdings[i].endsWith(after ?? ''),
                `${where}: "${got.holdings[i]}" for "${line}"`);
            }

            const converted = text(language, { context: 'announcement', id: '{name} converted' },
              { name: path.basename(expected.dump) });
            const holdsAny = report.holds_login || report.traffic_packets > 0;
            const heard = [`${converted}.`, got.verdict, ...(holdsAny ? [holds(language)] : [])];
            assert.equal(await page.evaluate(announcement), heard.join(' '), where);

            const exactName = `${stem(expected.dump)}.pcap`;
            const copyName = `${stem(expected.dump)}-${text(language, { context: 'file name', id: 'to-send' })}.pcap`;
            if (holdsAny) {
              // The copy to send is the first link; the exact capture follows.
              assert.deepEqual(got.links.map(([kind]) => kind), ['send-download', 'keep-name', 'download'], where);
              assert.deepEqual(got.links[0].slice(1),
                [copyName, text(language, { id: 'Download the copy to send, {name}' }, { name: copyName })], where);
              assert.equal(got.note, await note(language, list), where);
              assert.equal(got.exact, exactLogin(language), where);
              const copy = await download(page, index, downloads, copyName, 120000, '.send-download');
              assert.ok(fs.readFileSync(copy).equals(expected.copy), `${where}: the copy to send differs from trovik-share's`);
              fs.rmSync(copy);
            } else {
              assert.deepEqual(got.links.map(([kind, name]) => [kind, name]), [['download', exactName]], where);
            }
            const exact = await download(page, index, downloads, exactName);
            assert.ok(fs.readFileSync(exact).equals(expected.capture), `${where}: the capture differs from trovik's`);
            fs.rmSync(exact);
          }
          assert.deepEqual(log.errors, [], language);
          // Nothing the report shows is fetched, not even a font for its list.
          assert.deepEqual(foreignRequests(log.requests, fileUrl()), [], language);
          await page.close();
        }
      });

    // From disk (Chromium keeps the files in memory there) and served, where
    // the browser builds them in the private file system: where it does,
    // the copy's own file holds less than half the copy, the rest being the
    // capture's.
    test('a copy that begins as the capture, joined from its bytes, is trovik-share\'s, all of it the capture or not', async () => {
      for (const url of [fileUrl(), server.url]) {
        const { page, log } = await openPage(browser, url);
        await page.select('#language', 'en');
        const dumps = [sameAsCapture, loginMidway];
        await choose(page, ...dumps.map(({ dump }) => dump));
        const shown = await conversions(page, dumps.length);
        const stored = await page.evaluate(async () => {
          const sizes = {};
          try {
            for await (const [name, handle] of (await navigator.storage.getDirectory()).entries()) {
              sizes[name] = (await handle.getFile()).size;
            }
          } catch {
            // no private file system: the files are in memory
          }
          return sizes;
        });
        for (const [index, expected] of dumps.entries()) {
          const where = `${url}, ${path.basename(expected.dump)}`;
          assert.equal(shown[index].state, 'done', `${where}: ${shown[index].messages}`);
          const copy = await download(page, index, downloads, `${stem(expected.dump)}-to-send.pcap`, 120000,
            '.send-download');
          assert.ok(fs.readFileSync(copy).equals(expected.copy), `${where}: the copy to send differs from trovik-share's`);
          fs.rmSync(copy);
          const exact = await download(page, index, downloads, `${stem(expected.dump)}.pcap`);
          assert.ok(fs.readFileSync(exact).equals(expected.capture), `${where}: the capture differs from trovik's`);
          fs.rmSync(exact);
          const own = Object.entries(stored).find(([name]) => name.endsWith(`-${index}-send1.pcap`));
          if (url === server.url) assert.ok(own, `${where}: no copy in the private file system: ${Object.keys(stored)}`);
          if (own) assert.ok(own[1] < expected.copy.length / 2, `${where}: the copy's own file holds ${own[1]} bytes`);
        }
        assert.deepEqual(log.errors, [], url);
        await page.close();
      }
    });

    test('the copy made again with the user name kept is trovik-share --keep-user-name\'s, and announced', async () => {
      const { page, log } = await openPage(browser, fileUrl());
      // The page keeps the language last chosen in its list, above.
      await page.select('#language', 'en');
      await choose(page, dialIn.dump);
      await conversions(page, 1);
      await page.click('.conversion .keep-name');
      const copyName = `${stem(dialIn.dump)}-to-send.pcap`;
      await page.waitForFunction((name) => document.getElementById('announcer').textContent === name,
        { polling: 50, timeout: 30000 }, `The new copy to send of ${path.basename(dialIn.dump)} is ready`);
      const got = await shownReport(page, 0);
      assert.equal(got.note, 'It leaves out your password and the content of your own traffic. '
        + 'Your traffic\'s headers stay, so it still shows who talked to whom. Your user name stays in it. '
        + 'Its MAC addresses are replaced too, all but the part that names their maker.');
      const copy = await download(page, 0, downloads, copyName, 120000, '.send-download');
      assert.ok(fs.readFileSync(copy).equals(dialIn.kept), 'the copy with the user name differs from trovik-share\'s');
      fs.rmSync(copy);

      // And back: the name hidden again.
      await page.click('.conversion .keep-name');
      await page.waitForFunction(() => !document.querySelector('.conversion .send-download').hidden
        && document.querySelector('.conversion .keep-name').checked === false, { polling: 50, timeout: 30000 });
      const again = await download(page, 0, downloads, copyName, 120000, '.send-download');
      assert.ok(fs.readFileSync(again).equals(dialIn.copy));
      fs.rmSync(again);
      assert.deepEqual(log.errors, []);
      await page.close();
    });
  });
}

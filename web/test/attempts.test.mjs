// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A capture of several dial-in attempts on the page, in Chromium and
// Firefox: the figure with a row for each attempt, attempts in a row that
// ended alike shown once with their count, each step reached, not in the
// capture, or where the attempt stopped; what a screen reader hears of
// each row in place of its drawing, then the cause and the next step;
// beneath, what the provider said and gave, the last attempt first; the
// verdict after how many attempts; and a redialling router's attempts
// left out between the first and the last ones the report keeps; where
// the report has times, when each attempt began and how long it took. The
// dumps are make_dump's fixtures one after the other; the page's words
// are written here from the fixtures' packets, the causes and next steps
// are trovik-share's report's of the same dump.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  browserNames, choose, conversions, fileUrl, fixture, joinDumps, launch, openPage, temporaryDirectory, trovikShare,
} from './harness.mjs';

const work = temporaryDirectory('attempts');
const [traffic, endedByPadt, papRejected, noSession, chapConnected, papConnected] = ['traffic-only', 'ended-by-padt',
  'pap-rejected', 'no-session', 'chap-connected', 'pap-connected'].map(fixture);
// Both ends asking for 1500-byte packets, with no PPPoE tag in the
// discovery that allows more than 1492: the fixture's every LCP MRU option
// (type 1, length 4, 1492) made 1500.
const mru1492 = Buffer.from([1, 4, 0x05, 0xd4]);
function withMru1500(dump) {
  const out = Buffer.from(dump);
  for (let at = out.indexOf(mru1492); at >= 0; at = out.indexOf(mru1492, at + 1)) out[at + 3] = 0xdc;
  return out;
}

// A line already up when the capture began, ended by the provider's PADT,
// three logins rejected alike, a session refused, and a dial-in that gets
// through, with an MRU that needs the tag nobody asked for.
const several = joinDumps(path.join(work, 'several attempts.avm'),
  [traffic, endedByPadt, papRejected, papRejected, papRejected, noSession, withMru1500(chapConnected)]);
// A router redialling with a wrong password, 229 times, before it gets in.
const redials = joinDumps(path.join(work, 'redials.avm'), [...Array(229).fill(papRejected), papConnected]);
const report = (dump) => JSON.parse(execFileSync(trovikShare, ['--json', dump, `${dump}.share.pcap`],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }));

const done = ['done', 'done', 'done', 'done', 'done', 'done'];
const allReached = 'Reached: call, offer, session, link, login, and address.';
const given = 'Address 198.51.100.7. Name servers 192.0.2.53, 192.0.2.54.';
// What the page must show of the several attempts: each row's name and
// count as drawn, its steps' states from the call to the address, and
// what a screen reader hears of it before the cause and the next step of
// its attempt (by its index in the report); and the words, the last first.
const severalRows = [
  { name: 'Attempt 1', alike: null, steps: ['unseen', 'unseen', 'unseen', 'unseen', 'unseen', 'done'], attempt: 0,
    heard: ['Attempt 1', 'Before the capture: call, offer, session, link, and login. Reached: address.'] },
  { name: 'Attempt 2', alike: null, steps: done, attempt: 1, heard: ['Attempt 2', allReached] },
  { name: 'Attempts 3 to 5', alike: '×3', steps: ['done', 'done', 'done', 'done', 'failed', 'after'], attempt: 2,
    heard: ['Attempts 3 to 5, 3 alike', 'Reached: call, offer, session, and link. Stopped at: login.'] },
  { name: 'Attempt 6', alike: null, steps: ['done', 'done', 'failed', 'after', 'after', 'after'], attempt: 5,
    heard: ['Attempt 6', 'Reached: call and offer. Stopped at: session.'] },
  { name: 'Attempt 7', alike: null, steps: done, attempt: 6, heard: ['Attempt 7', allReached] },
];
const severalWords = [
  'Attempt 7 (packets 56 to 76): The provider answered the login: “Welcome to example.net”. ' +
    `${given} Packets of up to 1500 bytes were agreed without the PPPoE tag that allows more than 1492 ` +
    '(RFC 4638): packets over 1492 bytes may be lost, the classic PPPoE fault.',
  'Attempt 1 (packets 1 to 4): Nothing said by the provider.',
  'Attempt 2 (packets 5 to 21): The provider answered the login: “Login ok”. ' +
    `The provider ended it: “Administratively disconnected”. ${given}`,
  'Attempts 3 to 5 (packets 22 to 51): The provider answered the login: “Authentication failure: wrong password”.',
  'Attempt 6 (packets 52 to 55): The access server answered with Service-Name-Error: “No such service: premium”.',
];

// What the page shows of a conversion's attempts: the figure's caption,
// its rows (drawn, and heard: the text of each paragraph outside what is
// hidden from screen readers), and the words.
function shownAttempts(page, index) {
  return page.$$eval('.conversion', (elements, i) => {
    const figure = elements[i].querySelector('figure.attempts');
    const heard = (p) => {
      const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
      let text = '';
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.parentElement.closest('[aria-hidden="true"]')) text += node.textContent;
      }
      return text.trim();
    };
    return {
      verdict: elements[i].querySelector('.verdict').textContent,
      caption: figure.querySelector('figcaption').textContent,
      rows: [...figure.querySelectorAll('ol.attempt-rows > li')].map((row) => ({
        name: row.querySelector('.row-name')?.textContent ?? null,
        alike: row.querySelector('.alike')?.textContent ?? null,
        steps: [...row.querySelectorAll('.steps .step')].map((step) => step.classList[1]),
        hidden: [...row.querySelectorAll('.steps, .row-head > [aria-hidden="true"]')]
          .every((e) => e.getAttribute('aria-hidden') === 'true'),
        heard: row.classList.contains('left-out') ? [row.textContent] : [...row.querySelectorAll('p')].map(heard),
      })),
      words: [...elements[i].querySelectorAll('.attempt-words li')].map((li) => li.textContent),
    };
  }, index);
}

// Until the page reads capture files, whose records carry times, a dump's
// report is given times on its way from the worker to the page: each
// attempt's, by its index. Attempts 1 and 2 ended alike; 3 began before
// the router's clock was set; during 4 the clock jumped; 5 is steady, and
// its line stopped answering 40 minutes in.
const timedDump = joinDumps(path.join(work, 'timed.avm'), [papRejected, papRejected, noSession, papConnected,
  chapConnected]);
const march2026 = 1772388252;
const untimed = { call_wait: null, calling_unanswered: null, echo_stop: null };
const timedAttempts = [
  { ...untimed, clock: 'steady', start: march2026, duration: 3.5 },
  { ...untimed, clock: 'steady', start: march2026 + 60.25, duration: 4 },
  { ...untimed, clock: 'not_set', start: null, duration: 3.2 },
  { ...untimed, clock: 'jumped', start: march2026 + 600, duration: null, call_wait: 0.025 },
  { clock: 'steady', start: march2026 + 3600, duration: 2430, call_wait: 25, calling_unanswered: null, echo_stop: 2400 },
];
function giveTimes(timed) {
  const setter = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
  Object.defineProperty(Worker.prototype, 'onmessage', {
    ...setter,
    set(handler) {
      setter.set.call(this, (event) => {
        event.data?.report?.attempts.forEach((a, i) => Object.assign(a, timed[i]));
        handler(event);
      });
    },
  });
}

for (const browserName of browserNames) {
  describe(`in ${browserName}`, () => {
    let browser;
    before(async () => {
      browser = await launch(browserName, temporaryDirectory(`attempts-${browserName}-downloads`), 'en');
    });
    after(async () => {
      await browser?.close();
    });

    test('several attempts: a row each or a run, the step each stopped at, heard in words; then what was said, the last first', async () => {
      const { page, log } = await openPage(browser, fileUrl());
      const { attempts } = report(several);
      await choose(page, several);
      const [converted] = await conversions(page, 1);
      assert.equal(converted.state, 'done', converted.messages);
      const shown = await shownAttempts(page, 0);
      assert.equal(shown.verdict, 'Connected, with the address 198.51.100.7. That was after 7 attempts.');
      assert.equal(shown.caption, 'The router\'s attempts to connect, step by step');
      assert.deepEqual(shown.rows, severalRows.map(({ name, alike, steps, attempt, heard }) => ({
        name, alike, steps, hidden: true, heard: [...heard, attempts[attempt].cause, attempts[attempt].next_step],
      })));
      assert.deepEqual(shown.words, severalWords);
      assert.deepEqual(log.errors, []);
      await page.close();
    });

    test('a capture with times: when each attempt began, how long it lasted and called, and the clock where it was not right', async () => {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.evaluateOnNewDocument(giveTimes, timedAttempts);
      await page.goto(fileUrl());
      await choose(page, timedDump);
      const [converted] = await conversions(page, 1);
      assert.equal(converted.state, 'done', converted.messages);
      const { rows, began } = await page.evaluate((starts) => {
        const when = new Intl.DateTimeFormat('en', { dateStyle: 'medium', timeStyle: 'medium' });
        return {
          rows: [...document.querySelectorAll('ol.attempt-rows > li')].map((row) => [
            row.querySelector('.row-name').textContent, row.querySelector('.row-time')?.textContent ?? null]),
          began: starts.map((start) => when.format(new Date(start * 1000))),
        };
      }, timedAttempts.map((a) => a.start ?? 0));
      assert.ok(began.every((text, i) => timedAttempts[i].start === null || text.includes('2026')), began.join(' | '));
      assert.deepEqual(rows, [
        ['Attempts 1 to 2', `The first began ${began[0]}, the last ${began[1]}.`],
        ['Attempt 3', 'Began at a time not known: the router\'s clock was not yet set. Lasted 3 seconds.'],
        ['Attempt 4', `Began ${began[3]}. The clock jumped during it: how long it lasted is not known. ` +
          'The router called for less than a second before an answer.'],
        ['Attempt 5', `Began ${began[4]}. Lasted 41 minutes. The router called for 25 seconds before an answer. ` +
          'The line stopped answering 40 minutes in.'],
      ]);
      assert.deepEqual(errors, []);
      await page.close();
    });

    test('a router redialling all night: the first and the last attempts kept, a row for those left out between', async () => {
      const { page, log } = await openPage(browser, fileUrl());
      await choose(page, redials);
      await conversions(page, 1);
      const shown = await shownAttempts(page, 0);
      assert.equal(shown.verdict, 'Connected, with the address 198.51.100.7. That was after 230 attempts.');
      const rejectedSteps = ['done', 'done', 'done', 'done', 'failed', 'after'];
      assert.deepEqual(shown.rows.map(({ name, alike, steps }) => [name, alike, steps]), [
        ['Attempts 1 to 100', '×100', rejectedSteps],
        [null, null, []],
        ['Attempts 131 to 229', '×99', rejectedSteps],
        ['Attempt 230', null, done],
      ]);
      assert.deepEqual(shown.rows[1].heard, ['30 more attempts left out here']);
      assert.deepEqual(shown.words.map((line) => line.replace(/ \(packets.*/, '')),
        ['Attempt 230', 'Attempts 1 to 100', '30 more attempts left out here', 'Attempts 131 to 229']);
      assert.deepEqual(log.errors, []);
      await page.close();
    });
  });
}

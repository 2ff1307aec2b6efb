// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A capture's dial-in attempts, from its report: a picture of how far each
// came, one row per attempt, and beneath it what the provider said and
// gave, in words. Attempts in a row that ended alike are shown once, with
// their count, so that a router redialling all night is a few rows. The
// page's build puts this in front of page.js, which hands it a
// conversion's element, the report and the page's texts; nothing here
// holds a text of its own.
'use strict';
const attemptsView = (() => {
  // The steps of a dial-in, in their order: the router's call for an access
  // server (PPPoE's PADI), a server's offer (PADO), the session it confirms
  // (PADS), the link (LCP), the login, and an address (IPCP, or IPv6CP).
  const stepTexts = ['stepCall', 'stepOffer', 'stepSession', 'stepLink', 'stepLogin', 'stepAddress'];
  const login = 4;

  // The steps an attempt's packets show it reached. An offer shows in the
  // server it names, or in calls that came before an offer; traffic flows
  // only over a connection that is up, as in one begun before the capture.
  function reached(a) {
    return [
      a.calls > 0,
      a.ac_name !== null || a.unanswered_calls < a.calls || a.session_confirmed,
      a.session_confirmed,
      a.lcp_up,
      a.auth === 'accepted',
      a.address !== null || a.ipv6cp === 'up' || a.traffic_packets > 0,
    ];
  }

  // Each step's state: 'done'; 'unseen', a step before one the capture
  // shows, whose own packets it lacks (an attempt begun before the capture,
  // or one with no discovery of its own); 'none', the login where the server
  // asked for none; 'failed', where a failed attempt stopped, or 'cut' where
  // the capture ended the last one under way; 'after', steps not reached.
  function stepStates(a, isLast) {
    const got = reached(a);
    const furthest = got.lastIndexOf(true);
    const states = got.map((done, i) => {
      if (done) return 'done';
      if (i === login && a.lcp_up && a.auth_protocol === null) return 'none';
      return i < furthest ? 'unseen' : 'after';
    });
    const stop = states.indexOf('after');
    if (stop > 0) states[stop] = a.verdict === 'incomplete' && isLast ? 'cut' : 'failed';
    return states;
  }

  // An MRU above PPPoE's 1492 needs RFC 4638's tag, asked and answered in
  // the discovery; without it, larger packets do not fit the Ethernet frame
  // and are lost. Where the attempt has no discovery (null) the tag may
  // have been agreed before the capture, so nothing is said.
  const pppoeMru = 1492;
  function mruWithoutTag(a) {
    const mru = Math.max(a.mru.router ?? 0, a.mru.server ?? 0);
    return mru > pppoeMru && a.max_payload_tag === false ? mru : null;
  }

  // The rows of the picture, in capture order: runs of attempts that ended
  // alike, and where attempts were left out between the first and the last
  // ones the report keeps, a row that says how many. A run is shown once,
  // so its attempts agree in everything shown: the steps, the verdict and
  // its advice, and every word below the picture.
  function rows(r) {
    const kept = r.attempts.length;
    const half = r.attempts_left_out > 0 ? kept / 2 : kept;
    const out = [];
    r.attempts.forEach((a, i) => {
      if (i === half) out.push({ leftOut: r.attempts_left_out });
      const number = i < half ? i + 1 : i + 1 + r.attempts_left_out;
      const states = stepStates(a, i === kept - 1);
      const key = JSON.stringify([states, a.verdict, a.cause, a.next_step, a.discovery_errors, a.auth_message,
        a.auth_error, a.address, a.dns, a.ipv6_prefix, mruWithoutTag(a), a.ended, a.ended_by, a.end_reason,
        a.end_reason_binary]);
      const run = out.at(-1);
      if (run?.key === key) {
        Object.assign(run, { last: number, count: run.count + 1, lastRecord: a.last_record, lastAttempt: a });
      } else {
        out.push({ key, attempt: a, states, first: number, last: number, count: 1, firstRecord: a.first_record,
          lastRecord: a.last_record, lastAttempt: a });
      }
    });
    return out;
  }

  // Each state's mark inside its circle, so that the states differ in shape
  // and not in colour alone. The circle is page.html's, an SVG the HTML
  // parser made.
  const marks = {
    done: 'M4.5 8.5l2.5 2.5 4.5-5.5',
    failed: 'M5.5 5.5l5 5M10.5 5.5l-5 5',
    cut: 'M5 8h.01M8 8h.01M11 8h.01',
    none: 'M5.5 8h5',
    unseen: '',
    after: '',
  };
  function mark(state) {
    const svg = document.getElementById('step-mark').content.firstElementChild.cloneNode(true);
    svg.querySelector('path').setAttribute('d', marks[state]);
    return svg;
  }

  const element = (tag, className, text) => {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // A stretch of time in its largest unit, rounded: the picture tells
  // what a glance takes in, the report each to the millisecond.
  const minute = 60;
  const hour = 60 * minute;
  const day = 24 * hour;
  function duration(seconds, t) {
    if (seconds < 1) return t('lessThanSecond');
    if (seconds < 1.5 * minute) return t('seconds', Math.round(seconds));
    if (seconds < 1.5 * hour) return t('minutes', Math.round(seconds / minute));
    if (seconds < 2 * day) return t('hours', Math.round(seconds / hour));
    return t('days', Math.round(seconds / day));
  }

  // When a row's attempt began and how long it took, in the user's time
  // zone and their language's form, with how long the router called and
  // when the line stopped answering; of a run, when its first and its last
  // began. Nothing where the capture has no times (the attempt's clock
  // null), as a dump's.
  function times(row, t, when) {
    const a = row.attempt;
    if (a.clock === null || a.clock === undefined) return [];
    const start = (attempt) => (attempt.start === null ? null : when.format(new Date(attempt.start * 1000)));
    if (row.count > 1) {
      const [first, last] = [start(a), start(row.lastAttempt)];
      return first !== null && last !== null ? [t('runBegan', first, last)] : [];
    }
    const lines = [start(a) !== null ? t('began', start(a)) : t('beganUnknown')];
    if (a.clock === 'jumped') lines.push(t('clockJumped'));
    else if (a.duration !== null) lines.push(t('lasted', duration(a.duration, t)));
    if (a.call_wait !== null) lines.push(t('callWait', duration(a.call_wait, t)));
    if (a.calling_unanswered !== null && a.calls > 1) {
      lines.push(t('callingUnanswered', duration(a.calling_unanswered, t)));
    }
    if (a.echo_stop !== null) lines.push(t('echoStop', duration(a.echo_stop, t)));
    return lines;
  }

  const rowName = (row, t) => (row.count === 1 ? t('attempt', row.first) : t('attempts', row.first, row.last));

  // How far an attempt came, as a screen reader says it: which steps the
  // capture shows reached, and where the attempt stopped.
  function sentences(row, t, list) {
    const named = (state) => row.states.flatMap((s, i) => (s === state ? [t(stepTexts[i])] : []));
    const parts = [];
    if (named('unseen').length > 0) parts.push(t('stepsUnseen', list(named('unseen'))));
    if (named('done').length > 0) parts.push(t('stepsReached', list(named('done'))));
    if (row.states.includes('none')) parts.push(t('noLoginAsked'));
    if (row.states.includes('failed')) parts.push(t('stoppedAt', named('failed')[0]));
    if (row.states.includes('cut')) parts.push(t('cutAt', named('cut')[0]));
    return parts.join(' ');
  }

  // The picture is a list of rows: each one's drawn steps are hidden from
  // screen readers, and a few words of its own stand in for them, followed
  // by the cause and the next step as everyone reads them. So the list is
  // its own text alternative: a screen reader user walks it attempt by
  // attempt with the list's own keys, told how many rows there are, and
  // hears each in a sentence or two, where one long label on an image would
  // be read in one breath, with no way back to one attempt.
  function pictureRow(row, t, list, when) {
    const item = element('li', 'attempt-row');
    if (row.leftOut) {
      item.classList.add('left-out');
      item.textContent = t('leftOut', row.leftOut);
      return item;
    }
    // A run's name and count as drawn, "Attempts 2 to 6 ×5", is said as
    // "Attempts 2 to 6, 5 alike".
    const head = element('p', 'row-head');
    const name = element('span', 'row-name', rowName(row, t));
    if (row.count === 1) {
      head.append(name);
    } else {
      const seen = element('span');
      seen.setAttribute('aria-hidden', 'true');
      seen.append(name, ' ', element('span', 'alike', t('alike', row.count)));
      head.append(seen, element('span', 'visually-hidden', t('attemptsAlike', row.first, row.last, row.count)));
    }
    const drawn = element('div', 'steps');
    drawn.setAttribute('aria-hidden', 'true');
    drawn.append(...row.states.map((state, i) => {
      const step = element('span', `step ${state}`);
      step.append(mark(state), element('span', 'step-name', t(stepTexts[i])));
      return step;
    }));
    const a = row.attempt;
    item.append(head, drawn, element('p', 'visually-hidden', sentences(row, t, list)));
    const told = times(row, t, when);
    if (told.length > 0) item.append(element('p', 'row-time', told.join(' ')));
    item.append(element('p', 'cause', t('reportText', a.cause)), element('p', 'next-step', t('reportText', a.next_step)));
    return item;
  }

  // What the provider said to an attempt and what it gave it, in sentences.
  function said(a, t, language) {
    // A PADT's error tag is among the attempt's discovery errors, and it is
    // the reason it ended: it is told once, with the ending.
    const lines = a.discovery_errors.filter((e) => !(a.ended && e.text === a.end_reason))
      .map((e) => t('discoveryError', e.tag, e.text));
    if (a.auth_message !== null) {
      const meaning = a.auth_error && (a.auth_error.text !== null
        ? t('reportText', a.auth_error.text) : t('msChapError', a.auth_error.code));
      lines.push(meaning ? t('loginMessageMeaning', a.auth_message, meaning) : t('loginMessage', a.auth_message));
    }
    if (a.ended) {
      const by = { router: 'Router', server: 'Server' }[a.ended_by] ?? 'Unknown';
      let reason = null;
      if (a.end_reason !== null) reason = t('quoted', a.end_reason);
      else if (a.end_reason_binary !== null) reason = t('binary', a.end_reason_binary);
      lines.push(reason === null ? t(`endedBy${by}`) : t(`endedBy${by}Saying`, reason));
    }
    if (a.address !== null) lines.push(t('givenAddress', a.address));
    if (a.dns.length > 0) {
      const servers = new Intl.ListFormat(language, { type: 'unit' }).format(a.dns);
      lines.push(t('givenDns', servers));
    }
    if (a.ipv6_prefix !== null) lines.push(t('givenPrefix', a.ipv6_prefix));
    const mru = mruWithoutTag(a);
    if (mru !== null) lines.push(t('mruWithoutTag', mru));
    return lines.length > 0 ? lines : [t('saidNothing')];
  }

  function wordsRow(row, t, language) {
    const item = element('li');
    if (row.leftOut) {
      item.textContent = t('leftOut', row.leftOut);
      return item;
    }
    item.append(element('span', 'words-head', t('wordsHead', rowName(row, t), row.firstRecord, row.lastRecord)),
      ' ', said(row.attempt, t, language).join(' '));
    return item;
  }

  // Fills the conversion's figure and its words from the report `r`, or
  // hides them where the capture holds no attempt.
  function render(container, r, t, language) {
    const figure = container.querySelector('.attempts');
    const intro = container.querySelector('.words-intro');
    const words = container.querySelector('.attempt-words');
    const all = rows(r);
    for (const e of [figure, intro, words]) e.hidden = all.length === 0;
    if (all.length === 0) return;
    const listFormat = new Intl.ListFormat(language, { type: 'conjunction' });
    const list = (items) => listFormat.format(items);
    figure.querySelector('figcaption').textContent = t('attemptsCaption');
    const when = new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeStyle: 'medium' });
    figure.querySelector('.attempt-rows').replaceChildren(...all.map((row) => pictureRow(row, t, list, when)));
    const shown = [...new Set(all.flatMap((row) => row.states ?? []))];
    const legend = figure.querySelector('.legend');
    legend.replaceChildren(...['done', 'failed', 'cut', 'unseen', 'none', 'after'].filter((s) => shown.includes(s))
      .map((state) => {
        const entry = element('span', `step ${state}`);
        entry.append(mark(state), element('span', 'step-name', t(`legend_${state}`)));
        return entry;
      }));
    // The last attempt is the outcome the verdict above tells: its words
    // come first, the rest after it in the capture's order.
    const ordered = [all.at(-1), ...all.slice(0, -1)];
    intro.textContent = all.length > 1 ? t('wordsIntroLastFirst') : t('wordsIntro');
    words.replaceChildren(...ordered.map((row) => wordsRow(row, t, language)));
  }

  return { render };
})();

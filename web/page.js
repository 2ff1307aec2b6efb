// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The page's glue: it hands each chosen dump to a worker of its own, which
// runs the conversion, and shows what comes back. Nothing here converts.
'use strict';
{
  // The page's texts are English as written here, in gettext's calls, from
  // which po/trovik.pot is made: _ a text, C_ a text in a context, N_ a
  // text with plural forms ({n} the number, in the page's language). Every
  // other language comes from its PO file: the build writes each in below,
  // with its plural rule and its texts by English text.
  const translations = {/* po */};
  // The language the user chose in the page before, kept in the browser;
  // else the first the page speaks of those its address names
  // (convert.html#lang=fr_FR.UTF-8:de, as the desktop's launcher opens it,
  // in the desktop's languages, whatever the browser's are); else of the
  // browser's languages; else English.
  const speaks = (code) => code === 'en' || code in translations;
  const stored = () => {
    try {
      return localStorage.getItem('trovik-language');
    } catch {
      return null;  // storage refused, as a browser may for pages from disk
    }
  };
  const hinted = (new URLSearchParams(location.hash.slice(1)).get('lang') ?? '').split(':');
  let language = [stored(), ...hinted, ...navigator.languages].filter(Boolean)
    .map((l) => l.slice(0, 2).toLowerCase()).find(speaks) ?? 'en';
  const lookup = (key) => translations[language]?.texts[key];
  const fill = (text, values = {}) => text.replace(/\{(\w+)\}/g, (whole, name) => values[name] ?? whole);
  const _ = (text, values) => fill(lookup(text) ?? text, values);
  const C_ = (context, text, values) => fill(lookup(`${context}\u0004${text}`) ?? text, values);
  const number = (n) => n.toLocaleString(language);
  const N_ = (one, other, n, values) => {
    const forms = lookup(one);
    const text = forms ? forms[translations[language].plural(n)] : (n === 1 ? one : other);
    return fill(text, { n: n.toLocaleString(language), ...values });
  };

  const texts = {
    title: () => _('trovik: AVM capture dumps to capture files'),
    tagline: () => _('Converts AVM DSL capture dumps into capture files that Wireshark, tshark and tcpdump open.'),
    // TRANSLATORS: the label of the list of the page's languages.
    language: () => _('Language'),
    // TRANSLATORS: the name of your language, in your language, as the list
    // of the page's languages shows it ("Deutsch", "Polski").
    languageName: () => C_('the name of this language', 'English'),
    privacy: () => _('Your dumps never leave this computer: they are converted inside this page, which makes no network connection, and it works offline.'),
    // TRANSLATORS: the button that opens the file dialog.
    choose: () => _('Choose capture dumps'),
    drop: () => _('You can also drop them anywhere on this page. Each one converts on its own.'),
    conversions: () => _('Conversions'),
    // TRANSLATORS: shown under "Conversions" before any.
    none: () => _('None yet.'),
    cancel: () => _('Cancel'),
    // TRANSLATORS: the Cancel button's name for screen readers; {name} is
    // the dump's file name.
    cancelLabel: (name) => _('Cancel: {name}', { name }),
    // TRANSLATORS: {name} is a dump's file name; said by screen readers.
    progress: (name) => _('Progress of {name}', { name }),
    // TRANSLATORS: {name} is a dump's file name; the box that shows the lines
    // trovik printed, which stay English.
    messages: (name) => _('Messages of the conversion of {name}', { name }),
    // TRANSLATORS: {read} and {size} are sizes, such as "1.5 MiB".
    converting: (read, size) => _('Converting: {read} of {size}', { read, size }),
    // TRANSLATORS: the state of one dump's conversion once it has finished.
    converted: () => C_('state', 'Converted'),
    // TRANSLATORS: the state of a pcap or pcapng file given to the page,
    // which needs no converting: its report and copy to send are made.
    captureRead: () => C_('state', 'Read'),
    failed: () => C_('state', 'Failed: the capture file is incomplete'),
    failedNothing: () => C_('state', 'Failed: no capture file could be saved'),
    crashed: () => C_('state', 'Failed: the conversion could not run'),
    lost: () => _('The browser could not keep the capture file in its memory.'),
    cancelled: () => C_('state', 'Cancelled: no capture file'),
    notDumpState: () => C_('state', 'Not converted'),
    // TRANSLATORS: {name} is the file's name; said when trovik found no
    // packet in it, so that it made no capture file.
    notDump: (name) => _('{name} is not an AVM capture dump: no packet was found in it, so there is no capture file.', { name }),
    // TRANSLATORS: how many packets of the dump the capture file holds.
    found: (n) => N_('{n} packet converted', '{n} packets converted', n),
    // TRANSLATORS: how many of those packets were damaged in the dump; each
    // is an empty record in the capture file, so that the numbers still match.
    invalidated: (n) => N_('{n} of them damaged, kept as an empty record', '{n} of them damaged, kept as empty records', n),
    // TRANSLATORS: joins the two counts above.
    outcome: (found, invalidated) => _('{found}, {invalidated}', { found, invalidated }),
    download: (name) => _('Download {name}', { name }),
    downloadIncomplete: (name) => _('Download the incomplete file {name} (only the part converted before the error)', { name }),
    // TRANSLATORS: said by screen readers as a dump starts converting.
    started: (name) => _('Converting {name}', { name }),
    // TRANSLATORS: said by screen readers; {name} is a dump's file name.
    announceConverted: (name) => C_('announcement', '{name} converted', { name }),
    announceFailed: (name) => C_('announcement', '{name} failed', { name }),
    announceCancelled: (name) => C_('announcement', '{name} cancelled', { name }),
    announceNotDump: (name) => C_('announcement', '{name} is not a capture dump', { name }),
    // TRANSLATORS: part of a file name ("capture-incomplete.pcap"): letters
    // a to z and hyphens only, so that every system takes the name.
    incompleteName: () => C_('file name', 'incomplete'),
    // TRANSLATORS: a dump whose capture is saved in files the user picks:
    // first the copy that is safe to send, then, if the user wants it, the
    // exact capture with the login in it.
    waiting: () => _('Too large for the browser to keep: choose where to save its copy to send first; the exact capture can follow.'),
    // TRANSLATORS: the button that opens one dialog for a folder, in which
    // the copies to send of all the dumps that wait are saved.
    saveAll: () => C_('button', 'Save all copies to send in a folder…'),
    saved: (name) => _('Saved as {name}', { name }),
    savedIncomplete: (name) => _('Saved as {name}, incomplete (only the part converted before the error)', { name }),
    announceWaiting: (name) => _('{name} needs a place to save its copy to send', { name }),
    licence: () => _('trovik is free software under the MIT licence. Licence and notices'),
    // TRANSLATORS: {format} is "pcap" or "pcapng".
    captureFile: (format) => _('This file is a capture file ({format}) already, which needs no converting: Wireshark opens it as it is. What it shows and its copy to send are below.', { format }),
    // What the capture shows, in one sentence: the router's calls to its
    // provider (PPPoE discovery), the login and the connection (PPP).
    // TRANSLATORS: {n} is how many times the router called in vain.
    noAnswer: (n) => N_('No access server answered the router: {n} call went unanswered.',
      'No access server answered the router: {n} calls went unanswered.', n),
    noSession: () => _('An access server offered a connection, but no session was confirmed.'),
    rejected: () => _('The login was rejected.'),
    // TRANSLATORS: {message} is the provider's own message, as it sent it.
    rejectedSaying: (message) => _('The login was rejected: “{message}”.', { message }),
    // TRANSLATORS: {address} is an IPv4 address, such as 192.0.2.7.
    connected: (address) => _('Connected, with the address {address}.', { address }),
    connectedIpv6: () => _('Connected over IPv6.'),
    endedRouter: () => _('The router ended the connection.'),
    // TRANSLATORS: {message} is the reason the router gave, as it sent it.
    endedRouterSaying: (message) => _('The router ended the connection: “{message}”.', { message }),
    endedServer: () => _('The provider ended the connection.'),
    // TRANSLATORS: {message} is the reason the provider gave, as it sent it.
    endedServerSaying: (message) => _('The provider ended the connection: “{message}”.', { message }),
    ended: () => _('The connection was ended.'),
    // TRANSLATORS: {message} is the reason given, as it was sent.
    endedSaying: (message) => _('The connection was ended: “{message}”.', { message }),
    // TRANSLATORS: echo requests are the router's "are you there?" to the
    // provider; {n} of them, the last ones, had no answer.
    echoUnanswered: (n) => N_('The line stopped answering: {n} echo request went unanswered.',
      'The line stopped answering: {n} echo requests went unanswered.', n),
    // TRANSLATORS: the router would not log in with the way the provider's
    // server asked for (PAP, CHAP), and offered another or none.
    authRefused: () => _('The router would not log in the way the provider asked.'),
    incomplete: () => _('A session began, but the connection did not come up in this capture.'),
    noBringUp: () => _('This capture shows no connection being set up.'),
    // TRANSLATORS: {verdict} is one of the sentences above, which tells how
    // the last of the router's {n} attempts to connect went.
    afterAttempts: (verdict, n) => N_('{verdict} That was after {n} attempt.', '{verdict} That was after {n} attempts.',
      n, { verdict }),
    // The dial-in attempts, as a picture of the steps of each and in words.
    // TRANSLATORS: the caption of a picture with one row per attempt of the
    // router to connect, each showing how far it came.
    attemptsCaption: () => _('The router\'s attempts to connect, step by step'),
    // TRANSLATORS: the steps of connecting, each one short word under its
    // mark in the picture: the router calls for its provider's access server.
    stepCall: () => C_('step of connecting', 'call'),
    // TRANSLATORS: an access server answers the call, offering to connect.
    stepOffer: () => C_('step of connecting', 'offer'),
    // TRANSLATORS: the access server confirms a session (PPPoE's).
    stepSession: () => C_('step of connecting', 'session'),
    // TRANSLATORS: the link (PPP's) is agreed between router and server.
    stepLink: () => C_('step of connecting', 'link'),
    stepLogin: () => C_('step of connecting', 'login'),
    // TRANSLATORS: the router is given its address on the internet.
    stepAddress: () => C_('step of connecting', 'address'),
    // TRANSLATORS: the key to the picture's marks, each beside a mark.
    legend_done: () => C_('picture key', 'reached'),
    legend_failed: () => C_('picture key', 'stopped there'),
    legend_cut: () => C_('picture key', 'the capture ends there'),
    legend_unseen: () => C_('picture key', 'before the capture'),
    legend_none: () => C_('picture key', 'no login asked'),
    legend_after: () => C_('picture key', 'not reached'),
    // TRANSLATORS: {number} counts the router's attempts to connect in the
    // capture, from 1.
    attempt: (n) => _('Attempt {number}', { number: number(n) }),
    // TRANSLATORS: a run of attempts one after the other that went alike.
    attempts: (first, last) => _('Attempts {first} to {last}', { first: number(first), last: number(last) }),
    // TRANSLATORS: beside "Attempts 2 to 6": how many there were, 5.
    alike: (n) => C_('how many attempts went alike', '×{n}', { n: number(n) }),
    // TRANSLATORS: said by screen readers for a run of attempts that went
    // alike; {n} is how many.
    attemptsAlike: (first, last, n) => N_('Attempts {first} to {last}, {n} alike', 'Attempts {first} to {last}, {n} alike',
      n, { first: number(first), last: number(last) }),
    // How far an attempt came, said by screen readers for a row of the picture.
    // TRANSLATORS: {steps} names steps of connecting, such as "call, offer
    // and session", whose packets are not in the capture.
    stepsUnseen: (steps) => _('Before the capture: {steps}.', { steps }),
    // TRANSLATORS: {steps} names steps of connecting the attempt reached.
    stepsReached: (steps) => _('Reached: {steps}.', { steps }),
    noLoginAsked: () => _('No login asked.'),
    // TRANSLATORS: {step} is the step of connecting the attempt failed at.
    stoppedAt: (step) => _('Stopped at: {step}.', { step }),
    // TRANSLATORS: {step} is the step of connecting the attempt had not
    // reached when the capture ended.
    cutAt: (step) => _('Not reached when the capture ended: {step}.', { step }),
    // TRANSLATORS: attempts between the first and the last ones the page
    // shows, left out of it.
    leftOut: (n) => N_('{n} more attempt left out here', '{n} more attempts left out here', n),
    // When an attempt began and how long it took, where the capture has
    // times (a dump has none).
    // TRANSLATORS: {time} is a date and time in the user's own form, such
    // as "1 Mar 2026, 19:04:12".
    began: (time) => _('Began {time}.', { time }),
    beganUnknown: () => _('Began at a time not known: the router\'s clock was not yet set.'),
    // TRANSLATORS: a run of attempts that went alike: when the first and the
    // last began, each {time} as in "Began {time}."
    runBegan: (first, last) => _('The first began {first}, the last {last}.', { first, last }),
    // TRANSLATORS: {duration} is as in "12 seconds" or "3 hours".
    lasted: (duration) => _('Lasted {duration}.', { duration }),
    clockJumped: () => _('The clock jumped during it: how long it lasted is not known.'),
    callWait: (duration) => _('The router called for {duration} before an answer.', { duration }),
    callingUnanswered: (duration) => _('The router called for {duration} with no answer.', { duration }),
    // TRANSLATORS: how long after the attempt began the line stopped
    // answering the router's echo requests.
    echoStop: (duration) => _('The line stopped answering {duration} in.', { duration }),
    lessThanSecond: () => C_('a duration', 'less than a second'),
    seconds: (n) => N_('{n} second', '{n} seconds', n),
    minutes: (n) => N_('{n} minute', '{n} minutes', n),
    hours: (n) => N_('{n} hour', '{n} hours', n),
    days: (n) => N_('{n} day', '{n} days', n),
    // The report's English texts (the causes, the next steps, MS-CHAP's
    // errors) in the page's language, looked up by their English: po/ has
    // them from src/share/report_causes.cpp.
    reportText: (english) => _(english),
    wordsIntro: () => _('What the provider said and gave:'),
    wordsIntroLastFirst: () => _('What the provider said and gave, the last attempt first:'),
    // TRANSLATORS: {attempt} is "Attempt 3" or "Attempts 2 to 6"; {first}
    // and {last} are numbers of packets in the capture file, as Wireshark
    // numbers them.
    wordsHead: (attempt, first, last) => _('{attempt} (packets {first} to {last}):',
      { attempt, first: number(first), last: number(last) }),
    // TRANSLATORS: {tag} is the name of a PPPoE error, such as
    // Service-Name-Error, and {message} its text, as the server sent them.
    discoveryError: (tag, message) => _('The access server answered with {tag}: “{message}”.', { tag, message }),
    // TRANSLATORS: {message} is the provider's own message, as it sent it.
    loginMessage: (message) => _('The provider answered the login: “{message}”.', { message }),
    // TRANSLATORS: {meaning} is what the error code in the provider's
    // message means, such as "the password has expired".
    loginMessageMeaning: (message, meaning) => _('The provider answered the login: “{message}” ({meaning}).',
      { message, meaning }),
    // TRANSLATORS: an error code of MS-CHAP, a way to log in, that has no
    // meaning written down.
    msChapError: (code) => _('MS-CHAP error {code}', { code: number(code) }),
    endedByRouter: () => _('The router ended it.'),
    // TRANSLATORS: {reason} is the reason as sent, in quotes, or "binary
    // data, 12 bytes".
    endedByRouterSaying: (reason) => _('The router ended it: {reason}.', { reason }),
    endedByServer: () => _('The provider ended it.'),
    endedByServerSaying: (reason) => _('The provider ended it: {reason}.', { reason }),
    endedByUnknown: () => _('It was ended.'),
    endedByUnknownSaying: (reason) => _('It was ended: {reason}.', { reason }),
    // TRANSLATORS: a message as it was sent, in your language's quotes.
    quoted: (message) => C_('a message as sent', '“{message}”', { message }),
    // TRANSLATORS: a reason that is no text: how many bytes it is.
    binary: (n) => N_('binary data, {n} byte', 'binary data, {n} bytes', n),
    // TRANSLATORS: {address} is an IPv4 address, such as 192.0.2.7.
    givenAddress: (address) => _('Address {address}.', { address }),
    // TRANSLATORS: {servers} are IPv4 addresses, such as "192.0.2.53, 192.0.2.54".
    givenDns: (servers) => _('Name servers {servers}.', { servers }),
    // TRANSLATORS: {prefix} is an IPv6 prefix, such as 2001:db8:4711:c00::/56.
    givenPrefix: (prefix) => _('IPv6 prefix {prefix}.', { prefix }),
    // TRANSLATORS: the MRU is the largest packet an end takes; PPPoE fits
    // 1492 bytes in an Ethernet frame, and more only with the tag of RFC
    // 4638, asked and answered when connecting.
    mruWithoutTag: (mru) => _('Packets of up to {mru} bytes were agreed without the PPPoE tag that allows more than 1492 (RFC 4638): packets over 1492 bytes may be lost, the classic PPPoE fault.',
      { mru: String(mru) }),
    saidNothing: () => _('Nothing said by the provider.'),
    // What the capture holds of the user's, listed under this.
    holds: () => _('What it holds of yours:'),
    // TRANSLATORS: {name} is the user name of the internet login.
    userName: (name) => _('Your user name: {name}', { name }),
    password: () => _('Your password, in plain text'),
    chapResponse: () => _('The CHAP response made from your password, from which the password can be guessed offline'),
    // TRANSLATORS: {size} is a size, such as "1.5 MB".
    traffic: (n, size) => N_('{n} packet of your own traffic ({size})', '{n} packets of your own traffic ({size})', n, { size }),
    holdsNothing: () => _('Nothing of yours: no login and none of your own traffic.'),
    // TRANSLATORS: part of a file name ("capture-to-send.pcap"): one word or
    // words joined by hyphens, with none of / \ : * ? " < > | and no space
    // or dot at either end, so that every system takes the name.
    toSendName: () => C_('file name', 'to-send'),
    // TRANSLATORS: {name} is the file name of the copy of the capture that
    // is safe to send to a provider or a forum.
    sendDownload: (name) => _('Download the copy to send, {name}', { name }),
    // TRANSLATORS: the button that opens the dialog to save the copy to send.
    sendSave: () => C_('button', 'Save the copy to send as…'),
    sendSaveLabel: (name) => _('Save the copy to send of {name} as…', { name }),
    // What the copy to send leaves out, of what the capture holds.
    // TRANSLATORS: {items} lists what the copy to send leaves out of the
    // capture, such as "your password, your user name and the content of
    // your own traffic", joined as your language joins a list.
    sendNote: (items) => _('It leaves out {items}.', { items }),
    // TRANSLATORS: the things the copy to send leaves out, each an item of
    // {items} above.
    leftPassword: () => C_('left out of the copy to send', 'your password'),
    leftChap: () => C_('left out of the copy to send', 'your CHAP response'),
    leftUserName: () => C_('left out of the copy to send', 'your user name'),
    leftTraffic: () => C_('left out of the copy to send', 'the content of your own traffic'),
    sendNoteHeaders: () => _('Your traffic\'s headers stay, so it still shows who talked to whom.'),
    sendNoteKept: () => _('Your user name stays in it.'),
    sendNoteMac: () => _('Its MAC addresses are replaced too, all but the part that names their maker.'),
    keepName: () => _('Keep my user name in the copy (a provider may need it to find the line)'),
    remaking: () => _('Making the copy to send again…'),
    noCopy: () => _('The copy to send could not be made.'),
    // TRANSLATORS: said by screen readers; {name} is a dump's file name.
    announceNoCopy: (name) => _('{name}: the copy to send could not be made.', { name }),
    exact: () => _('The exact capture, with all of it:'),
    // TRANSLATORS: where the capture holds the user's login (user name,
    // password or CHAP response): the capture that must not be sent.
    exactLogin: () => _('The exact capture, with all of it, your login included (not to send):'),
    // TRANSLATORS: the button that opens the dialog to save the exact
    // capture, after its copy to send was saved.
    saveExact: () => C_('button', 'Save the exact capture as…'),
    saveExactLabel: (name) => _('Save the exact capture of {name} as…', { name }),
    exactSaving: () => _('Saving the exact capture…'),
    exactNotSaved: () => _('The exact capture could not be saved.'),
    // TRANSLATORS: said by screen readers; {name} is a dump's file name,
    // {saved} the name of the file the exact capture went into.
    announceExactSaved: (name, saved) => _('{name}: the exact capture is saved as {saved}', { name, saved }),
    announceExactNotSaved: (name) => _('{name}: the exact capture could not be saved.', { name }),
    // TRANSLATORS: said by screen readers after what the capture shows.
    announceHoldsLogin: () => _('It holds your login: the copy to send, offered first, leaves it out.'),
    announceHoldsTraffic: () => _('It holds your own traffic: the copy to send, offered first, leaves out its content.'),
    announceHoldsBoth: () => _('It holds your login and your own traffic: the copy to send, offered first, leaves out the login and the traffic\'s content.'),
    // TRANSLATORS: said by screen readers; {name} is a dump's file name.
    announceCopy: (name) => _('The new copy to send of {name} is ready', { name }),
  };
  const t = (key, ...args) => texts[key](...args);

  const languageSelect = document.getElementById('language');
  const fileInput = document.getElementById('files');
  const drop = document.getElementById('drop');
  const list = document.getElementById('conversions');
  const noneYet = document.getElementById('none-yet');
  const announcer = document.getElementById('announcer');
  const saveAllRow = document.getElementById('save-all-row');
  const template = document.getElementById('conversion');
  const workerUrl = URL.createObjectURL(
    new Blob([document.getElementById('worker-source').textContent], { type: 'text/javascript' }));

  const conversions = [];

  // One worker is kept ready, its conversion compiled, for the next dump.
  let spareWorker = new Worker(workerUrl);
  function takeWorker() {
    const worker = spareWorker;
    spareWorker = new Worker(workerUrl);
    return worker;
  }

  // Where the browser offers it, a worker builds its capture file in the
  // page's private file system, under a name of the page's choosing. Those
  // files hold a line's traffic: each is removed once it is no longer
  // offered, and when the page opens, whatever earlier visits left there.
  // Other tabs' files stay: each tab holds a lock named after its session
  // for as long as it is open.
  const session = `trovik-${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  // The copy to send of conversion N is N-send1.pcap, and N-send2.pcap
  // and on when it is made again.
  const storeName = (suffix = '') => `${session}-${conversions.length}${suffix}.pcap`;
  async function forget(name) {
    const directory = await navigator.storage.getDirectory();
    if (name !== undefined) return directory.removeEntry(name);
    const open = new Set((await navigator.locks.query()).held.map((lock) => lock.name));
    for await (const entry of directory.keys()) {
      const owner = entry.replace(/-\d+(?:-send\d+)?\.pcap$/, '');
      if (!open.has(owner)) await directory.removeEntry(entry).catch(() => {});
    }
  }

  // Where a capture file can go besides the browser's memory: the private
  // file system (Firefox, and Chromium over HTTP), or a file the user picks
  // (Chromium opened from disk, which offers no private file system). A
  // page opened from disk in Chromium keeps Blobs in its memory and refuses
  // them somewhere past a few hundred MiB in all, so there captures and
  // their copies to send beyond this much in all are saved where the user
  // says instead.
  const privateStore = navigator.storage?.getDirectory?.().then(() => true, () => false) ??
    Promise.resolve(false);
  const canPick = typeof window.showSaveFilePicker === 'function';
  const memoryBudget = 256 * 1024 * 1024;
  let inMemory = 0;

  // A size as the page's language writes it ("1.5 MB", "1,5 Mo"): in the
  // decimal units, which are the ones the browser names in every language.
  function formatBytes(n) {
    const units = ['byte', 'kilobyte', 'megabyte', 'gigabyte', 'terabyte'];
    let unit = 0;
    while (n >= 1000 && unit < units.length - 1) {
      n /= 1000;
      unit += 1;
    }
    return new Intl.NumberFormat(language, {
      style: 'unit', unit: units[unit], unitDisplay: 'short', maximumFractionDigits: unit === 0 ? 0 : 1,
    }).format(n);
  }

  // A capture file, which routers now save instead of a dump, begins with
  // its format's magic number, a pcapng file with its byte-order magic eight
  // bytes in too (its first four bytes start many a text file); a dump's
  // first bytes are its header, which nothing here examines. The run knows
  // the format the same way: a capture file gets only its report and copy
  // to send, in its own format, a dump is converted as trovik converts it.
  const captureMagics = {
    a1b2c3d4: 'pcap', d4c3b2a1: 'pcap', a1b23c4d: 'pcap', '4d3cb2a1': 'pcap', '0a0d0d0a': 'pcapng',
  };
  const pcapngOrders = ['1a2b3c4d', '4d3c2b1a'];
  async function captureFormat(file) {
    const bytes = new Uint8Array(await file.slice(0, 12).arrayBuffer());
    const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
    const format = captureMagics[hex.slice(0, 8)] ?? null;
    if (format !== 'pcapng' || bytes.length < 12) return format;
    return pcapngOrders.includes(hex.slice(16, 24)) ? format : null;
  }

  // A capture file's copy to send keeps its own ending, 'router-to-send.eth';
  // its format's where its name has none.
  function copyName(c) {
    const name = c.file.name;
    if (!c.captureFormat) return captureName(name, false, true);
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name;
    return `${stem}-${t('toSendName')}${dot > 0 ? name.slice(dot) : `.${c.captureFormat}`}`;
  }

  // What a dialog to save the copy to send offers, by its name's ending.
  function copyTypes(c) {
    const name = copyName(c);
    const ending = name.slice(name.lastIndexOf('.'));
    const type = c.captureFormat === 'pcapng' ? 'application/x-pcapng' : 'application/vnd.tcpdump.pcap';
    return [{ description: c.captureFormat ?? 'pcap', accept: { [type]: [ending] } }];
  }

  // 'capture.avm' gives 'capture.pcap'; a name with no extension gains one.
  // Its copy to send is 'capture-to-send.pcap'.
  function captureName(dumpName, incomplete, toSend = false) {
    const dot = dumpName.lastIndexOf('.');
    const stem = dot > 0 ? dumpName.slice(0, dot) : dumpName;
    if (toSend) return `${stem}-${t('toSendName')}.pcap`;
    return incomplete ? `${stem}-${t('incompleteName')}.pcap` : `${stem}.pcap`;
  }

  // What the capture shows, in one sentence, from the run's report: how
  // the last attempt went, and after how many, where there were more.
  function verdictText(r) {
    const saying = (key, message) => (message ? t(`${key}Saying`, message) : t(key));
    const last = () => {
      switch (r.verdict) {
        case 'no_answer': return t('noAnswer', r.attempts.at(-1).unanswered_calls);
        case 'no_session': return t('noSession');
        case 'login_rejected': return saying('rejected', r.auth_message);
        case 'auth_refused': return t('authRefused');
        case 'connected': return r.address ? t('connected', r.address) : t('connectedIpv6');
        case 'ended':
          return saying({ router: 'endedRouter', server: 'endedServer' }[r.terminated_by] ?? 'ended', r.terminate_text);
        case 'echo_unanswered': return t('echoUnanswered', r.echo_unanswered);
        case 'incomplete': return t('incomplete');
        default: return t('noBringUp');
      }
    };
    return r.attempt_count > 1 ? t('afterAttempts', last(), r.attempt_count) : last();
  }

  // What the capture holds of the user's, as the lines of a list.
  function holdings(r) {
    const lines = [];
    if (r.user_name) lines.push(t('userName', r.user_name));
    if (r.password_plain) lines.push(t('password'));
    if (r.chap_response) lines.push(t('chapResponse'));
    if (r.traffic_packets > 0) lines.push(t('traffic', r.traffic_packets, formatBytes(r.traffic_bytes)));
    return lines;
  }

  // How a verdict looks beside its sentence: a line that came up, one that
  // failed, or neither.
  const verdictKinds = {
    connected: 'up', no_answer: 'down', no_session: 'down', login_rejected: 'down', auth_refused: 'down',
    echo_unanswered: 'down',
  };

  // A capture that holds nothing of the user's is its own copy to send.
  const holdsAny = (r) => r.holds_login || r.traffic_packets > 0;

  // What the copy to send leaves out, of what this capture holds, and what
  // it keeps: a note names no secret the capture does not hold.
  function sendNote(r, keepUserName) {
    const traffic = r.traffic_packets > 0;
    const left = [
      [r.password_plain, 'leftPassword'], [r.chap_response, 'leftChap'],
      [r.user_name && !keepUserName, 'leftUserName'], [traffic, 'leftTraffic'],
    ].filter(([held]) => held).map(([, key]) => t(key));
    const sentences = [];
    if (left.length > 0) sentences.push(t('sendNote', new Intl.ListFormat(language, { type: 'conjunction' }).format(left)));
    if (traffic) sentences.push(t('sendNoteHeaders'));
    if (r.user_name && keepUserName) sentences.push(t('sendNoteKept'));
    sentences.push(t('sendNoteMac'));
    return sentences.join(' ');
  }

  // What the screen reader hears the capture holds: the login, the
  // user's own traffic, or both.
  function holdsAnnouncement(r) {
    if (r.holds_login && r.traffic_packets > 0) return t('announceHoldsBoth');
    return r.holds_login ? t('announceHoldsLogin') : t('announceHoldsTraffic');
  }

  function announce(text) {
    announcer.textContent = text;
  }

  function render(c) {
    const { element, file } = c;
    element.className = `conversion ${c.state}`;
    element.querySelector('.name').textContent = file.name;
    const progress = element.querySelector('progress');
    progress.setAttribute('aria-label', t('progress', file.name));
    progress.max = Math.max(file.size, 1);
    progress.value = c.state === 'converting' ? c.read : progress.max;
    progress.hidden = ['cancelled', 'crashed', 'waiting'].includes(c.state);
    const states = {
      waiting: () => t('waiting'),
      converting: () => t('converting', formatBytes(c.read), formatBytes(file.size)),
      done: () => (c.captureFormat ? t('captureRead') : t('converted')),
      failed: () => (c.url || c.savedName ? t('failed') : t('failedNothing')),
      crashed: () => t('crashed'),
      cancelled: () => t('cancelled'),
      'not-dump': () => t('notDumpState'),
    };
    element.querySelector('.state').textContent = states[c.state]();
    const cancel = element.querySelector('.cancel');
    cancel.textContent = t('cancel');
    cancel.setAttribute('aria-label', t('cancelLabel', file.name));
    cancel.hidden = c.state !== 'converting' && c.state !== 'waiting';
    // A capture that goes into files the user picks has its copy to send
    // saved first: the first file picked never holds the login.
    const save = element.querySelector('.save');
    save.textContent = t('sendSave');
    save.setAttribute('aria-label', t('sendSaveLabel', file.name));
    save.hidden = c.state !== 'waiting';
    const messages = element.querySelector('.messages');
    messages.setAttribute('aria-label', t('messages', file.name));
    messages.hidden = messages.textContent === '';
    // The summary's counts, in the page's language; trovik's own line above
    // stays English. A file with no packet in it is said to be no dump.
    const outcome = element.querySelector('.outcome');
    outcome.hidden = c.found === null;
    if (c.state === 'not-dump') {
      outcome.textContent = t('notDump', file.name);
    } else if (c.found !== null) {
      outcome.textContent = c.lost > 0 ? t('outcome', t('found', c.found), t('invalidated', c.lost)) : t('found', c.found);
    }
    const hint = element.querySelector('.capture-hint');
    hint.hidden = !c.captureFormat;
    if (c.captureFormat) hint.textContent = t('captureFile', c.captureFormat);
    renderReport(c);
    const result = element.querySelector('.result');
    const saved = element.querySelector('.saved');
    const link = element.querySelector('.download');
    // Then the exact capture, into a second file picked.
    const secondPick = c.picks && c.state === 'done' && !c.captureFormat;
    const saveExact = element.querySelector('.save-exact');
    saveExact.hidden = !secondPick || c.exacting;
    saveExact.textContent = t('saveExact');
    saveExact.setAttribute('aria-label', t('saveExactLabel', file.name));
    let savedText = '';
    if (c.exacting) savedText = t('exactSaving');
    else if (c.savedName) savedText = c.savedWhole ? t('saved', c.savedName) : t('savedIncomplete', c.savedName);
    else if (c.exactFailed) savedText = t('exactNotSaved');
    saved.textContent = savedText;
    saved.hidden = !savedText;
    result.hidden = !c.url && !savedText && !secondPick;
    link.hidden = !c.url;
    if (c.url) {
      const incomplete = c.state !== 'done';
      link.download = captureName(file.name, incomplete);
      link.href = c.url;
      link.textContent = incomplete ? t('downloadIncomplete', link.download) : t('download', link.download);
    }
  }

  // What the capture shows and holds of the user's, after a conversion
  // that went through; where it holds anything, or where the copy went
  // first into a picked file, the copy to send comes first, and the exact
  // capture after it.
  function renderReport(c) {
    const { element, file } = c;
    const r = c.state === 'done' ? c.report : null;
    // A capture file's copy is what the page made of it: always offered.
    const offered = r !== null && (holdsAny(r) || c.picks || Boolean(c.captureFormat));
    element.querySelector('.report').hidden = !r;
    element.querySelector('.send').hidden = !offered;
    element.querySelector('.exact').hidden = !offered || Boolean(c.captureFormat);
    if (!r) return;
    const verdict = element.querySelector('.verdict');
    verdict.textContent = verdictText(r);
    verdict.className = `verdict ${verdictKinds[r.verdict] ?? ''}`.trim();
    attemptsView.render(element, r, t, language);
    const lines = holdings(r);
    element.querySelector('.holds').textContent = lines.length > 0 ? t('holds') : t('holdsNothing');
    const list = element.querySelector('.holdings');
    list.hidden = lines.length === 0;
    list.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    if (!offered) return;
    element.querySelector('.exact').textContent = r.holds_login ? t('exactLogin') : t('exact');
    const link = element.querySelector('.send-download');
    link.hidden = !c.copyUrl;
    if (c.copyUrl) {
      link.download = copyName(c);
      link.href = c.copyUrl;
      link.textContent = t('sendDownload', link.download);
    }
    // A copy saved in a picked file is saved again, made again, when the
    // user asks.
    const save = element.querySelector('.send-save');
    save.hidden = !c.picks || c.remaking;
    save.textContent = t('sendSave');
    save.setAttribute('aria-label', t('sendSaveLabel', file.name));
    const state = element.querySelector('.send-state');
    const states = [[c.remaking, 'remaking'], [c.copySaved, 'saved'], [c.copyFailed, 'noCopy']];
    const [, shown] = states.find(([when]) => when) ?? [];
    state.hidden = !shown;
    if (shown) state.textContent = t(shown, c.copySaved);
    element.querySelector('.send-note').textContent = sendNote(r, c.keepUserName);
    element.querySelector('.keep-row').hidden = !r.user_name;
    element.querySelector('.keep-name').checked = c.keepUserName;
    element.querySelector('.keep-label').textContent = t('keepName');
  }

  // The list of languages names each in itself.
  function renderLanguages() {
    const chosen = language;
    languageSelect.replaceChildren(...['en', ...Object.keys(translations)].map((code) => {
      language = code;
      const option = new Option(t('languageName'), code);
      option.lang = code;
      return option;
    }));
    language = chosen;
  }

  function renderPage() {
    document.documentElement.lang = language;
    languageSelect.value = language;
    document.title = t('title');
    for (const element of document.querySelectorAll('[data-text]')) {
      element.textContent = t(element.dataset.text);
    }
    noneYet.hidden = conversions.length > 0;
    conversions.forEach(render);
    renderSaveAll();
  }

  // One folder picked once takes every waiting capture, when there are several.
  function renderSaveAll() {
    saveAllRow.hidden = conversions.filter((c) => c.state === 'waiting').length < 2;
  }

  // An ended worker lets go of its files a moment later; until then the
  // browser refuses to remove them, so removing is tried again for a while.
  function removeWhenFree(remove, tries = 10) {
    setTimeout(() => remove().catch(() => {
      if (tries > 1) removeWhenFree(remove, tries - 1);
    }), 500);
  }

  function finish(c, state) {
    c.state = state;
    c.worker?.terminate();
    c.worker = null;
    // A run that found no packet gave a capture of nothing but its header,
    // which is not offered: the file was no dump.
    const nothing = state === 'not-dump';
    if (nothing) {
      if (c.url) URL.revokeObjectURL(c.url);
      Object.assign(c, { url: null, savedName: null, copySaved: null, report: null });
    }
    if (state === 'cancelled' || state === 'crashed' || nothing) {
      removeWhenFree(() => forget(c.storeName));
    }
    if (!c.copyUrl) removeWhenFree(() => forget(c.copyStoreName));
    const { copyTarget } = c;
    if (state !== 'done' && copyTarget?.remove) {
      // The browser puts a picked file in place only at the close; one the
      // dialog made and nothing filled goes again, and so does the header
      // alone of a file that was no dump.
      removeWhenFree(async () => {
        if (nothing || (await copyTarget.getFile()).size === 0) await copyTarget.remove();
      });
    }
    render(c);
    renderSaveAll();
    const key = { done: 'announceConverted', cancelled: 'announceCancelled', 'not-dump': 'announceNotDump' }[state]
      ?? 'announceFailed';
    if (state === 'done' && c.report) {
      // The outcome, what the capture shows, and whether a copy to send
      // comes first, in one announcement: a second would cut the first off.
      const parts = [t(key, c.file.name), verdictText(c.report)];
      if (holdsAny(c.report)) parts.push(holdsAnnouncement(c.report));
      announce(`${parts[0]}. ${parts.slice(1).join(' ')}`);
    } else {
      announce(t(key, c.file.name));
    }
  }

  // The browser builds a Blob in the background, from pieces the worker
  // still holds. Reading its last byte waits until it is whole, and fails
  // if the browser could not keep it; only then may the worker go and the
  // link be offered.
  const whole = (blob) => (blob ? blob.slice(-1).arrayBuffer().then(() => true, () => false) : Promise.resolve(false));

  // The worker asks for the dump's next bytes; the page reads them and
  // hands them over.
  function answerNeed(worker, file, { at, size }) {
    file.slice(at, at + size).arrayBuffer().then(
      (buffer) => worker.postMessage({ type: 'piece', at, buffer }, [buffer]),
      () => worker.postMessage({ type: 'piece', at, buffer: null }));
  }

  // The copy to send made again, with the user name kept or not, or made
  // into `copyTarget`, a file the user picked: a second pass over the dump
  // that writes no capture file.
  function remakeCopy(c, keepUserName, copyTarget = null) {
    const { file } = c;
    c.copyWorker?.terminate();
    if (c.copyUrl) URL.revokeObjectURL(c.copyUrl);
    const stale = c.copyStoreName;
    removeWhenFree(() => forget(stale));
    Object.assign(c, { keepUserName, copyUrl: null, copySaved: null, copyFailed: false, remaking: true });
    c.copyPasses += 1;
    c.copyStoreName = `${c.storeName.replace(/\.pcap$/, '')}-send${c.copyPasses}.pcap`;
    const worker = takeWorker();
    c.copyWorker = worker;
    const done = (made) => {
      if (c.copyWorker !== worker) return;  // made again meanwhile
      worker.terminate();
      c.copyWorker = null;
      c.remaking = false;
      c.copyFailed = !made;
      if (made && copyTarget) {
        c.copySaved = copyTarget.name;
      } else if (made) {
        c.copyUrl = URL.createObjectURL(made);
      } else {
        removeWhenFree(() => forget(c.copyStoreName));
      }
      render(c);
      announce(made ? t('announceCopy', file.name) : t('announceNoCopy', file.name));
    };
    worker.onmessage = ({ data }) => {
      if (data.type === 'need') {
        answerNeed(worker, file, data);
      } else if (data.type === 'done') {
        const complete = data.status === 0 && data.copyComplete;
        if (copyTarget) done(complete);
        else whole(complete ? data.copy : null).then((kept) => done(kept ? data.copy : null));
      } else if (data.type === 'broken') {
        done(null);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      done(null);
    };
    worker.postMessage({
      file, outName: copyName(c), copyStoreName: c.copyStoreName, copyTarget, keepUserName,
      capture: false, copy: true,
    });
    render(c);
  }

  // The exact capture of a dump whose copy to send went first into a
  // picked file, written into `target`, a second file picked: a second
  // pass over the dump that writes no copy.
  function saveExact(c, target) {
    const { file } = c;
    Object.assign(c, { exacting: true, savedName: null, exactFailed: false });
    const worker = takeWorker();
    const done = async (status) => {
      if (!c.exacting) return;
      worker.terminate();
      c.exacting = false;
      // Written into the picked file, which the browser has put in place
      // if it could: a disk that filled up can leave nothing there.
      const size = await target.getFile().then((f) => f.size, () => 0);
      Object.assign(c, { savedName: size > 0 ? target.name : null, savedWhole: status === 0, exactFailed: status !== 0 });
      if (size === 0 && target.remove) removeWhenFree(() => target.remove());
      render(c);
      announce(status === 0 ? t('announceExactSaved', file.name, target.name) : t('announceExactNotSaved', file.name));
    };
    worker.onmessage = ({ data }) => {
      if (data.type === 'need') answerNeed(worker, file, data);
      else if (data.type === 'done') done(data.status);
      else if (data.type === 'broken') done(-1);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      done(-1);
    };
    worker.postMessage({
      file, outName: captureName(file.name, false), target, keepUserName: false, capture: true, copy: false,
    });
    render(c);
  }

  // `picks`: the capture is too large to keep, and goes into files the user
  // picks, the copy to send first.
  function convert(file, picks) {
    const element = template.content.firstElementChild.cloneNode(true);
    const c = {
      file, element, state: 'waiting', read: 0, url: null, worker: null, picks, copyTarget: null,
      savedName: null, savedWhole: false, exacting: false, exactFailed: false,
      storeName: storeName(), copyStoreName: storeName('-send1'), captureFormat: null, found: null, lost: null,
      report: null, copyUrl: null, copyWorker: null, copyPasses: 1, keepUserName: false, remaking: false,
      copySaved: null, copyFailed: false,
    };
    c.formatKnown = captureFormat(file).then((format) => {
      c.captureFormat = format;
      render(c);
    }, () => {});
    element.querySelector('.cancel').addEventListener('click', () => {
      if (c.state !== 'converting' && c.state !== 'waiting') return;
      finish(c, 'cancelled');
      // The button has gone; the keyboard stays with this conversion.
      element.querySelector('.name').focus();
    });
    element.querySelector('.keep-name').addEventListener('change', (event) => {
      if (c.state !== 'done') return;
      if (!c.picks) {
        remakeCopy(c, event.target.checked);
        return;
      }
      // Saved in a picked file, the copy is made again only when saved again.
      Object.assign(c, { keepUserName: event.target.checked, copySaved: null, copyFailed: false });
      render(c);
    });
    element.querySelector('.send-save').addEventListener('click', async () => {
      let copyTarget;
      try {
        copyTarget = await window.showSaveFilePicker({ suggestedName: copyName(c), types: copyTypes(c) });
      } catch {
        return;  // the dialog was closed without a choice
      }
      if (c.state === 'done') remakeCopy(c, c.keepUserName, copyTarget);
    });
    element.querySelector('.save').addEventListener('click', async () => {
      let copyTarget;
      try {
        copyTarget = await window.showSaveFilePicker({ suggestedName: copyName(c), types: copyTypes(c) });
      } catch {
        return;  // the dialog was closed without a choice
      }
      if (c.state === 'waiting') start(c, copyTarget);
    });
    element.querySelector('.save-exact').addEventListener('click', async () => {
      let target;
      try {
        target = await window.showSaveFilePicker({
          suggestedName: captureName(file.name, false),
          types: [{ description: 'pcap', accept: { 'application/vnd.tcpdump.pcap': ['.pcap'] } }],
        });
      } catch {
        return;  // the dialog was closed without a choice
      }
      if (c.state === 'done' && !c.exacting) saveExact(c, target);
    });
    conversions.push(c);
    list.append(element);
    noneYet.hidden = true;
    if (picks) {
      render(c);
      renderSaveAll();
      announce(t('announceWaiting', file.name));
    } else {
      start(c, null);
    }
  }

  // Converts, keeping the capture and its copy to send; or, where the
  // capture goes into files the user picks, writing only the copy, into
  // `copyTarget`, with the report: the exact capture is written in a
  // second pass, if the user asks, once the report has said what it holds.
  function start(c, copyTarget) {
    const { file, element } = c;
    c.state = 'converting';
    c.worker = takeWorker();
    c.copyTarget = copyTarget;
    const messages = element.querySelector('.messages');
    const show = (text) => {
      if (text) messages.append(text);
    };
    c.worker.onmessage = ({ data }) => {
      show(data.text);
      if (data.type === 'done') {
        c.found = data.found;
        c.lost = data.lost;
        c.report = data.report;
      }
      // The copy to send is offered only beside a whole capture: a run that
      // failed has not read the dump to its end.
      // A capture file is no dump whatever it holds, and its copy is the
      // run's one file.
      const settle = (state) => whole(data.copyComplete ? data.copy : null).then((kept) => {
        if (!c.worker) return;  // cancelled meanwhile
        const offered = holdsAny(c.report) || c.captureFormat;
        if (kept && state === 'done' && offered) c.copyUrl = URL.createObjectURL(data.copy);
        c.copyFailed = !c.copyUrl;
        finish(c, state === 'done' && c.found === 0 && !c.captureFormat ? 'not-dump' : state);
      });
      if (data.type === 'need') {
        answerNeed(c.worker, file, data);
      } else if (data.type === 'progress') {
        c.read = data.read;
        render(c);
      } else if (data.type === 'broken') {
        finish(c, 'crashed');
      } else if (c.picks) {
        // Written into the picked file, which the browser has put in place
        // if it could: a disk that filled up can leave nothing there. A
        // copy that fell short is shown where the capture's result goes.
        copyTarget.getFile().then((f) => f.size, () => 0).then((size) => {
          if (!c.worker) return;  // cancelled meanwhile
          const complete = data.status === 0 && data.copyComplete;
          if (size > 0 && complete) c.copySaved = copyTarget.name;
          if (size > 0 && !complete) c.savedName = copyTarget.name;
          if (!complete) finish(c, 'failed');
          else finish(c, c.found === 0 && !c.captureFormat ? 'not-dump' : 'done');
        });
      } else if (c.captureFormat) {
        settle(data.status === 0 ? 'done' : 'failed');
      } else {
        whole(data.output).then((kept) => {
          if (!c.worker) return;  // cancelled meanwhile
          if (!kept) {
            show(`${t('lost')}\n`);
            finish(c, 'crashed');
            return;
          }
          // Any status but success means an output that stops short of the end.
          c.url = URL.createObjectURL(data.output);
          settle(data.status === 0 ? 'done' : 'failed');
        });
      }
    };
    c.worker.onerror = (event) => {
      event.preventDefault();
      show(`${event.message}\n`);
      finish(c, 'crashed');
    };
    render(c);
    renderSaveAll();
    // Only once the file's first bytes have told whether it is a capture
    // file, which has no capture to make.
    c.formatKnown.then(() => c.worker?.postMessage({
      file, outName: c.picks || c.captureFormat ? copyName(c) : captureName(file.name, false),
      storeName: c.storeName, copyStoreName: c.copyStoreName, copyTarget, keepUserName: false,
      capture: !c.picks && !c.captureFormat, copy: true,
    }));
    announce(t('started', file.name));
  }

  // 'capture.pcap', or if the folder has one, 'capture (2).pcap' and so on.
  async function freeName(directory, name) {
    const dot = name.lastIndexOf('.');
    for (let i = 1; ; i += 1) {
      const candidate = i === 1 ? name : `${name.slice(0, dot)} (${i})${name.slice(dot)}`;
      try {
        await directory.getFileHandle(candidate);
      } catch {
        return candidate;
      }
    }
  }

  document.getElementById('save-all').addEventListener('click', async () => {
    let directory;
    try {
      directory = await window.showDirectoryPicker({ mode: 'readwrite' });
    } catch {
      return;
    }
    for (const c of conversions.filter((w) => w.state === 'waiting')) {
      const name = await freeName(directory, copyName(c));
      start(c, await directory.getFileHandle(name, { create: true }));
    }
  });

  async function convertAll(files) {
    const chosen = [...files];
    const stored = await privateStore;
    for (const file of chosen) {
      // The copy to send is kept beside the capture, as large as it at most.
      const keepInMemory = stored || !canPick || inMemory + 2 * file.size <= memoryBudget;
      if (keepInMemory && !stored) inMemory += 2 * file.size;
      convert(file, !keepInMemory);
    }
  }

  // The user's choice is kept for the next visit, and outweighs the
  // language the address or the browser names.
  languageSelect.addEventListener('change', () => {
    language = languageSelect.value;
    try {
      localStorage.setItem('trovik-language', language);
    } catch {
      // kept for this visit only
    }
    renderPage();
  });
  fileInput.addEventListener('change', () => {
    convertAll(fileInput.files);
    fileInput.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('active');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) drop.classList.remove('active');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('active');
    convertAll(event.dataTransfer.files);
  });

  renderLanguages();
  renderPage();
  // Browsers without a private file system or locks for this page
  // (Chromium, opened from disk) keep captures in memory, and there is
  // nothing to remove.
  navigator.locks?.request(session, () => new Promise(() => {}));
  forget().catch(() => {});
}

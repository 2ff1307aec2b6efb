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
  // The first of the browser's languages that the page speaks.
  let language = navigator.languages.map((l) => l.slice(0, 2).toLowerCase())
    .find((l) => l === 'en' || l in translations) ?? 'en';
  const lookup = (key) => translations[language]?.texts[key];
  const fill = (text, values = {}) => text.replace(/\{(\w+)\}/g, (whole, name) => values[name] ?? whole);
  const _ = (text, values) => fill(lookup(text) ?? text, values);
  const C_ = (context, text, values) => fill(lookup(`${context}\u0004${text}`) ?? text, values);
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
    // TRANSLATORS: {name} is a dump's file name; said by screen readers.
    progress: (name) => _('Progress of {name}', { name }),
    // TRANSLATORS: {name} is a dump's file name; the box that shows the lines
    // trovik printed, which stay English.
    messages: (name) => _('Messages of the conversion of {name}', { name }),
    // TRANSLATORS: {read} and {size} are sizes, such as "1.5 MiB".
    converting: (read, size) => _('Converting: {read} of {size}', { read, size }),
    // TRANSLATORS: the state of one dump's conversion once it has finished.
    converted: () => C_('state', 'Converted'),
    failed: () => C_('state', 'Failed: the capture file is incomplete'),
    failedNothing: () => C_('state', 'Failed: no capture file could be saved'),
    crashed: () => C_('state', 'Failed: the conversion could not run'),
    lost: () => _('The browser could not keep the capture file in its memory.'),
    cancelled: () => C_('state', 'Cancelled: no capture file'),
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
    // TRANSLATORS: part of a file name ("capture-incomplete.pcap"): letters
    // a to z and hyphens only, so that every system takes the name.
    incompleteName: () => C_('file name', 'incomplete'),
    waiting: () => _('Too large for the browser to keep: choose where to save its capture file'),
    // TRANSLATORS: the button that opens the dialog to save one capture file.
    saveAs: () => C_('button', 'Save as…'),
    saveAsLabel: (name) => _('Save the capture file of {name} as…', { name }),
    saveAll: () => C_('button', 'Save all in a folder…'),
    saved: (name) => _('Saved as {name}', { name }),
    savedIncomplete: (name) => _('Saved as {name}, incomplete (only the part converted before the error)', { name }),
    announceWaiting: (name) => _('{name} needs a place to save its capture file', { name }),
    licence: () => _('trovik is free software under the MIT licence. Licence and notices'),
    // TRANSLATORS: {format} is "pcap" or "pcapng".
    captureFile: (format) => _('This file looks like a capture file ({format}) already: Wireshark opens it as it is, without trovik.', { format }),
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
  const storeName = () => `${session}-${conversions.length}.pcap`;
  async function forget(name) {
    const directory = await navigator.storage.getDirectory();
    if (name !== undefined) return directory.removeEntry(name);
    const open = new Set((await navigator.locks.query()).held.map((lock) => lock.name));
    for await (const entry of directory.keys()) {
      const owner = entry.replace(/-\d+\.pcap$/, '');
      if (!open.has(owner)) await directory.removeEntry(entry).catch(() => {});
    }
  }

  // Where a capture file can go besides the browser's memory: the private
  // file system (Firefox, and Chromium over HTTP), or a file the user picks
  // (Chromium opened from disk, which offers no private file system). A
  // page opened from disk in Chromium keeps Blobs in its memory and refuses
  // them somewhere past a few hundred MiB in all, so there captures beyond
  // this much in all are saved where the user says instead.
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
  // its format's magic number; a dump's first bytes are its header, which
  // nothing here examines. Either way the conversion runs as trovik runs.
  const captureMagics = {
    a1b2c3d4: 'pcap', d4c3b2a1: 'pcap', a1b23c4d: 'pcap', '4d3cb2a1': 'pcap', '0a0d0d0a': 'pcapng',
  };
  async function captureFormat(file) {
    const bytes = new Uint8Array(await file.slice(0, 4).arrayBuffer());
    const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
    return captureMagics[hex] ?? null;
  }

  // 'capture.avm' gives 'capture.pcap'; a name with no extension gains one.
  function captureName(dumpName, incomplete) {
    const dot = dumpName.lastIndexOf('.');
    const stem = dot > 0 ? dumpName.slice(0, dot) : dumpName;
    return incomplete ? `${stem}-${t('incompleteName')}.pcap` : `${stem}.pcap`;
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
      done: () => t('converted'),
      failed: () => (c.url || c.savedName ? t('failed') : t('failedNothing')),
      crashed: () => t('crashed'),
      cancelled: () => t('cancelled'),
    };
    element.querySelector('.state').textContent = states[c.state]();
    const cancel = element.querySelector('.cancel');
    cancel.textContent = t('cancel');
    cancel.setAttribute('aria-label', `${t('cancel')}: ${file.name}`);
    cancel.hidden = c.state !== 'converting' && c.state !== 'waiting';
    const save = element.querySelector('.save');
    save.textContent = t('saveAs');
    save.setAttribute('aria-label', t('saveAsLabel', file.name));
    save.hidden = c.state !== 'waiting';
    const messages = element.querySelector('.messages');
    messages.setAttribute('aria-label', t('messages', file.name));
    messages.hidden = messages.textContent === '';
    // The summary's counts, in the page's language; trovik's own line above
    // stays English.
    const outcome = element.querySelector('.outcome');
    outcome.hidden = c.found === null;
    if (c.found !== null) {
      outcome.textContent = c.lost > 0 ? t('outcome', t('found', c.found), t('invalidated', c.lost)) : t('found', c.found);
    }
    const hint = element.querySelector('.capture-hint');
    hint.hidden = !c.captureFormat;
    if (c.captureFormat) hint.textContent = t('captureFile', c.captureFormat);
    const result = element.querySelector('.result');
    const saved = element.querySelector('.saved');
    const link = element.querySelector('.download');
    result.hidden = !c.url && !c.savedName;
    saved.hidden = !c.savedName;
    link.hidden = !c.url;
    if (c.savedName) {
      saved.textContent = c.state === 'done' ? t('saved', c.savedName) : t('savedIncomplete', c.savedName);
    }
    if (c.url) {
      const incomplete = c.state !== 'done';
      link.download = captureName(file.name, incomplete);
      link.href = c.url;
      link.textContent = incomplete ? t('downloadIncomplete', link.download) : t('download', link.download);
    }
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
    if (state === 'cancelled' || state === 'crashed') {
      removeWhenFree(() => forget(c.storeName));
    }
    const { target } = c;
    if (state !== 'done' && target?.remove) {
      // The browser puts a picked file in place only at the close; one the
      // dialog made and nothing filled goes again.
      removeWhenFree(async () => {
        if ((await target.getFile()).size === 0) await target.remove();
      });
    }
    render(c);
    renderSaveAll();
    const key = { done: 'announceConverted', cancelled: 'announceCancelled' }[state] ?? 'announceFailed';
    announce(t(key, c.file.name));
  }

  function convert(file, keepInMemory) {
    const element = template.content.firstElementChild.cloneNode(true);
    const c = {
      file, element, state: 'waiting', read: 0, url: null, worker: null, target: null, savedName: null,
      storeName: storeName(), captureFormat: null, found: null, lost: null,
    };
    captureFormat(file).then((format) => {
      c.captureFormat = format;
      render(c);
    }, () => {});
    element.querySelector('.cancel').addEventListener('click', () => {
      if (c.state !== 'converting' && c.state !== 'waiting') return;
      finish(c, 'cancelled');
      // The button has gone; the keyboard stays with this conversion.
      element.querySelector('.name').focus();
    });
    element.querySelector('.save').addEventListener('click', async () => {
      let target;
      try {
        target = await window.showSaveFilePicker({
          suggestedName: captureName(file.name, false),
          types: [{ description: 'pcap', accept: { 'application/vnd.tcpdump.pcap': ['.pcap'] } }],
        });
      } catch {
        return;  // the dialog was closed without a choice
      }
      if (c.state === 'waiting') start(c, target);
    });
    conversions.push(c);
    list.append(element);
    noneYet.hidden = true;
    if (keepInMemory) {
      start(c, null);
    } else {
      render(c);
      renderSaveAll();
      announce(t('announceWaiting', file.name));
    }
  }

  function start(c, target) {
    const { file, element } = c;
    c.state = 'converting';
    c.worker = takeWorker();
    c.target = target;
    const messages = element.querySelector('.messages');
    const show = (text) => {
      if (text) messages.append(text);
    };
    c.worker.onmessage = ({ data }) => {
      show(data.text);
      if (data.type === 'done') {
        c.found = data.found;
        c.lost = data.lost;
      }
      if (data.type === 'need') {
        const worker = c.worker;
        file.slice(data.at, data.at + data.size).arrayBuffer().then(
          (buffer) => worker.postMessage({ type: 'piece', at: data.at, buffer }, [buffer]),
          () => worker.postMessage({ type: 'piece', at: data.at, buffer: null }));
      } else if (data.type === 'progress') {
        c.read = data.read;
        render(c);
      } else if (data.type === 'broken') {
        finish(c, 'crashed');
      } else if (!data.output) {
        // Written into the picked file, which the browser has put in place
        // if it could: a disk that filled up can leave nothing there.
        target.getFile().then((f) => f.size, () => 0).then((size) => {
          if (!c.worker) return;  // cancelled meanwhile
          c.savedName = size > 0 ? target.name : null;
          finish(c, data.status === 0 ? 'done' : 'failed');
        });
      } else {
        // The browser builds the Blob in the background, from pieces the
        // worker still holds. Reading its last byte waits until it is whole,
        // and fails if the browser could not keep it; only then may the
        // worker go and the link be offered.
        data.output.slice(-1).arrayBuffer().then(() => {
          if (!c.worker) return;  // cancelled meanwhile
          // Any status but success means an output that stops short of the end.
          c.url = URL.createObjectURL(data.output);
          finish(c, data.status === 0 ? 'done' : 'failed');
        }, () => {
          if (!c.worker) return;
          show(`${t('lost')}\n`);
          finish(c, 'crashed');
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
    c.worker.postMessage({ file, outName: captureName(file.name, false), storeName: c.storeName, target });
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
      const name = await freeName(directory, captureName(c.file.name, false));
      start(c, await directory.getFileHandle(name, { create: true }));
    }
  });

  async function convertAll(files) {
    const chosen = [...files];
    const stored = await privateStore;
    for (const file of chosen) {
      const keepInMemory = stored || !canPick || inMemory + file.size <= memoryBudget;
      if (keepInMemory && !stored) inMemory += file.size;
      convert(file, keepInMemory);
    }
  }

  languageSelect.addEventListener('change', () => {
    language = languageSelect.value;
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

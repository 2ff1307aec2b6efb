// The page's glue: it hands each chosen dump to a worker of its own, which
// runs the conversion, and shows what comes back. Nothing here converts.
'use strict';
{
  const texts = {
    en: {
      title: 'trovik: AVM capture dumps to capture files',
      tagline: 'Converts AVM DSL capture dumps into capture files that Wireshark, tshark and tcpdump open.',
      language: 'Language',
      privacy: 'Your dumps never leave this computer: they are converted inside this page, which makes no network connection, and it works offline.',
      choose: 'Choose capture dumps',
      drop: 'You can also drop them anywhere on this page. Each one converts on its own.',
      conversions: 'Conversions',
      none: 'None yet.',
      cancel: 'Cancel',
      progress: (name) => `Progress of ${name}`,
      messages: (name) => `Messages of the conversion of ${name}`,
      converting: (read, size) => `Converting: ${read} of ${size}`,
      converted: 'Converted',
      failed: 'Failed: the capture file is incomplete',
      crashed: 'Failed: the conversion could not run',
      lost: 'The browser could not keep the capture file in its memory.',
      cancelled: 'Cancelled: no capture file',
      download: (name) => `Download ${name}`,
      downloadIncomplete: (name) => `Download the incomplete file ${name} (only the part converted before the error)`,
      started: (name) => `Converting ${name}`,
      announceConverted: (name) => `${name} converted`,
      announceFailed: (name) => `${name} failed`,
      announceCancelled: (name) => `${name} cancelled`,
      incompleteName: 'incomplete',
    },
    de: {
      title: 'trovik: AVM-Mitschnitte in Capture-Dateien umwandeln',
      tagline: 'Wandelt DSL-Mitschnitte von AVM-Routern in Capture-Dateien um, die Wireshark, tshark und tcpdump öffnen.',
      language: 'Sprache',
      privacy: 'Ihre Mitschnitte verlassen diesen Computer nicht: Sie werden in dieser Seite umgewandelt, die keine Netzwerkverbindung aufbaut, und sie funktioniert auch offline.',
      choose: 'Mitschnitte auswählen',
      drop: 'Sie können sie auch an eine beliebige Stelle dieser Seite ziehen. Jeder wird für sich umgewandelt.',
      conversions: 'Umwandlungen',
      none: 'Noch keine.',
      cancel: 'Abbrechen',
      progress: (name) => `Fortschritt von ${name}`,
      messages: (name) => `Meldungen der Umwandlung von ${name}`,
      converting: (read, size) => `Wird umgewandelt: ${read} von ${size}`,
      converted: 'Umgewandelt',
      failed: 'Fehlgeschlagen: Die Capture-Datei ist unvollständig',
      crashed: 'Fehlgeschlagen: Die Umwandlung konnte nicht laufen',
      lost: 'Der Browser konnte die Capture-Datei nicht in seinem Speicher halten.',
      cancelled: 'Abgebrochen: keine Capture-Datei',
      download: (name) => `${name} herunterladen`,
      downloadIncomplete: (name) => `Unvollständige Datei ${name} herunterladen (nur der Teil, der vor dem Fehler umgewandelt wurde)`,
      started: (name) => `${name} wird umgewandelt`,
      announceConverted: (name) => `${name} umgewandelt`,
      announceFailed: (name) => `${name} fehlgeschlagen`,
      announceCancelled: (name) => `${name} abgebrochen`,
      incompleteName: 'unvollstaendig',
    },
  };

  const languageSelect = document.getElementById('language');
  const fileInput = document.getElementById('files');
  const drop = document.getElementById('drop');
  const list = document.getElementById('conversions');
  const noneYet = document.getElementById('none-yet');
  const announcer = document.getElementById('announcer');
  const template = document.getElementById('conversion');
  const workerUrl = URL.createObjectURL(
    new Blob([document.getElementById('worker-source').textContent], { type: 'text/javascript' }));

  // The first of the browser's languages that the page has texts in.
  let language = navigator.languages.map((l) => l.slice(0, 2).toLowerCase()).find((l) => l in texts) ?? 'en';
  const t = (key, ...args) => {
    const text = texts[language][key];
    return typeof text === 'function' ? text(...args) : text;
  };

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

  function formatBytes(n) {
    const units = ['B', 'KiB', 'MiB', 'GiB', 'TiB'];
    let unit = 0;
    while (n >= 1024 && unit < units.length - 1) {
      n /= 1024;
      unit += 1;
    }
    const digits = unit === 0 ? 0 : 1;
    return `${n.toLocaleString(language, { maximumFractionDigits: digits })} ${units[unit]}`;
  }

  // 'capture.eth' gives 'capture.pcap'; a name with no extension gains one.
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
    progress.hidden = c.state === 'cancelled' || c.state === 'crashed';
    const states = {
      converting: () => t('converting', formatBytes(c.read), formatBytes(file.size)),
      done: () => t('converted'),
      failed: () => t('failed'),
      crashed: () => t('crashed'),
      cancelled: () => t('cancelled'),
    };
    element.querySelector('.state').textContent = states[c.state]();
    const cancel = element.querySelector('.cancel');
    cancel.textContent = t('cancel');
    cancel.setAttribute('aria-label', `${t('cancel')}: ${file.name}`);
    cancel.hidden = c.state !== 'converting';
    const messages = element.querySelector('.messages');
    messages.setAttribute('aria-label', t('messages', file.name));
    messages.hidden = messages.textContent === '';
    const result = element.querySelector('.result');
    result.hidden = !c.url;
    if (c.url) {
      const link = element.querySelector('.download');
      const incomplete = c.state !== 'done';
      link.download = captureName(file.name, incomplete);
      link.href = c.url;
      link.textContent = incomplete ? t('downloadIncomplete', link.download) : t('download', link.download);
    }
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
  }

  function finish(c, state) {
    c.state = state;
    c.worker.terminate();
    c.worker = null;
    if (state === 'cancelled' || state === 'crashed') {
      // The ended worker lets go of the file a moment later.
      setTimeout(() => forget(c.storeName).catch(() => {}), 1000);
    }
    render(c);
    const key = { done: 'announceConverted', cancelled: 'announceCancelled' }[state] ?? 'announceFailed';
    announce(t(key, c.file.name));
  }

  function convert(file) {
    const element = template.content.firstElementChild.cloneNode(true);
    const c = {
      file, element, state: 'converting', read: 0, url: null, worker: takeWorker(), storeName: storeName(),
    };
    const messages = element.querySelector('.messages');
    const show = (text) => {
      if (text) messages.append(text);
    };
    c.worker.onmessage = ({ data }) => {
      show(data.text);
      if (data.type === 'progress') {
        c.read = data.read;
        render(c);
      } else if (data.type === 'broken') {
        finish(c, 'crashed');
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
    element.querySelector('.cancel').addEventListener('click', () => {
      if (!c.worker) return;
      finish(c, 'cancelled');
      // The button has gone; the keyboard stays with this conversion.
      element.querySelector('.name').focus();
    });
    conversions.push(c);
    list.append(element);
    noneYet.hidden = true;
    render(c);
    c.worker.postMessage({ file, outName: captureName(file.name, false), storeName: c.storeName });
    announce(t('started', file.name));
  }

  function convertAll(files) {
    for (const file of files) convert(file);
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

  renderPage();
  // Browsers without a private file system or locks for this page
  // (Chromium, opened from disk) keep captures in memory, and there is
  // nothing to remove.
  navigator.locks?.request(session, () => new Promise(() => {}));
  forget().catch(() => {});
}

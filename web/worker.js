// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The worker that converts one dump. The page's build puts the compiled
// conversion (createTrovik) and its WebAssembly (trovikWasm, base64) in
// front of this script. The page posts {file, outName, storeName, target,
// copyStoreName, copyTarget, keepUserName, capture, copy} once: target and
// copyTarget files the user picked to save the capture and the copy to send
// in, or none; capture and copy whether to make them (a capture too large
// for the browser to keep is made first as its copy alone, into a picked
// file, and its exact capture, where asked for, alone in a second pass; a
// copy made again is made alone too). The worker answers with
//   {type: 'need', at, size}               for the dump's next bytes: the page
//                                          answers {type: 'piece', at, buffer},
//   {type: 'progress', read, text}         as it reads the dump,
//   {type: 'done', status, output, copy,   at the end, output and copy a Blob
//    copyComplete, report, text, found,    or File (none where it went to a
//    lost, format}                         picked file or was not made),
//                                          copyComplete whether the copy was
//                                          written whole, report what the
//                                          capture shows (the JSON of
//                                          trovik-share --json), found and
//                                          lost the summary's counts,
//                                          format what the file was read as
//                                          ('dump', 'pcap' or 'pcapng'),
//   {type: 'broken', text}                 or instead, if it could not run;
// text is the message text printed since the last answer. The page cancels
// a conversion by ending the worker.
'use strict';

// Compiled as soon as the worker starts, so that a worker the page keeps
// ready is ready to convert. Kept at the top level, where a test can look at
// its memory.
let trovik = null;
let host = null;
const ready = createTrovik({
  wasmBinary: Uint8Array.from(atob(trovikWasm), (c) => c.charCodeAt(0)),
  // The host calls land here, to the conversion under way.
  host: {
    read: (view) => host.read(view),
    write: (view) => host.write(view),
    close: () => host.close(),
    copyWrite: (view) => host.copyWrite(view),
    copyClose: () => host.copyClose(),
    message: (text) => host.message(text),
    report: (text) => host.report(text),
  },
}).then((module) => {
  trovik = module;
});

// The page reads the dump in large pieces and hands each over, transferred,
// not copied, the next ones always under way while the conversion works
// through the last: each read costs the browser a few milliseconds whatever
// its size, and reading ahead hides the rest. The page, not the worker,
// reads because WebKit lets a page opened from disk read the user's file but
// not its worker (NotReadableError), and because measured at a GiB it was
// no slower in Chromium and Firefox either (doc/performance.md).
const pieceSize = 16 * 1024 * 1024;
const piecesAhead = 2;

// The pieces asked of the page, by their offset; the page answers each with
// its bytes, or with none where it could not read them.
const asked = new Map();
function askPage(at, size) {
  return new Promise((resolve, reject) => {
    asked.set(at, { resolve, reject });
    self.postMessage({ type: 'need', at, size });
  });
}

function answeredByPage({ at, buffer }) {
  const question = asked.get(at);
  asked.delete(at);
  if (buffer) question?.resolve(buffer);
  else question?.reject(new Error('the page could not read the file'));
}

// The dump, read a piece at a time. read() fills a view with the next bytes
// and gives their number, 0 at the end, or -1 if the file cannot be read.
function openInput(size) {
  let piece = new Uint8Array(0);
  let nextAt = 0;
  const ahead = [];
  const readAhead = () => {
    while (ahead.length < piecesAhead && nextAt < size) {
      const at = nextAt;
      const length = Math.min(pieceSize, size - at);
      const read = askPage(at, length).then((buffer) => {
        // A File's size is fixed when it is chosen; a shorter piece means
        // the file on disk has shrunk since, and some browsers then deliver
        // what is left instead of failing.
        if (buffer.byteLength !== length) throw new Error('the file has changed');
        return buffer;
      });
      read.catch(() => {});  // reported where it is awaited, if it ever is
      ahead.push(read);
      nextAt = at + length;
    }
  };
  readAhead();

  return async (view) => {
    if (piece.length === 0) {
      if (ahead.length === 0) return 0;
      try {
        piece = new Uint8Array(await ahead.shift());
      } catch {
        // The file was changed, moved or deleted since it was chosen.
        return -1;
      }
      readAhead();
    }
    const take = Math.min(piece.length, view.length);
    view.set(piece.subarray(0, take));
    piece = piece.subarray(take);
    return take;
  };
}

// Where the capture file is built: the file the user picked, written as it
// is made; else a file in the origin's private file system where the
// browser offers one (Firefox, and Chromium over HTTP), on disk, so that a
// capture of any size fits; else Blob parts, which the browser keeps in
// memory and may run out of room for. The copy to send is built the same
// way. write() and close() may answer with a promise; close() gives what
// the page offers, if anything.
async function openOutput(storeName, target) {
  if (target) {
    // The browser writes beside the file and puts it in place at the close,
    // so a conversion ended before then leaves the picked file as it was.
    const writable = await target.createWritable();
    return {
      async write(view) {
        await writable.write(view);
        return true;
      },
      async close() {
        await writable.close();
        return null;
      },
    };
  }
  try {
    const directory = await navigator.storage.getDirectory();
    const handle = await directory.getFileHandle(storeName, { create: true });
    const access = await handle.createSyncAccessHandle();
    let at = 0;
    return {
      write(view) {
        const written = access.write(view, { at });
        at += written;
        return written === view.length;
      },
      async close() {
        // No flush: that would wait for the disk, and the file is read back
        // through the browser, which sees every byte written.
        access.close();
        return handle.getFile();
      },
    };
  } catch {
    const parts = [];
    return {
      write(view) {
        // The Blob takes a copy, so the chunk's buffer is free again at once.
        parts.push(new Blob([view]));
        return true;
      },
      async close() {
        return new Blob(parts);
      },
    };
  }
}

self.onmessage = async ({ data }) => {
  if (data.type === 'piece') {
    answeredByPage(data);
    return;
  }
  const { file, outName, storeName, target, copyStoreName, copyTarget, keepUserName } = data;
  const read = openInput(file.size);
  let output = null;
  let copyOutput = null;
  try {
    if (data.capture) output = await openOutput(storeName, target);
    if (data.copy) copyOutput = await openOutput(copyStoreName, copyTarget);
  } catch (error) {
    self.postMessage({ type: 'broken', text: `${error}\n` });
    return;
  }
  let offset = 0;
  let text = '';
  let result = null;
  let copy = null;
  let report = null;

  host = {
    async read(view) {
      const got = await read(view);
      if (got > 0) {
        offset += got;
        self.postMessage({ type: 'progress', read: offset, text });
        text = '';
      }
      return got;
    },
    async write(view) {
      try {
        return await output.write(view);
      } catch {
        // Out of room on the disk, or in the browser's quota or memory.
        return false;
      }
    },
    async close() {
      try {
        result = await output.close();
        return true;
      } catch {
        return false;
      }
    },
    async copyWrite(view) {
      try {
        return await copyOutput.write(view);
      } catch {
        return false;
      }
    },
    async copyClose() {
      try {
        copy = await copyOutput.close();
        return true;
      } catch {
        return false;
      }
    },
    message(line) {
      text += line;
    },
    report(json) {
      report = JSON.parse(json);
    },
  };

  try {
    await ready;
    // A copy that begins as its capture does, all of it where the capture
    // holds nothing the copy changes, is not written twice: the worker
    // joins it from the capture's first bytes and the copy file, a Blob
    // that refers to both and copies no byte. Only a capture the worker
    // keeps, not one written into a picked file, can lend them.
    const fromCapture = data.capture && data.copy && !target;
    const status = await trovik.ccall('trovik_convert', 'number',
      ['string', 'string', 'number', 'number', 'number', 'number'],
      [file.name, outName, keepUserName ? 1 : 0, data.capture ? 1 : 0, data.copy ? 1 : 0, fromCapture ? 1 : 0],
      { async: true });
    const found = trovik._trovik_packets_found();
    const lost = trovik._trovik_packets_lost();
    const copyComplete = trovik._trovik_copy_complete() === 1;
    const heldBack = trovik._trovik_copy_held_back();
    const format = ['dump', 'pcap', 'pcapng'][trovik._trovik_input_format()];
    if (copyComplete && heldBack > 0) copy = new Blob([result.slice(0, heldBack), copy]);
    self.postMessage({ type: 'done', status, output: result, copy, copyComplete, report, text, found, lost, format });
  } catch (error) {
    // A conversion that could not run or broke off (the WebAssembly refused
    // by the browser, say) must not leave the page waiting for it.
    self.postMessage({ type: 'broken', text: `${text}${error}\n` });
  }
};

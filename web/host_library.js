// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The host calls that the conversion's browser backing imports
// (src/platform/browser_stream.hpp). Each hands a view of the WebAssembly memory, or
// the text, to the object the worker passed in as `host` (worker.js).
//
// Reads, writes and the closes, of the capture file and of the copy to send
// alike, are asynchronous: the conversion is suspended (Asyncify) until the
// browser has answered, and the worker returns to its event loop meanwhile.
// That is what lets the page end the worker at once (a browser may let a
// worker that never returns to its event loop run on for seconds after
// terminate()), and a file the user picked is written by promises. A view
// into the WebAssembly memory stays valid while the conversion waits, so it
// is handed over without a copy.
mergeInto(LibraryManager.library, {
  trovik_host_read: function (dst, n) {
    return Asyncify.handleAsync(() => Module['host'].read(HEAPU8.subarray(dst, dst + n)));
  },
  trovik_host_write: function (src, n) {
    return Asyncify.handleAsync(() => Module['host'].write(HEAPU8.subarray(src, src + n)));
  },
  trovik_host_close: function () {
    return Asyncify.handleAsync(() => Module['host'].close());
  },
  trovik_host_copy_write: function (src, n) {
    return Asyncify.handleAsync(() => Module['host'].copyWrite(HEAPU8.subarray(src, src + n)));
  },
  trovik_host_copy_close: function () {
    return Asyncify.handleAsync(() => Module['host'].copyClose());
  },
  trovik_host_message: function (text, n) {
    Module['host'].message(UTF8ToString(text, n));
  },
  trovik_host_report: function (text, n) {
    Module['host'].report(UTF8ToString(text, n));
  },
});

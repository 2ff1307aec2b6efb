// The host calls that the conversion's browser backing imports
// (src/browser_stream.hpp). Each hands a view of the WebAssembly memory, or
// the text, to the object the worker passed in as `host` (worker.js).
mergeInto(LibraryManager.library, {
  trovik_host_read: function (dst, n) {
    return Module['host'].read(HEAPU8.subarray(dst, dst + n));
  },
  trovik_host_write: function (src, n) {
    return Module['host'].write(HEAPU8.subarray(src, src + n));
  },
  trovik_host_message: function (text, n) {
    Module['host'].message(UTF8ToString(text, n));
  },
});

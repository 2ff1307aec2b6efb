// The worker that converts one dump. The page's build puts the compiled
// conversion (createTrovik) and its WebAssembly (trovikWasm, base64) in
// front of this script. The page posts
// {file, outName} once; the worker answers with
//   {type: 'progress', read, text}  after every slice of the dump it reads,
//   {type: 'done', status, output, text}  at the end, output a Blob;
// text is the message text printed since the last answer. The page cancels
// a conversion by ending the worker.
'use strict';

// Kept at the top level, where a test can look at its memory.
let trovik = null;

self.onmessage = async ({ data: { file, outName } }) => {
  const parts = [];
  let offset = 0;
  let text = '';

  const host = {
    async read(view) {
      if (offset >= file.size) return 0;
      let bytes;
      try {
        bytes = new Uint8Array(await file.slice(offset, offset + view.length).arrayBuffer());
      } catch {
        // The file was changed, moved or deleted since it was chosen.
        return -1;
      }
      // A File's size is fixed when it is chosen; fewer bytes than that
      // holds means the file on disk has shrunk since, and some browsers
      // then deliver what is left instead of failing.
      if (bytes.length < Math.min(view.length, file.size - offset)) return -1;
      view.set(bytes);
      offset += bytes.length;
      self.postMessage({ type: 'progress', read: offset, text });
      text = '';
      return bytes.length;
    },
    write(view) {
      try {
        // The Blob takes a copy, so the chunk's buffer can be reused at once.
        parts.push(new Blob([view]));
        return true;
      } catch {
        return false;
      }
    },
    message(line) {
      text += line;
    },
  };

  const wasmBinary = Uint8Array.from(atob(trovikWasm), (c) => c.charCodeAt(0));
  trovik = await createTrovik({ host, wasmBinary });
  const status = await trovik.ccall('trovik_convert', 'number', ['string', 'string'],
    [file.name, outName], { async: true });
  const output = new Blob(parts, { type: 'application/vnd.tcpdump.pcap' });
  self.postMessage({ type: 'done', status, output, text });
};

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The conversion's edge in a browser, where the tool runs as WebAssembly in a
// Web Worker: the dump is the user's File, the capture file is built by the
// browser (on disk or in its memory), and so is the copy of it that is safe
// to send; the messages and the report go to the page. The worker's script
// supplies the host calls below (web/host_library.js); these classes reach
// the browser only through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/messages.hpp"
#include "common/stream.hpp"

extern "C" {
// Reads the dump's next bytes into dst, up to n of them, and returns how many
// arrived: 0 at its end, -1 when the browser could not read the file (it was
// changed, moved or deleted after it was chosen). The conversion is
// suspended meanwhile, and the worker goes back to its event loop.
std::int32_t trovik_host_read(std::uint8_t* dst, std::uint32_t n);
// Appends n bytes to the capture file; false if the browser refused them.
// The conversion may be suspended until the browser has taken them.
bool trovik_host_write(const std::uint8_t* src, std::uint32_t n);
// Ends the capture file: true once the browser holds all of it, false if it
// could not keep it whole (a disk that filled up as the last bytes went in).
// Called once, after the last write, whether or not the writes succeeded.
bool trovik_host_close();
// The copy to send, built as the capture file is: appended to, then ended
// once, with the same answers.
bool trovik_host_copy_write(const std::uint8_t* src, std::uint32_t n);
bool trovik_host_copy_close();
// Passes n bytes of message text on to the page.
void trovik_host_message(const char* text, std::uint32_t n);
// Passes the report of what the capture shows, n bytes of JSON, on to the
// page, which tells it in the user's language.
void trovik_host_report(const char* text, std::uint32_t n);
}

namespace trovik {

// Each host call costs a crossing into JavaScript, and a read suspends and
// resumes the conversion, so the buffers are large; the WebAssembly memory
// is sized to hold them (web/page.cmake). The copy to send's is as large as
// the capture's: a copy of a line that carries no IP is as large as its
// capture, and browsers take up to a sixth longer to write a file in 1 MiB
// pieces than in 4 MiB ones (bench/browser_store.mjs).
constexpr std::size_t kBrowserSliceSize = std::size_t{4} * 1024 * 1024;
constexpr std::size_t kBrowserChunkSize = std::size_t{4} * 1024 * 1024;
constexpr std::size_t kBrowserCopyChunkSize = std::size_t{4} * 1024 * 1024;

// Which of the files the browser builds a stream writes.
enum class BrowserFile { capture, copy };

class BrowserInputStream final : public InputStream {
 public:
  BrowserInputStream();
  bool close() override { return true; }

 protected:
  bool refill() override;

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
};

class BrowserOutputStream final : public OutputStream {
 public:
  explicit BrowserOutputStream(BrowserFile file);
  bool close() override;

 protected:
  bool drain() override;

 private:
  // Hands the buffered bytes to the host and lends the buffer again; on a
  // refusal the stream stays failed with no room, as a file stream does.
  bool flush();

  BrowserFile file_;
  std::size_t size_;
  bool failed_ = false;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

class BrowserMessages final : public MessageSink {
 public:
  void write(const char* text, std::size_t n) override;
};

}  // namespace trovik

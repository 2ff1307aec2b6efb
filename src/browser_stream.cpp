// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "browser_stream.hpp"

namespace trovik {

BrowserInputStream::BrowserInputStream() : buffer_(new std::uint8_t[kBrowserSliceSize]) {
  cursor_ = limit_ = buffer_.get();
}

bool BrowserInputStream::refill() {
  return deliver(buffer_.get(), trovik_host_read(buffer_.get(), kBrowserSliceSize));
}

// No room is lent yet: the first write drains the empty buffer, which lends it.
BrowserOutputStream::BrowserOutputStream() : buffer_(new std::uint8_t[kBrowserChunkSize]) {
  cursor_ = limit_ = buffer_.get();
}

bool BrowserOutputStream::drain() { return !failed_ && flush(); }

bool BrowserOutputStream::flush() {
  auto used = static_cast<std::uint32_t>(cursor_ - buffer_.get());
  if (used > 0 && !trovik_host_write(buffer_.get(), used)) {
    failed_ = true;
    limit_ = cursor_;
    return false;
  }
  cursor_ = buffer_.get();
  limit_ = cursor_ + kBrowserChunkSize;
  return true;
}

bool BrowserOutputStream::close() {
  bool drained = drain();
  bool closed = trovik_host_close();
  failed_ = !(drained && closed);
  limit_ = cursor_;  // nothing more is taken after the close
  return !failed_;
}

void BrowserMessages::write(const char* text, std::size_t n) {
  trovik_host_message(text, static_cast<std::uint32_t>(n));
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "platform/browser_stream.hpp"

namespace trovik {

BrowserInputStream::BrowserInputStream() : buffer_(new std::uint8_t[kBrowserSliceSize]) {
  cursor_ = limit_ = buffer_.get();
}

bool BrowserInputStream::refill() {
  return deliver(buffer_.get(), trovik_host_read(buffer_.get(), kBrowserSliceSize));
}

// No room is lent yet: the first write drains the empty buffer, which lends it.
BrowserOutputStream::BrowserOutputStream(BrowserFile file)
    : file_(file),
      size_(file == BrowserFile::capture ? kBrowserChunkSize : kBrowserCopyChunkSize),
      buffer_(new std::uint8_t[size_]) {
  cursor_ = limit_ = buffer_.get();
}

bool BrowserOutputStream::drain() { return !failed_ && flush(); }

bool BrowserOutputStream::flush() {
  auto used = static_cast<std::uint32_t>(cursor_ - buffer_.get());
  if (used > 0 && !(file_ == BrowserFile::capture ? trovik_host_write(buffer_.get(), used)
                                                  : trovik_host_copy_write(buffer_.get(), used))) {
    failed_ = true;
    limit_ = cursor_;
    return false;
  }
  cursor_ = buffer_.get();
  limit_ = cursor_ + size_;
  return true;
}

bool BrowserOutputStream::close() {
  bool drained = drain();
  bool closed = file_ == BrowserFile::capture ? trovik_host_close() : trovik_host_copy_close();
  failed_ = !(drained && closed);
  limit_ = cursor_;  // nothing more is taken after the close
  return !failed_;
}

void BrowserMessages::write(const char* text, std::size_t n) {
  trovik_host_message(text, static_cast<std::uint32_t>(n));
}

}  // namespace trovik

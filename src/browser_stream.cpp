#include "browser_stream.hpp"

#include <cstring>

namespace trovik {

BrowserInputStream::BrowserInputStream() : buffer_(new std::uint8_t[kBrowserSliceSize]) {
  cursor_ = limit_ = buffer_.get();
}

bool BrowserInputStream::refill() {
  std::int32_t got = trovik_host_read(buffer_.get(), kBrowserSliceSize);
  if (got > 0) {
    cursor_ = buffer_.get();
    limit_ = cursor_ + got;
    return true;
  }
  if (got == 0) {
    at_end_ = true;
  } else {
    error_ = true;
  }
  return false;
}

BrowserOutputStream::BrowserOutputStream() : buffer_(new std::uint8_t[kBrowserChunkSize]) {
  cursor_ = buffer_.get();
  limit_ = cursor_ + kBrowserChunkSize;
}

std::size_t BrowserOutputStream::write_beyond_room(const std::uint8_t* src, std::size_t n) {
  std::size_t accepted = 0;
  while (accepted < n && !failed_) {
    if (cursor_ == limit_ && !flush()) break;
    auto take = static_cast<std::size_t>(limit_ - cursor_);
    if (take > n - accepted) take = n - accepted;
    std::memcpy(cursor_, src + accepted, take);
    cursor_ += take;
    accepted += take;
  }
  return accepted;
}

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
  bool ok = !failed_ && flush();
  failed_ = !ok;
  limit_ = cursor_;  // nothing more is taken after the close
  return ok;
}

void BrowserMessages::write(const char* text, std::size_t n) {
  trovik_host_message(text, static_cast<std::uint32_t>(n));
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "common/stream.hpp"

namespace trovik {

std::size_t InputStream::read_across_chunks(std::uint8_t* dst, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (cursor_ == limit_ && !refill()) break;
    std::size_t take = static_cast<std::size_t>(limit_ - cursor_);
    if (take > n - got) take = n - got;
    std::memcpy(dst + got, cursor_, take);
    cursor_ += take;
    got += take;
  }
  return got;
}

std::size_t OutputStream::write_beyond_room(const std::uint8_t* src, std::size_t n) {
  std::size_t accepted = 0;
  while (accepted < n) {
    if (cursor_ == limit_ && !drain()) break;
    auto take = static_cast<std::size_t>(limit_ - cursor_);
    if (take > n - accepted) take = n - accepted;
    std::memcpy(cursor_, src + accepted, take);
    cursor_ += take;
    accepted += take;
  }
  return accepted;
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Building pcap and pcapng files field by field for the tests, in either
// byte order, as a router or a host of that order writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace file_fields {

using Bytes = std::vector<std::uint8_t>;

// Fields in the byte order of the file being built.
struct Writer {
  bool big_endian;
  Bytes bytes;

  Writer& u8(unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Writer& u16(unsigned v) { return big_endian ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
  Writer& u32(std::uint32_t v) {
    return big_endian ? u16(v >> 16).u16(v & 0xffff) : u16(v & 0xffff).u16(v >> 16);
  }
  Writer& raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  // To the next multiple of 4, as pcapng pads every block's parts.
  Writer& pad() {
    while (bytes.size() % 4 != 0) u8(0);
    return *this;
  }
  Writer& text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return pad();
  }
  // A pcapng option: its code, its length, its value padded.
  Writer& option(unsigned code, const std::string& value) {
    u16(code).u16(static_cast<unsigned>(value.size()));
    return text(value);
  }
};

}  // namespace file_fields

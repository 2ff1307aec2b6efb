// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What the readers of pcap and pcapng files (pcap_file.*, pcapng_file.*)
// share: the record they deliver, their results, and telling the two
// formats apart by a file's first bytes. Like the dump reader, they read
// from an InputStream into the caller's packet buffer, print nothing and
// allocate nothing per record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/capture_record.hpp"
#include "common/coding.hpp"
#include "common/stream.hpp"

namespace trovik {

// The first four bytes of a file, as the formats define them: the pcap
// magics with microsecond and nanosecond times (either byte order), and the
// pcapng Section Header Block's type, which reads the same in both orders.
constexpr std::size_t kFormatMagicSize = 4;
constexpr std::uint32_t kPcapMagicMicroseconds = 0xa1b2c3d4;
constexpr std::uint32_t kPcapMagicNanoseconds = 0xa1b23c4d;
constexpr std::uint32_t kPcapngSectionType = 0x0a0d0d0a;
// Behind the Section Header Block's type and length: what tells the byte
// order of a section, and that a file is pcapng at all.
constexpr std::uint32_t kPcapngByteOrderMagic = 0x1a2b3c4d;

enum class CaptureFormat { pcap, pcapng, neither };

// The format a file is in, from its first bytes (n of them; fewer than
// kFormatMagicSize is neither). Never guess it from a file's name: captures
// are renamed freely, and a pcapng file is often called .pcap.
CaptureFormat format_of(const std::uint8_t* first, std::size_t n);

enum class CaptureOpen {
  // The file header was read; next() delivers the records.
  opened,
  // The first bytes are not this format's (or fewer than kFormatMagicSize
  // bytes came): nothing says the file is of this format.
  other_format,
  // The first bytes are this format's, but its header is cut short or holds
  // what this reader cannot read (another major version). No record follows.
  damaged,
  // The input failed while the header was read.
  read_error,
};

enum class CaptureRead {
  // A record is in the record and the buffer.
  record,
  // The file ended where a record or block could begin: it is whole.
  end,
  // The file is not well formed from here on: a length that cannot be, a
  // block whose lengths disagree, an interface that was never described,
  // or the file ended inside a record or block. Every record delivered
  // before stays good; no record follows.
  damaged,
  // The input failed. Every record delivered before stays good; no record
  // follows.
  read_error,
};

// Once a reader's next() has returned `end`, `damaged` or `read_error`, it
// returns the same again on every later call.

// A 16- or 32-bit field in the byte order a file was written in.
inline std::uint16_t decode_fixed16(const std::uint8_t* src, bool big_endian) {
  return big_endian ? decode_fixed16_be(src) : decode_fixed16_le(src);
}
inline std::uint32_t decode_fixed32(const std::uint8_t* src, bool big_endian) {
  return big_endian ? decode_fixed32_be(src) : decode_fixed32_le(src);
}

// Passes over n bytes of the input without keeping them, however many there
// are: a long record or block needs no buffer of its size. False if the
// input ended or failed first.
bool skip_bytes(InputStream& in, std::uint64_t n);

// What a read that came up short means: a failed input, or the file ending.
inline CaptureRead short_read(const InputStream& in) {
  return in.error() ? CaptureRead::read_error : CaptureRead::damaged;
}

// A time given as a count of units since 1970 in seconds and nanoseconds.
// `resolution` is a pcapng if_tsresol: its low 7 bits n, the unit 10^-n s,
// or 2^-n s with the top bit set. Exact where the unit is a whole number of
// nanoseconds or a power of two; a finer decimal unit is truncated to the
// nanosecond. False if the seconds do not fit an int64_t (a unit of whole
// seconds and a count near 2^64).
bool split_time(std::uint64_t units, std::uint8_t resolution, std::int64_t& seconds,
                std::uint32_t& nanoseconds);

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "captures/pcap_file.hpp"

#include <algorithm>

namespace trovik {

namespace {

// Version 2 since libpcap 0.4 (1998); libpcap refuses any other major one.
constexpr std::uint16_t kPcapMajorVersion = 2;
// The link type's low 26 bits; above them libpcap keeps whether and how
// long a frame check sequence the frames carry.
constexpr std::uint32_t kLinkTypeBits = 0x03ffffff;
constexpr std::uint8_t kMicrosecondResolution = 6;
constexpr std::uint8_t kNanosecondResolution = 9;
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

CaptureOpen PcapReader::open(InputStream& in) {
  in_ = &in;
  state_ = CaptureRead::damaged;
  std::uint8_t header[kPcapFileHeaderSize];
  const std::size_t got = in.read(header, sizeof header);
  if (got < kFormatMagicSize) {
    return in.error() ? CaptureOpen::read_error : CaptureOpen::other_format;
  }
  if (format_of(header, got) != CaptureFormat::pcap) return CaptureOpen::other_format;
  if (got < sizeof header) return in.error() ? CaptureOpen::read_error : CaptureOpen::damaged;

  const std::uint32_t little = decode_fixed32_le(header);
  big_endian_ = little != kPcapMagicMicroseconds && little != kPcapMagicNanoseconds;
  nanosecond_times_ = decode_fixed32(header, big_endian_) == kPcapMagicNanoseconds;
  header_ = PcapHeader{};
  header_.big_endian = big_endian_;
  header_.nanosecond_times = nanosecond_times_;
  header_.version_major = decode_fixed16(header + 4, big_endian_);
  header_.version_minor = decode_fixed16(header + 6, big_endian_);
  if (header_.version_major != kPcapMajorVersion) return CaptureOpen::damaged;
  // Bytes 8 to 15, the time zone and the accuracy, have been zero since
  // libpcap 1.0 and mean nothing to a reader; a copy keeps them all the same.
  header_.time_zone = decode_fixed32(header + 8, big_endian_);
  header_.accuracy = decode_fixed32(header + 12, big_endian_);
  header_.snapshot_length = decode_fixed32(header + 16, big_endian_);
  header_.link_type_field = decode_fixed32(header + 20, big_endian_);
  snapshot_length_ = header_.snapshot_length;
  link_type_ = header_.link_type_field & kLinkTypeBits;
  // libpcap takes a snapshot length of 0 or beyond its largest as "none".
  record_limit_ = snapshot_length_ == 0 || snapshot_length_ > kPcapMaxCapturedLength
                      ? kPcapMaxCapturedLength
                      : snapshot_length_;
  state_ = CaptureRead::record;
  if (structure_ != nullptr) structure_->pcap_header(header_);
  return CaptureOpen::opened;
}

CaptureRead PcapReader::next(CaptureRecord& record, PacketBuffer& buffer) {
  if (state_ != CaptureRead::record) return state_;
  std::uint8_t header[kPcapRecordHeaderSize];
  const std::size_t got = in_->read(header, sizeof header);
  if (got == 0 && !in_->error()) return stop(CaptureRead::end);
  if (got < sizeof header) return stop(short_read(*in_));

  const std::uint32_t seconds = decode_fixed32(header, big_endian_);
  const std::uint32_t fraction = decode_fixed32(header + 4, big_endian_);
  const std::uint32_t captured = decode_fixed32(header + 8, big_endian_);
  const std::uint32_t original = decode_fixed32(header + 12, big_endian_);
  if (captured > kPcapMaxCapturedLength) return stop(CaptureRead::damaged);

  const auto keep =
      static_cast<std::uint32_t>(std::min<std::size_t>({captured, record_limit_, buffer.size()}));
  if (in_->read(buffer.data(), keep) < keep || !skip_bytes(*in_, captured - keep)) {
    return stop(short_read(*in_));
  }

  // A fraction of a second past its whole (which no writer should give) is
  // carried into the seconds rather than dropped.
  const std::uint64_t per_second =
      nanosecond_times_ ? kNanosecondsPerSecond : kMicrosecondsPerSecond;
  record = CaptureRecord{};
  record.link_type = link_type_;
  record.has_time = split_time(seconds * per_second + fraction,
                               nanosecond_times_ ? kNanosecondResolution : kMicrosecondResolution,
                               record.seconds, record.nanoseconds);
  record.time_high = seconds;
  record.time_low = fraction;
  record.captured = keep;
  record.original = original;
  record.cut = keep < captured;
  return CaptureRead::record;
}

}  // namespace trovik

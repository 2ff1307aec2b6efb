// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "captures/pcapng_file.hpp"

#include <algorithm>

namespace trovik {

namespace {

constexpr std::uint32_t kInterfaceDescriptionType = 1;
constexpr std::uint32_t kObsoletePacketType = 2;
constexpr std::uint32_t kSimplePacketType = 3;
constexpr std::uint32_t kEnhancedPacketType = 6;
constexpr std::uint32_t kByteOrderMagic = 0x1a2b3c4d;
// Sections of version 1.x; a major version of another number may lay its
// blocks out otherwise, as Wireshark and libpcap assume too.
constexpr std::uint16_t kMajorVersion = 1;

// Type, total length, and the total length again behind the body.
constexpr std::uint32_t kBlockFrameSize = 12;
constexpr std::uint32_t kLengthAlignment = 4;
constexpr std::size_t kTypeAndLengthSize = 8;
constexpr std::size_t kFieldSize = 4;
// Major and minor version, then the section's length (often -1, unknown,
// and of no use to a reader going block by block).
constexpr std::size_t kSectionFieldsSize = 12;
// Link type, two reserved bytes, snapshot length.
constexpr std::size_t kInterfaceFieldsSize = 8;
// Interface, time high and low, captured and original length.
constexpr std::size_t kEnhancedFieldsSize = 20;
// Interface (16 bits), drops (16 bits), then as an Enhanced Packet Block.
constexpr std::size_t kObsoleteFieldsSize = 20;
constexpr std::size_t kOptionHeaderSize = 4;
constexpr std::uint16_t kEndOfOptions = 0;
constexpr std::uint16_t kTimeResolutionOption = 9;
// Microseconds, where an interface gives no if_tsresol.
constexpr std::uint8_t kDefaultResolution = 6;

std::uint64_t padded(std::uint64_t n) {
  return (n + kLengthAlignment - 1) / kLengthAlignment * kLengthAlignment;
}

std::uint64_t time_of(const std::uint8_t* high_and_low, bool big_endian) {
  return std::uint64_t{decode_fixed32(high_and_low, big_endian)} << 32 |
         decode_fixed32(high_and_low + kFieldSize, big_endian);
}

}  // namespace

CaptureOpen PcapngReader::open(InputStream& in) {
  in_ = &in;
  state_ = CaptureRead::damaged;
  std::uint8_t head[kTypeAndLengthSize + kFieldSize];
  const std::size_t got = in.read(head, sizeof head);
  if (got < kFormatMagicSize) {
    return in.error() ? CaptureOpen::read_error : CaptureOpen::other_format;
  }
  if (format_of(head, got) != CaptureFormat::pcapng) return CaptureOpen::other_format;
  if (got < sizeof head) return in.error() ? CaptureOpen::read_error : CaptureOpen::damaged;
  // Four bytes that happen to be a CR LF LF CR start many a text file; the
  // byte-order magic is what makes the file pcapng.
  const std::uint8_t* magic = head + kTypeAndLengthSize;
  if (decode_fixed32_le(magic) != kByteOrderMagic && decode_fixed32_be(magic) != kByteOrderMagic) {
    return CaptureOpen::other_format;
  }
  state_ = CaptureRead::record;
  if (section(head + kFieldSize, magic)) return CaptureOpen::opened;
  return state_ == CaptureRead::read_error ? CaptureOpen::read_error : CaptureOpen::damaged;
}

CaptureRead PcapngReader::next(CaptureRecord& record, PacketBuffer& buffer) {
  while (state_ == CaptureRead::record) {
    std::uint8_t head[kTypeAndLengthSize];
    const std::size_t got = in_->read(head, sizeof head);
    if (got == 0 && !in_->error()) return state_ = CaptureRead::end;
    if (got < sizeof head) return state_ = short_read(*in_);
    const std::uint32_t type = decode_fixed32(head, big_endian_);
    if (type == kPcapngSectionType) {
      std::uint8_t magic[kFieldSize];
      if (in_->read(magic, sizeof magic) < sizeof magic) return state_ = short_read(*in_);
      section(head + kFieldSize, magic);
      continue;
    }
    if (!begin_block(decode_fixed32(head + kFieldSize, big_endian_))) break;
    switch (type) {
      case kEnhancedPacketType:
        if (enhanced_packet(record, buffer)) return CaptureRead::record;
        break;
      case kSimplePacketType:
        if (simple_packet(record, buffer)) return CaptureRead::record;
        break;
      case kObsoletePacketType:
        if (obsolete_packet(record, buffer)) return CaptureRead::record;
        break;
      case kInterfaceDescriptionType:
        interface_description();
        break;
      default:
        finish_block();
        break;
    }
  }
  return state_;
}

bool PcapngReader::section(const std::uint8_t* total_length, const std::uint8_t* byte_order_magic) {
  if (decode_fixed32_be(byte_order_magic) == kByteOrderMagic) {
    big_endian_ = true;
  } else if (decode_fixed32_le(byte_order_magic) == kByteOrderMagic) {
    big_endian_ = false;
  } else {
    return fail(CaptureRead::damaged);
  }
  interface_count_ = 0;
  if (!begin_block(decode_fixed32(total_length, big_endian_))) return false;
  // The magic was read with the block's head, but is the body's.
  if (block_left_ < kFieldSize) return fail(CaptureRead::damaged);
  block_left_ -= static_cast<std::uint32_t>(kFieldSize);
  std::uint8_t fields[kSectionFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  if (decode_fixed16(fields, big_endian_) != kMajorVersion) {
    return fail(CaptureRead::damaged);
  }
  return finish_block();
}

bool PcapngReader::begin_block(std::uint32_t total_length) {
  if (total_length < kBlockFrameSize || total_length % kLengthAlignment != 0) {
    return fail(CaptureRead::damaged);
  }
  block_length_ = total_length;
  block_left_ = total_length - kBlockFrameSize;
  return true;
}

bool PcapngReader::take(std::uint8_t* dst, std::size_t n) {
  if (n > block_left_) return fail(CaptureRead::damaged);
  block_left_ -= static_cast<std::uint32_t>(n);
  if (in_->read(dst, n) < n) return fail(short_read(*in_));
  return true;
}

bool PcapngReader::pass(std::uint64_t n) {
  if (n > block_left_) return fail(CaptureRead::damaged);
  block_left_ -= static_cast<std::uint32_t>(n);
  if (!skip_bytes(*in_, n)) return fail(short_read(*in_));
  return true;
}

bool PcapngReader::finish_block() {
  if (!pass(block_left_)) return false;
  std::uint8_t trailing[kFieldSize];
  if (in_->read(trailing, sizeof trailing) < sizeof trailing) return fail(short_read(*in_));
  if (decode_fixed32(trailing, big_endian_) != block_length_) return fail(CaptureRead::damaged);
  return true;
}

bool PcapngReader::interface_description() {
  std::uint8_t fields[kInterfaceFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  Interface described{decode_fixed16(fields, big_endian_),
                      decode_fixed32(fields + kFieldSize, big_endian_), kDefaultResolution};
  while (block_left_ >= kOptionHeaderSize) {
    std::uint8_t option[kOptionHeaderSize];
    if (!take(option, sizeof option)) return false;
    const std::uint16_t code = decode_fixed16(option, big_endian_);
    const std::uint16_t length = decode_fixed16(option + 2, big_endian_);
    if (code == kEndOfOptions) break;
    std::uint64_t rest = padded(length);
    if (code == kTimeResolutionOption) {
      // One byte by definition; libpcap refuses any other length too.
      if (length != 1) return fail(CaptureRead::damaged);
      if (!take(&described.resolution, 1)) return false;
      --rest;
    }
    if (!pass(rest)) return false;
  }
  if (interface_count_ == kPcapngMaxInterfaces) return fail(CaptureRead::damaged);
  if (!finish_block()) return false;
  interfaces_[interface_count_++] = described;
  return true;
}

bool PcapngReader::packet(std::uint32_t interface, std::uint64_t time, bool has_time,
                          std::uint32_t captured, std::uint32_t original, CaptureRecord& record,
                          PacketBuffer& buffer) {
  if (interface >= interface_count_) return fail(CaptureRead::damaged);
  if (padded(captured) > block_left_) return fail(CaptureRead::damaged);
  const Interface& from = interfaces_[interface];
  std::uint32_t limit = captured;
  if (from.snapshot_length != 0) limit = std::min(limit, from.snapshot_length);
  const auto keep = static_cast<std::uint32_t>(std::min<std::size_t>(limit, buffer.size()));
  if (!take(buffer.data(), keep) || !finish_block()) return false;
  record = CaptureRecord{};
  record.link_type = from.link_type;
  record.has_time =
      has_time && split_time(time, from.resolution, record.seconds, record.nanoseconds);
  record.captured = keep;
  record.original = original;
  record.interface = interface;
  record.cut = keep < captured;
  return true;
}

bool PcapngReader::enhanced_packet(CaptureRecord& record, PacketBuffer& buffer) {
  std::uint8_t fields[kEnhancedFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  return packet(decode_fixed32(fields, big_endian_), time_of(fields + 4, big_endian_), true,
                decode_fixed32(fields + 12, big_endian_), decode_fixed32(fields + 16, big_endian_),
                record, buffer);
}

bool PcapngReader::simple_packet(CaptureRecord& record, PacketBuffer& buffer) {
  std::uint8_t fields[kFieldSize];
  if (!take(fields, sizeof fields)) return false;
  // A Simple Packet Block belongs to the section's first interface and
  // holds as much of the packet as that interface's snapshot length allows.
  if (interface_count_ == 0) return fail(CaptureRead::damaged);
  const std::uint32_t original = decode_fixed32(fields, big_endian_);
  const std::uint32_t snapshot_length = interfaces_[0].snapshot_length;
  const std::uint32_t captured =
      snapshot_length == 0 ? original : std::min(original, snapshot_length);
  return packet(0, 0, false, captured, original, record, buffer);
}

bool PcapngReader::obsolete_packet(CaptureRecord& record, PacketBuffer& buffer) {
  std::uint8_t fields[kObsoleteFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  return packet(decode_fixed16(fields, big_endian_), time_of(fields + 4, big_endian_), true,
                decode_fixed32(fields + 12, big_endian_), decode_fixed32(fields + 16, big_endian_),
                record, buffer);
}

}  // namespace trovik

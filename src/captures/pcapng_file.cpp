// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "captures/pcapng_file.hpp"

#include <algorithm>
#include <limits>

namespace trovik {

namespace {

constexpr std::uint32_t kInterfaceDescriptionType = 1;
constexpr std::uint32_t kObsoletePacketType = 2;
constexpr std::uint32_t kSimplePacketType = 3;
constexpr std::uint32_t kEnhancedPacketType = 6;
constexpr std::uint32_t kNameResolutionType = 4;
constexpr std::uint32_t kDecryptionSecretsType = 10;
constexpr std::uint32_t kCustomType = 0x00000bad;
constexpr std::uint32_t kCustomNotCopiedType = 0x40000bad;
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
constexpr std::uint16_t kCommentOption = 1;
// Custom options: UTF-8 or binary, each copyable or not.
constexpr std::uint16_t kCustomOptions[] = {2988, 2989, 19372, 19373};
// Section Header Block: shb_hardware, shb_os, shb_userappl.
constexpr std::uint16_t kMachineFirstOption = 2;
constexpr std::uint16_t kMachineLastOption = 4;
// Interface Description Block.
constexpr std::uint16_t kNameOption = 2;
constexpr std::uint16_t kDescriptionOption = 3;
constexpr std::uint16_t kAddressFirstOption = 4;  // if_IPv4addr, if_IPv6addr, if_MACaddr,
constexpr std::uint16_t kAddressLastOption = 7;   // if_EUIaddr
constexpr std::uint16_t kTimeResolutionOption = 9;
constexpr std::uint16_t kFilterOption = 11;
constexpr std::uint16_t kOsOption = 12;
constexpr std::uint16_t kFcsLengthOption = 13;
constexpr std::uint16_t kTimeOffsetOption = 14;
constexpr std::uint16_t kHardwareOption = 15;
// Enhanced Packet Block's epb_flags, the obsolete Packet Block's pack_flags.
constexpr std::uint16_t kFlagsOption = 2;
constexpr std::uint16_t kFlagsSize = 4;
constexpr std::uint16_t kTimeOffsetSize = 8;
// Microseconds, where an interface gives no if_tsresol.
constexpr std::uint8_t kDefaultResolution = 6;

std::uint64_t padded(std::uint64_t n) {
  return (n + kLengthAlignment - 1) / kLengthAlignment * kLengthAlignment;
}

bool is_custom(std::uint16_t code) {
  for (const std::uint16_t custom : kCustomOptions) {
    if (code == custom) return true;
  }
  return false;
}

// What a copy leaves out of a block that is not a section's, an
// interface's or a packet's.
LeftOut left_out_block(std::uint32_t type) {
  switch (type) {
    case kNameResolutionType:
      return LeftOut::name_resolution;
    case kDecryptionSecretsType:
      return LeftOut::decryption_secrets;
    case kCustomType:
    case kCustomNotCopiedType:
      return LeftOut::custom_block;
    default:
      return LeftOut::other_block;
  }
}

// What a copy leaves out of an interface's option other than those it keeps.
LeftOut left_out_interface_option(std::uint16_t code) {
  if (code == kNameOption || code == kDescriptionOption) return LeftOut::interface_name;
  if (code >= kAddressFirstOption && code <= kAddressLastOption) {
    return LeftOut::interface_address;
  }
  if (code == kFilterOption) return LeftOut::capture_filter;
  if (code == kOsOption || code == kHardwareOption) return LeftOut::machine;
  return LeftOut::other_option;
}

std::int64_t decode_signed64(const std::uint8_t* src, bool big_endian) {
  const std::uint64_t first = decode_fixed32(src, big_endian);
  const std::uint64_t second = decode_fixed32(src + kFieldSize, big_endian);
  const std::uint64_t value = big_endian ? first << 32 | second : second << 32 | first;
  return static_cast<std::int64_t>(value);
}

// `seconds` moved by `offset`; false where the sum leaves an int64_t.
bool add_offset(std::int64_t& seconds, std::int64_t offset) {
  if (offset > 0 && seconds > std::numeric_limits<std::int64_t>::max() - offset) return false;
  if (offset < 0 && seconds < std::numeric_limits<std::int64_t>::min() - offset) return false;
  seconds += offset;
  return true;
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
  if (decode_fixed32_le(magic) != kPcapngByteOrderMagic && decode_fixed32_be(magic) != kPcapngByteOrderMagic) {
    return CaptureOpen::other_format;
  }
  state_ = CaptureRead::record;
  if (read_section(head + kFieldSize, magic)) return CaptureOpen::opened;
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
      read_section(head + kFieldSize, magic);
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
        tell(left_out_block(type));
        finish_block();
        break;
    }
  }
  return state_;
}

bool PcapngReader::read_section(const std::uint8_t* total_length, const std::uint8_t* byte_order_magic) {
  if (decode_fixed32_be(byte_order_magic) == kPcapngByteOrderMagic) {
    big_endian_ = true;
  } else if (decode_fixed32_le(byte_order_magic) == kPcapngByteOrderMagic) {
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
  section_ = PcapngSection{};
  section_.big_endian = big_endian_;
  section_.version_major = decode_fixed16(fields, big_endian_);
  section_.version_minor = decode_fixed16(fields + 2, big_endian_);
  if (section_.version_major != kMajorVersion) return fail(CaptureRead::damaged);
  if (!options(OptionsOf::section, nullptr, nullptr) || !finish_block()) return false;
  if (structure_ != nullptr) structure_->pcapng_section(section_);
  return true;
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

bool PcapngReader::option_value(std::uint16_t length, std::uint16_t expected,
                                std::uint8_t* value) {
  // Each kept option has one size by definition; libpcap refuses an
  // if_tsresol of any other too, and a value of another size cannot be
  // copied as what it claims to be.
  if (length != expected) return fail(CaptureRead::damaged);
  return take(value, expected) && pass(padded(length) - length);
}

bool PcapngReader::options(OptionsOf of, PcapngInterface* interface, CaptureRecord* record) {
  while (block_left_ >= kOptionHeaderSize) {
    std::uint8_t option[kOptionHeaderSize];
    if (!take(option, sizeof option)) return false;
    const std::uint16_t code = decode_fixed16(option, big_endian_);
    const std::uint16_t length = decode_fixed16(option + 2, big_endian_);
    if (code == kEndOfOptions) break;
    std::uint8_t value[kTimeOffsetSize];
    if (of == OptionsOf::interface && code == kTimeResolutionOption) {
      if (!option_value(length, 1, value)) return false;
      interface->has_resolution = true;
      interface->resolution = value[0];
    } else if (of == OptionsOf::interface && code == kFcsLengthOption) {
      if (!option_value(length, 1, value)) return false;
      interface->has_fcs_length = true;
      interface->fcs_length = value[0];
    } else if (of == OptionsOf::interface && code == kTimeOffsetOption) {
      if (!option_value(length, kTimeOffsetSize, value)) return false;
      interface->has_offset = true;
      interface->offset = decode_signed64(value, big_endian_);
    } else if (of == OptionsOf::packet && code == kFlagsOption) {
      if (!option_value(length, kFlagsSize, value)) return false;
      record->has_flags = true;
      record->flags = decode_fixed32(value, big_endian_);
    } else {
      if (code == kCommentOption) {
        tell(LeftOut::comment);
      } else if (is_custom(code)) {
        tell(LeftOut::custom_option);
      } else if (of == OptionsOf::section) {
        tell(code >= kMachineFirstOption && code <= kMachineLastOption ? LeftOut::machine
                                                                       : LeftOut::other_option);
      } else if (of == OptionsOf::interface) {
        tell(left_out_interface_option(code));
      } else {
        tell(LeftOut::other_option);
      }
      if (!pass(padded(length))) return false;
    }
  }
  return true;
}

bool PcapngReader::interface_description() {
  std::uint8_t fields[kInterfaceFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  PcapngInterface described;
  described.index = static_cast<std::uint32_t>(interface_count_);
  described.link_type = decode_fixed16(fields, big_endian_);
  described.snapshot_length = decode_fixed32(fields + kFieldSize, big_endian_);
  if (!options(OptionsOf::interface, &described, nullptr)) return false;
  if (interface_count_ == kPcapngMaxInterfaces) return fail(CaptureRead::damaged);
  if (!finish_block()) return false;
  interfaces_[interface_count_++] = described;
  if (structure_ != nullptr) structure_->pcapng_interface(described);
  return true;
}

bool PcapngReader::packet(std::uint32_t interface, const std::uint8_t* time,
                          std::uint32_t captured, std::uint32_t original, CaptureRecord& record,
                          PacketBuffer& buffer) {
  if (interface >= interface_count_) return fail(CaptureRead::damaged);
  if (padded(captured) > block_left_) return fail(CaptureRead::damaged);
  const PcapngInterface& from = interfaces_[interface];
  std::uint32_t limit = captured;
  if (from.snapshot_length != 0) limit = std::min(limit, from.snapshot_length);
  const auto keep = static_cast<std::uint32_t>(std::min<std::size_t>(limit, buffer.size()));
  record = CaptureRecord{};
  if (!take(buffer.data(), keep) || !pass(padded(captured) - keep)) return false;
  // A Simple Packet Block has no options: what follows its packet is padding.
  if (time != nullptr && !options(OptionsOf::packet, nullptr, &record)) return false;
  if (!finish_block()) return false;
  record.link_type = from.link_type;
  if (time != nullptr) {
    record.time_high = decode_fixed32(time, big_endian_);
    record.time_low = decode_fixed32(time + kFieldSize, big_endian_);
    const std::uint64_t units = std::uint64_t{record.time_high} << 32 | record.time_low;
    record.has_time =
        split_time(units, from.has_resolution ? from.resolution : kDefaultResolution,
                   record.seconds, record.nanoseconds) &&
        add_offset(record.seconds, from.offset);
  }
  record.captured = keep;
  record.original = original;
  record.interface = interface;
  record.cut = keep < captured;
  return true;
}

bool PcapngReader::enhanced_packet(CaptureRecord& record, PacketBuffer& buffer) {
  std::uint8_t fields[kEnhancedFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  return packet(decode_fixed32(fields, big_endian_), fields + 4,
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
  return packet(0, nullptr, captured, original, record, buffer);
}

bool PcapngReader::obsolete_packet(CaptureRecord& record, PacketBuffer& buffer) {
  std::uint8_t fields[kObsoleteFieldsSize];
  if (!take(fields, sizeof fields)) return false;
  return packet(decode_fixed16(fields, big_endian_), fields + 4,
                decode_fixed32(fields + 12, big_endian_), decode_fixed32(fields + 16, big_endian_),
                record, buffer);
}

}  // namespace trovik

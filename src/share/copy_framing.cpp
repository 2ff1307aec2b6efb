// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/copy_framing.hpp"

#include <cstring>

#include "captures/capture_file.hpp"

namespace trovik {

namespace {

constexpr std::uint32_t kInterfaceType = 1;
constexpr std::uint32_t kEnhancedPacketType = 6;
constexpr std::uint32_t kUnknownLength = 0xffffffff;
constexpr std::uint16_t kEndOfOptions = 0;
constexpr std::uint16_t kTimeResolutionOption = 9;
constexpr std::uint16_t kFcsLengthOption = 13;
constexpr std::uint16_t kTimeOffsetOption = 14;
constexpr std::uint16_t kFlagsOption = 2;
constexpr std::size_t kFieldSize = 4;
constexpr std::size_t kOptionHeaderSize = 4;
constexpr std::size_t kInterfaceHeadSize = 16;
constexpr std::size_t kAlignment = 4;

void put16(std::uint8_t* dst, std::uint16_t value, bool big_endian) {
  dst[big_endian ? 0 : 1] = static_cast<std::uint8_t>(value >> 8);
  dst[big_endian ? 1 : 0] = static_cast<std::uint8_t>(value);
}

void put32(std::uint8_t* dst, std::uint32_t value, bool big_endian) {
  put16(dst + (big_endian ? 0 : 2), static_cast<std::uint16_t>(value >> 16), big_endian);
  put16(dst + (big_endian ? 2 : 0), static_cast<std::uint16_t>(value), big_endian);
}

void put64(std::uint8_t* dst, std::uint64_t value, bool big_endian) {
  put32(dst + (big_endian ? 0 : 4), static_cast<std::uint32_t>(value >> 32), big_endian);
  put32(dst + (big_endian ? 4 : 0), static_cast<std::uint32_t>(value), big_endian);
}

// An option of `size` value bytes, its padding zeros; returns where it ends.
std::size_t put_option_head(std::uint8_t* dst, std::size_t at, std::uint16_t code,
                            std::uint16_t size, bool big_endian) {
  put16(dst + at, code, big_endian);
  put16(dst + at + 2, size, big_endian);
  const std::size_t padded = (size + kAlignment - 1) / kAlignment * kAlignment;
  std::memset(dst + at + kOptionHeaderSize, 0, padded);
  return at + kOptionHeaderSize;
}

std::size_t padding_of(std::uint32_t size) { return (kAlignment - size % kAlignment) % kAlignment; }

}  // namespace

void put_pcap_header(std::uint8_t* dst, const PcapHeader& header) {
  const bool big = header.big_endian;
  put32(dst, header.nanosecond_times ? kPcapMagicNanoseconds : kPcapMagicMicroseconds, big);
  put16(dst + 4, header.version_major, big);
  put16(dst + 6, header.version_minor, big);
  put32(dst + 8, header.time_zone, big);
  put32(dst + 12, header.accuracy, big);
  put32(dst + 16, header.snapshot_length, big);
  put32(dst + 20, header.link_type_field, big);
}

void put_pcap_record_header(std::uint8_t* dst, bool big_endian, std::uint32_t time_high,
                            std::uint32_t time_low, std::uint32_t captured,
                            std::uint32_t original) {
  put32(dst, time_high, big_endian);
  put32(dst + 4, time_low, big_endian);
  put32(dst + 8, captured, big_endian);
  put32(dst + 12, original, big_endian);
}

std::size_t put_pcapng_section(std::uint8_t* dst, const PcapngSection& section) {
  const bool big = section.big_endian;
  const auto size = static_cast<std::uint32_t>(kPcapngSectionSize);
  put32(dst, kPcapngSectionType, big);
  put32(dst + 4, size, big);
  put32(dst + 8, kPcapngByteOrderMagic, big);
  put16(dst + 12, section.version_major, big);
  put16(dst + 14, section.version_minor, big);
  put32(dst + 16, kUnknownLength, big);
  put32(dst + 20, kUnknownLength, big);
  put32(dst + 24, size, big);
  return kPcapngSectionSize;
}

std::size_t put_pcapng_interface(std::uint8_t* dst, bool big_endian,
                                 const PcapngInterface& interface) {
  put32(dst, kInterfaceType, big_endian);
  put16(dst + 8, interface.link_type, big_endian);
  put16(dst + 10, 0, big_endian);
  put32(dst + 12, interface.snapshot_length, big_endian);
  std::size_t at = kInterfaceHeadSize;
  if (interface.has_resolution) {
    at = put_option_head(dst, at, kTimeResolutionOption, 1, big_endian);
    dst[at] = interface.resolution;
    at += kFieldSize;
  }
  if (interface.has_fcs_length) {
    at = put_option_head(dst, at, kFcsLengthOption, 1, big_endian);
    dst[at] = interface.fcs_length;
    at += kFieldSize;
  }
  if (interface.has_offset) {
    at = put_option_head(dst, at, kTimeOffsetOption, 8, big_endian);
    put64(dst + at, static_cast<std::uint64_t>(interface.offset), big_endian);
    at += 8;
  }
  if (at > kInterfaceHeadSize) at = put_option_head(dst, at, kEndOfOptions, 0, big_endian);
  const auto size = static_cast<std::uint32_t>(at + kFieldSize);
  put32(dst + 4, size, big_endian);
  put32(dst + at, size, big_endian);
  return size;
}

namespace {

std::uint32_t enhanced_packet_size(const EnhancedPacket& packet) {
  const std::size_t options = packet.has_flags ? 2 * kOptionHeaderSize + kFieldSize : 0;
  return static_cast<std::uint32_t>(kEnhancedPacketHeadSize + packet.captured +
                                    padding_of(packet.captured) + options + kFieldSize);
}

}  // namespace

void put_enhanced_packet_head(std::uint8_t* dst, bool big_endian, const EnhancedPacket& packet) {
  put32(dst, kEnhancedPacketType, big_endian);
  put32(dst + 4, enhanced_packet_size(packet), big_endian);
  put32(dst + 8, packet.interface, big_endian);
  put32(dst + 12, packet.time_high, big_endian);
  put32(dst + 16, packet.time_low, big_endian);
  put32(dst + 20, packet.captured, big_endian);
  put32(dst + 24, packet.original, big_endian);
}

std::size_t put_enhanced_packet_tail(std::uint8_t* dst, bool big_endian,
                                     const EnhancedPacket& packet) {
  std::size_t at = padding_of(packet.captured);
  std::memset(dst, 0, at);
  if (packet.has_flags) {
    at = put_option_head(dst, at, kFlagsOption, kFieldSize, big_endian);
    put32(dst + at, packet.flags, big_endian);
    at = put_option_head(dst, at + kFieldSize, kEndOfOptions, 0, big_endian);
  }
  put32(dst + at, enhanced_packet_size(packet), big_endian);
  return at + kFieldSize;
}

}  // namespace trovik

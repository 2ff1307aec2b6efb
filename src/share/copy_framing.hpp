// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The frames of a copy to send in its input's own format: a pcap file's
// header and record headers, and a pcapng file's sections, interfaces and
// Enhanced Packet Blocks, each in the byte order the input was written in.
// A copy keeps of the input what a reader needs to read its packets at
// their times (link type, snapshot length, time resolution and offset,
// frame check sequence length, the raw time words and the direction flags)
// and nothing else of its blocks. Each function puts its bytes at `dst`,
// field by field; what is written is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/capture_structure.hpp"

namespace trovik {

constexpr std::size_t kPcapHeaderSize = 24;
constexpr std::size_t kPcapRecordFrameSize = 16;
// Section Header Block: type, length, byte-order magic, version, section
// length, length again; no options.
constexpr std::size_t kPcapngSectionSize = 28;
// Interface Description Block: its fields and, at most, if_tsresol,
// if_fcslen (4 + 4 each), if_tsoffset (4 + 8), opt_endofopt and the
// trailing length.
constexpr std::size_t kPcapngInterfaceMaxSize = 16 + 8 + 8 + 12 + 4 + 4;
// Enhanced Packet Block before its packet: type, length, interface, time
// high and low, captured and original length.
constexpr std::size_t kEnhancedPacketHeadSize = 28;
// After its packet, at most: three bytes of padding, epb_flags (4 + 4),
// opt_endofopt and the trailing length.
constexpr std::size_t kEnhancedPacketTailMaxSize = 3 + 8 + 4 + 4;

void put_pcap_header(std::uint8_t* dst, const PcapHeader& header);

void put_pcap_record_header(std::uint8_t* dst, bool big_endian, std::uint32_t time_high,
                            std::uint32_t time_low, std::uint32_t captured,
                            std::uint32_t original);

// Returns kPcapngSectionSize: a section of unknown length (-1), as a copy
// cut as it is written cannot know it.
std::size_t put_pcapng_section(std::uint8_t* dst, const PcapngSection& section);

// Returns the block's size.
std::size_t put_pcapng_interface(std::uint8_t* dst, bool big_endian,
                                 const PcapngInterface& interface);

// An Enhanced Packet Block of `captured` bytes: its head, and its tail
// behind the packet, whose size it returns.
struct EnhancedPacket {
  std::uint32_t interface = 0;
  std::uint32_t time_high = 0;
  std::uint32_t time_low = 0;
  std::uint32_t captured = 0;
  std::uint32_t original = 0;
  bool has_flags = false;
  std::uint32_t flags = 0;
};
void put_enhanced_packet_head(std::uint8_t* dst, bool big_endian, const EnhancedPacket& packet);
std::size_t put_enhanced_packet_tail(std::uint8_t* dst, bool big_endian,
                                     const EnhancedPacket& packet);

}  // namespace trovik

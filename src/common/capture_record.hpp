// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A packet as a capture holds it, whichever file it came from: a dump's
// record, or a pcap or pcapng file's. What reads records (the report, the
// copy to send) reads this and the packet's bytes, and nothing of the file
// they came from but the structure events of record_consumer.hpp.
#pragma once

#include <cstdint>

namespace trovik {

// Link types, as pcap and pcapng files name them (tcpdump.org's
// LINKTYPE_ values). A dump's records are Ethernet frames.
constexpr std::uint32_t kLinkTypeEthernet = 1;
constexpr std::uint32_t kLinkTypePpp = 9;
constexpr std::uint32_t kLinkTypePppHdlc = 50;
constexpr std::uint32_t kLinkTypePppEther = 51;
constexpr std::uint32_t kLinkTypeRaw = 101;
constexpr std::uint32_t kLinkTypeLinuxSll = 113;
constexpr std::uint32_t kLinkTypePppPppd = 166;
constexpr std::uint32_t kLinkTypePppWithDirection = 204;
constexpr std::uint32_t kLinkTypeIpv4 = 228;
constexpr std::uint32_t kLinkTypeIpv6 = 229;
constexpr std::uint32_t kLinkTypeLinuxSll2 = 276;

// Whether the report and the copy can read records of `link_type`: those
// above. A record of any other is counted, and the copy keeps only its
// lengths, as nothing tells which of its bytes are the user's.
inline bool readable_link_type(std::uint32_t link_type) {
  switch (link_type) {
    case kLinkTypeEthernet:
    case kLinkTypePpp:
    case kLinkTypePppHdlc:
    case kLinkTypePppEther:
    case kLinkTypeRaw:
    case kLinkTypeLinuxSll:
    case kLinkTypePppPppd:
    case kLinkTypePppWithDirection:
    case kLinkTypeIpv4:
    case kLinkTypeIpv6:
    case kLinkTypeLinuxSll2:
      return true;
    default:
      return false;
  }
}

struct CaptureRecord {
  // The link type of the interface the packet came from.
  std::uint32_t link_type = kLinkTypeEthernet;
  // False where the capture holds no time for the packet (a dump, a pcapng
  // Simple Packet Block) or one beyond what seconds can hold.
  bool has_time = false;
  // Since 1970-01-01 00:00 UTC; nanoseconds below 1,000,000,000.
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  // The packet's bytes the capture holds.
  std::uint32_t captured = 0;
  // The packet's length on the wire, as the capture states it; a dump's
  // records are whole, `captured` long.
  std::uint32_t original = 0;
  // The pcapng interface within its section; 0 in a pcap file and a dump.
  std::uint32_t interface = 0;
  // The time exactly as the file's record holds it, for a copy in the same
  // format: a pcap record's seconds and fraction, or a pcapng packet
  // block's high and low 32 bits, in the file's units.
  std::uint32_t time_high = 0;
  std::uint32_t time_low = 0;
  // A pcapng Enhanced Packet Block's epb_flags, where it has them: the
  // direction (bits 0-1: 1 inbound, 2 outbound) among them.
  bool has_flags = false;
  std::uint32_t flags = 0;
  // The file holds more of the packet than `captured`: more than the
  // interface's snapshot length or the packet buffer. The rest was passed
  // over, and the next record follows as usual.
  bool cut = false;
};

// A dump's record of `length` bytes: an Ethernet frame, whole, of no time.
inline CaptureRecord dump_record(std::uint32_t length) {
  CaptureRecord record;
  record.captured = length;
  record.original = length;
  return record;
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A record taken apart by its link type into what the report and the copy
// read: the PPPoE or PPP packet it carries, the link-layer addresses it
// holds, and whether the capturing host sent it, as far as the link tells.
// Every part is a Span into the record's own bytes, and nothing is read
// past the record: each header's length is checked against what is there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/capture_record.hpp"
#include "share/ppp_frame.hpp"

namespace trovik {

// The VLAN tags an Ethernet frame may carry before PPPoE: a customer tag
// behind a service tag (802.1ad) at most, as providers tag their lines.
constexpr std::size_t kMaxVlanTags = 2;
constexpr std::uint16_t kEtherTypeVlan = 0x8100;
constexpr std::uint16_t kEtherTypeServiceVlan = 0x88a8;
constexpr std::uint16_t kEtherTypeOldServiceVlan = 0x9100;
constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeIpv6 = 0x86dd;

// Which way a record went, seen from the host that captured it.
enum class Direction { unknown, sent, received };

struct LinkFrame {
  // What the link carries: PPPoE discovery, a PPP packet (in a PPPoE
  // session, or the link's own, of no session id), or neither. A raw IP
  // link's datagram, or an IP datagram a cooked capture holds, is a PPP
  // packet of protocol IPv4 or IPv6: the session's own traffic.
  PppoeFrame packet;
  // The sender's link-layer address (Ethernet's source, a cooked capture's
  // address field as far as its length says) and the receiver's
  // (Ethernet's destination); size 0 where the link holds none.
  Span source;
  Span destination;
  // The link's own address field, whatever its length: what the copy
  // replaces or zeroes. A cooked capture's is 8 bytes.
  Span address_field;
  Direction direction = Direction::unknown;
  // Ethernet: the destination and source addresses at 0 and 6.
  bool ethernet = false;
  // The end of the last link-layer address in the record: the copy changes
  // nothing before it but addresses, and nothing after it but the packet's.
  std::size_t addresses_end = 0;
};

// `bytes` holds the record's `record.captured` bytes. A record of a link
// type the report does not read is neither PPPoE nor PPP and holds no
// address.
LinkFrame parse_link_frame(const CaptureRecord& record, const std::uint8_t* bytes);

}  // namespace trovik

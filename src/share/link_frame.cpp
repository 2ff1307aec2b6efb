// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/link_frame.hpp"

#include "common/coding.hpp"

namespace trovik {

namespace {

// An 802.1Q or 802.1ad tag: its EtherType (the TPID) and the tag's control
// information, before the EtherType of what it carries.
constexpr std::size_t kVlanTagSize = 4;
constexpr std::size_t kEtherTypeSize = 2;

// LINKTYPE_LINUX_SLL (tcpdump.org): packet type, ARPHRD_ type, address
// length, an 8-byte address field, protocol type, each field big-endian.
constexpr std::size_t kSllPacketTypeOffset = 0;
constexpr std::size_t kSllAddressLengthOffset = 4;
constexpr std::size_t kSllAddressOffset = 6;
constexpr std::size_t kSllProtocolOffset = 14;
constexpr std::size_t kSllHeaderSize = 16;
// LINKTYPE_LINUX_SLL2: protocol type, 2 reserved bytes, interface index,
// ARPHRD_ type, then a one-byte packet type and address length, and the
// same 8-byte address field.
constexpr std::size_t kSll2ProtocolOffset = 0;
constexpr std::size_t kSll2PacketTypeOffset = 10;
constexpr std::size_t kSll2AddressLengthOffset = 11;
constexpr std::size_t kSll2AddressOffset = 12;
constexpr std::size_t kSll2HeaderSize = 20;
// The field holds the first 8 bytes of a longer address, padding after a
// shorter one.
constexpr std::size_t kSllAddressFieldSize = 8;
// The packet types: to this host, broadcast, multicast (all sent by
// another), to another host by another, and sent by this host.
constexpr std::uint16_t kSllToUs = 0;
constexpr std::uint16_t kSllMulticast = 2;
constexpr std::uint16_t kSllOutgoing = 4;

// PPP in HDLC-like framing (RFC 1662, 3.1): the all-stations address and
// the unnumbered-information control byte, before the protocol field.
constexpr std::uint8_t kHdlcAddress = 0xff;
constexpr std::uint8_t kHdlcControl = 0x03;
// Cisco HDLC (RFC 1547, 4.3.1), which LINKTYPE_PPP_HDLC also carries: a
// unicast or multicast address, a zero control byte, an EtherType.
constexpr std::uint8_t kCiscoUnicast = 0x0f;
constexpr std::uint8_t kCiscoMulticast = 0x8f;
constexpr std::size_t kCiscoEtherTypeOffset = 2;
constexpr std::size_t kCiscoHeaderSize = 4;
// LINKTYPE_PPP_PPPD and LINKTYPE_PPP_WITH_DIR begin with a direction byte:
// 0 received by the capturing host, else sent by it (PPPD: 1).
constexpr std::uint8_t kDirectionReceived = 0;
constexpr std::uint8_t kDirectionSentByPppd = 1;
// pcapng's epb_flags: the direction in bits 0-1.
constexpr std::uint32_t kFlagsDirectionMask = 0x3;
constexpr std::uint32_t kFlagsInbound = 1;
constexpr std::uint32_t kFlagsOutbound = 2;
// An IP datagram's version, in its first byte's high nibble.
constexpr unsigned kIpVersionShift = 4;
constexpr std::uint8_t kIpv4Version = 4;
constexpr std::uint8_t kIpv6Version = 6;

bool is_vlan(std::uint16_t ether_type) {
  return ether_type == kEtherTypeVlan || ether_type == kEtherTypeServiceVlan ||
         ether_type == kEtherTypeOldServiceVlan;
}

// An IP datagram the session carries, taken as a PPP packet of its
// protocol.
PppoeFrame ip_packet(std::uint16_t protocol, Span datagram) {
  PppoeFrame parsed;
  parsed.kind = FrameKind::session;
  parsed.has_session_id = false;
  parsed.protocol = protocol;
  parsed.payload = datagram;
  parsed.information = datagram;
  return parsed;
}

// What a link carries under `ether_type` from `at` on: PPPoE, or an IP
// datagram of the session.
PppoeFrame carried(const std::uint8_t* bytes, std::size_t length, std::size_t at,
                   std::uint16_t ether_type) {
  if (ether_type == kEtherTypeIpv4 || ether_type == kEtherTypeIpv6) {
    if (length <= at) return PppoeFrame{};
    return ip_packet(ether_type == kEtherTypeIpv4 ? kProtocolIpv4 : kProtocolIpv6,
                     Span{at, length - at});
  }
  return parse_pppoe_at(bytes, length, at, ether_type);
}

// A raw IP link's datagram, told by its version where the link carries
// both.
PppoeFrame raw_ip(const std::uint8_t* bytes, std::size_t length, std::uint32_t link_type) {
  if (length == 0) return PppoeFrame{};
  const Span datagram{0, length};
  if (link_type == kLinkTypeIpv4) return ip_packet(kProtocolIpv4, datagram);
  if (link_type == kLinkTypeIpv6) return ip_packet(kProtocolIpv6, datagram);
  const auto version = static_cast<std::uint8_t>(bytes[0] >> kIpVersionShift);
  if (version == kIpv4Version) return ip_packet(kProtocolIpv4, datagram);
  if (version == kIpv6Version) return ip_packet(kProtocolIpv6, datagram);
  return PppoeFrame{};
}

// A PPP packet from `at` on, behind the HDLC-like address and control
// bytes where they are there.
PppoeFrame ppp_from(const std::uint8_t* bytes, std::size_t length, std::size_t at) {
  if (length <= at) return PppoeFrame{};
  if (length - at >= 2 && bytes[at] == kHdlcAddress && bytes[at + 1] == kHdlcControl) at += 2;
  return parse_ppp_packet(bytes, Span{at, length - at});
}

void ethernet(const std::uint8_t* bytes, std::size_t length, LinkFrame& link) {
  link.ethernet = true;
  link.addresses_end = kEtherTypeOffset;
  link.address_field = Span{0, kEtherTypeOffset < length ? kEtherTypeOffset : length};
  if (length < kEtherTypeOffset + kEtherTypeSize) return;
  link.destination = Span{0, kMacSize};
  link.source = Span{kEthernetSourceOffset, kMacSize};
  std::size_t type_at = kEtherTypeOffset;
  std::uint16_t ether_type = decode_fixed16_be(bytes + type_at);
  for (std::size_t tags = 0; tags < kMaxVlanTags && is_vlan(ether_type); ++tags) {
    if (length - type_at < kVlanTagSize + kEtherTypeSize) return;
    type_at += kVlanTagSize;
    ether_type = decode_fixed16_be(bytes + type_at);
  }
  // PPPoE only: IP on the Ethernet is the home network's, not the line's.
  link.packet = parse_pppoe_at(bytes, length, type_at + kEtherTypeSize, ether_type);
}

Direction of_packet_type(std::uint16_t type) {
  if (type == kSllOutgoing) return Direction::sent;
  if (type <= kSllMulticast) return Direction::received;
  return Direction::unknown;
}

// SLL and SLL2: the address field as far as the record holds it, and the
// sender's address in it as far as its length says.
void cooked_address(std::size_t length, std::size_t field, std::size_t address_length,
                    LinkFrame& link) {
  link.addresses_end = field + kSllAddressFieldSize;
  if (length <= field) return;
  const std::size_t held =
      length - field < kSllAddressFieldSize ? length - field : kSllAddressFieldSize;
  link.address_field = Span{field, held};
  link.source = Span{field, address_length < held ? address_length : held};
}

void linux_sll(const std::uint8_t* bytes, std::size_t length, LinkFrame& link) {
  if (length < kSllAddressOffset) return;
  link.direction = of_packet_type(decode_fixed16_be(bytes + kSllPacketTypeOffset));
  cooked_address(length, kSllAddressOffset, decode_fixed16_be(bytes + kSllAddressLengthOffset),
                 link);
  if (length < kSllHeaderSize) return;
  link.packet =
      carried(bytes, length, kSllHeaderSize, decode_fixed16_be(bytes + kSllProtocolOffset));
}

void linux_sll2(const std::uint8_t* bytes, std::size_t length, LinkFrame& link) {
  if (length < kSll2AddressOffset) return;
  link.direction = of_packet_type(bytes[kSll2PacketTypeOffset]);
  cooked_address(length, kSll2AddressOffset, bytes[kSll2AddressLengthOffset], link);
  if (length < kSll2HeaderSize) return;
  link.packet =
      carried(bytes, length, kSll2HeaderSize, decode_fixed16_be(bytes + kSll2ProtocolOffset));
}

void ppp_hdlc(const std::uint8_t* bytes, std::size_t length, LinkFrame& link) {
  if (length < 2) return;
  if (bytes[0] == kHdlcAddress) {
    link.packet = ppp_from(bytes, length, 0);
    return;
  }
  if ((bytes[0] == kCiscoUnicast || bytes[0] == kCiscoMulticast) && length >= kCiscoHeaderSize) {
    const std::uint16_t ether_type = decode_fixed16_be(bytes + kCiscoEtherTypeOffset);
    if (ether_type == kEtherTypeIpv4 || ether_type == kEtherTypeIpv6) {
      link.packet = carried(bytes, length, kCiscoHeaderSize, ether_type);
    }
  }
}

// PPPoE without its Ethernet header: the code tells discovery (never 0)
// from session (always 0, RFC 2516, 6).
void ppp_ether(const std::uint8_t* bytes, std::size_t length, LinkFrame& link) {
  if (length < kPppoeHeaderSize) return;
  const std::uint8_t code = bytes[1];
  link.packet =
      parse_pppoe_at(bytes, length, 0, code == 0 ? kEtherTypeSession : kEtherTypeDiscovery);
}

void ppp_with_direction(const std::uint8_t* bytes, std::size_t length, bool pppd, LinkFrame& link) {
  if (length == 0) return;
  const std::uint8_t direction = bytes[0];
  if (direction == kDirectionReceived) {
    link.direction = Direction::received;
  } else if (!pppd || direction == kDirectionSentByPppd) {
    link.direction = Direction::sent;
  }
  // pppd's header is HDLC-like, its control byte after the direction.
  if (pppd && length >= 2 && bytes[1] == kHdlcControl) {
    link.packet = length > 2 ? parse_ppp_packet(bytes, Span{2, length - 2}) : PppoeFrame{};
    return;
  }
  link.packet = ppp_from(bytes, length, 1);
}

}  // namespace

LinkFrame parse_link_frame(const CaptureRecord& record, const std::uint8_t* bytes) {
  LinkFrame link;
  const std::size_t length = record.captured;
  switch (record.link_type) {
    case kLinkTypeEthernet:
      ethernet(bytes, length, link);
      break;
    case kLinkTypeLinuxSll:
      linux_sll(bytes, length, link);
      break;
    case kLinkTypeLinuxSll2:
      linux_sll2(bytes, length, link);
      break;
    case kLinkTypePpp:
      link.packet = ppp_from(bytes, length, 0);
      break;
    case kLinkTypePppHdlc:
      ppp_hdlc(bytes, length, link);
      break;
    case kLinkTypePppEther:
      ppp_ether(bytes, length, link);
      break;
    case kLinkTypePppPppd:
      ppp_with_direction(bytes, length, true, link);
      break;
    case kLinkTypePppWithDirection:
      ppp_with_direction(bytes, length, false, link);
      break;
    case kLinkTypeRaw:
    case kLinkTypeIpv4:
    case kLinkTypeIpv6:
      link.packet = raw_ip(bytes, length, record.link_type);
      break;
    default:
      return link;
  }
  if (link.direction == Direction::unknown && record.has_flags) {
    const std::uint32_t direction = record.flags & kFlagsDirectionMask;
    if (direction == kFlagsInbound) link.direction = Direction::received;
    if (direction == kFlagsOutbound) link.direction = Direction::sent;
  }
  return link;
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Where the parts of a PPPoE frame lie, field by field, for what reads the
// records trovik writes. Ethernet with PPPoE discovery and session (RFC
// 2516), PPP (RFC 1661) and its control protocols, and the start of the IP
// datagram a session carries. Nothing here reads past the record it is
// given: every length the frame states is checked against what is there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trovik {

constexpr std::size_t kMacSize = 6;
constexpr std::size_t kEthernetSourceOffset = 6;
constexpr std::size_t kEtherTypeOffset = 12;
constexpr std::size_t kPppoeHeaderOffset = 14;
constexpr std::size_t kPppoeCodeOffset = 15;
constexpr std::size_t kPppoeSessionOffset = 16;
constexpr std::size_t kPppoePayloadOffset = 20;
// The PPPoE header itself: version and type, code, session, length.
constexpr std::size_t kPppoeHeaderSize = 6;

constexpr std::uint16_t kEtherTypeDiscovery = 0x8863;
constexpr std::uint16_t kEtherTypeSession = 0x8864;
constexpr std::uint8_t kPppoeVersionTypeByte = 0x11;

// PPPoE discovery codes.
constexpr std::uint8_t kPadi = 0x09;
constexpr std::uint8_t kPado = 0x07;
constexpr std::uint8_t kPadr = 0x19;
constexpr std::uint8_t kPads = 0x65;
constexpr std::uint8_t kPadt = 0xa7;

// PPPoE discovery tags: a 2-byte type, a 2-byte length, the value.
constexpr std::size_t kTagHeaderSize = 4;
constexpr std::uint16_t kTagEndOfList = 0x0000;
constexpr std::uint16_t kTagServiceName = 0x0101;
constexpr std::uint16_t kTagAcName = 0x0102;
constexpr std::uint16_t kTagPppMaxPayload = 0x0120;  // RFC 4638
constexpr std::uint16_t kTagServiceNameError = 0x0201;
constexpr std::uint16_t kTagAcSystemError = 0x0202;
constexpr std::uint16_t kTagGenericError = 0x0203;

// PPP protocol numbers.
constexpr std::uint16_t kProtocolIpv4 = 0x0021;
constexpr std::uint16_t kProtocolIpv6 = 0x0057;
constexpr std::uint16_t kProtocolIpcp = 0x8021;
constexpr std::uint16_t kProtocolIpv6cp = 0x8057;
constexpr std::uint16_t kProtocolLcp = 0xc021;
constexpr std::uint16_t kProtocolPap = 0xc023;
constexpr std::uint16_t kProtocolChap = 0xc223;
constexpr std::uint16_t kProtocolEap = 0xc227;

// A control packet (LCP, IPCP, IPv6CP, PAP, CHAP): code, identifier, a
// 2-byte length that counts these four bytes too, then the data.
constexpr std::size_t kControlHeaderSize = 4;

// LCP, IPCP and IPv6CP codes.
constexpr std::uint8_t kConfigureRequest = 1;
constexpr std::uint8_t kConfigureAck = 2;
constexpr std::uint8_t kConfigureNak = 3;
constexpr std::uint8_t kConfigureReject = 4;
constexpr std::uint8_t kTerminateRequest = 5;
constexpr std::uint8_t kProtocolReject = 8;
// A Protocol-Reject's data begins with the rejected protocol's number.
constexpr std::size_t kProtocolNumberSize = 2;
constexpr std::uint8_t kEchoRequest = 9;
constexpr std::uint8_t kEchoReply = 10;

// Options: a type, a length that counts these two bytes too, the value.
constexpr std::size_t kOptionHeaderSize = 2;
constexpr std::uint8_t kLcpOptionMru = 1;
constexpr std::uint8_t kLcpOptionAuthProtocol = 3;
constexpr std::uint8_t kIpcpOptionAddress = 3;
constexpr std::uint8_t kIpcpOptionPrimaryDns = 129;  // RFC 1877
constexpr std::uint8_t kIpcpOptionSecondaryDns = 131;
constexpr std::uint8_t kChapAlgorithmMd5 = 5;
constexpr std::uint8_t kChapAlgorithmMsChap = 0x80;    // RFC 2433
constexpr std::uint8_t kChapAlgorithmMsChapV2 = 0x81;  // RFC 2759

// PAP codes (RFC 1334) and CHAP codes (RFC 1994).
constexpr std::uint8_t kPapRequest = 1;
constexpr std::uint8_t kPapAck = 2;
constexpr std::uint8_t kPapNak = 3;
constexpr std::uint8_t kChapChallenge = 1;
constexpr std::uint8_t kChapResponse = 2;
constexpr std::uint8_t kChapSuccess = 3;
constexpr std::uint8_t kChapFailure = 4;

// EAP codes (RFC 3748, 4), and the type of a Response that names the user.
constexpr std::uint8_t kEapRequest = 1;
constexpr std::uint8_t kEapResponse = 2;
constexpr std::uint8_t kEapSuccess = 3;
constexpr std::uint8_t kEapFailure = 4;
constexpr std::uint8_t kEapTypeIdentity = 1;
constexpr std::uint8_t kEapTypeMd5Challenge = 4;

// What the copy to send reads beyond the report: IPv6CP's
// Interface-Identifier option (RFC 5072, 4.1), the IPv6 header, and the
// transport protocols whose checksums cover its addresses.
constexpr std::uint8_t kIpv6cpOptionInterfaceId = 1;
constexpr std::size_t kIpv6HeaderSize = 40;
constexpr std::size_t kIpv6NextHeaderOffset = 6;
constexpr std::uint8_t kIpProtocolTcp = 6;
constexpr std::uint8_t kIpProtocolUdp = 17;
constexpr std::uint8_t kIpProtocolIcmpv6 = 58;

// A run of bytes inside a record: [at, at + size).
struct Span {
  std::size_t at = 0;
  std::size_t size = 0;
  std::size_t end() const { return at + size; }
};

enum class FrameKind {
  other,      // not PPPoE version 1, type 1, nor a PPP packet
  discovery,  // PPPoE discovery: code and tags
  session,    // a PPP packet: in a PPPoE session, or on a PPP link
};

// One record, taken apart as far as its kind goes.
struct PppoeFrame {
  FrameKind kind = FrameKind::other;
  std::uint8_t code = 0;
  std::uint16_t session_id = 0;
  // False for a PPP packet of a link that is PPP itself: it has no session.
  bool has_session_id = true;
  // Discovery: the tags. Session: the PPP packet, protocol field first.
  Span payload;
  // Session only: the protocol, and what follows the protocol field.
  std::uint16_t protocol = 0;
  Span information;
};

// An Ethernet frame of `length` bytes, PPPoE right after its addresses, as
// a dump's records are.
PppoeFrame parse_pppoe_frame(const std::uint8_t* frame, std::size_t length);

// The PPPoE header at `at` of a record of `length` bytes, carried under
// `ether_type`. Its payload is as long as the PPPoE length field says where
// the record holds more (an Ethernet frame's padding), and as the record
// holds where it holds less. A dump's record is as long as the field says,
// so the two agree there by construction.
PppoeFrame parse_pppoe_at(const std::uint8_t* frame, std::size_t length, std::size_t at,
                          std::uint16_t ether_type);

// A PPP packet, its protocol field first, spanning `packet`: a session's
// packet, of no session id.
PppoeFrame parse_ppp_packet(const std::uint8_t* frame, Span packet);

// A control packet inside `information`. `body` is what its length field
// counts beyond the header, bounded by the information; `cut_short` where
// the length field claims more than there is, or less than the header.
struct ControlPacket {
  bool present = false;  // the four header bytes are there
  std::uint8_t code = 0;
  std::uint8_t identifier = 0;
  Span body;
  bool cut_short = false;
};

ControlPacket parse_control_packet(const std::uint8_t* frame, Span information);

// Walks the options of a Configure packet's body. next() gives false at the
// end, or at an option whose length is below 2 or runs past the body, which
// sets `malformed`.
class OptionWalker {
 public:
  OptionWalker(const std::uint8_t* frame, Span body)
      : frame_(frame), at_(body.at), end_(body.end()) {}
  bool next(std::uint8_t& type, Span& value);
  bool malformed() const { return malformed_; }

 private:
  const std::uint8_t* frame_;
  std::size_t at_;
  std::size_t end_;
  bool malformed_ = false;
};

// Walks PPPoE discovery tags the same way.
class TagWalker {
 public:
  TagWalker(const std::uint8_t* frame, Span tags) : frame_(frame), at_(tags.at), end_(tags.end()) {}
  bool next(std::uint16_t& type, Span& value);
  bool malformed() const { return malformed_; }

 private:
  const std::uint8_t* frame_;
  std::size_t at_;
  std::size_t end_;
  bool malformed_ = false;
};

// How much of an IPv4 or IPv6 datagram at `datagram` is its headers: the IP
// header and, where the datagram is a first fragment of TCP, UDP or ICMP,
// that header too. Bounded by the datagram's own bytes.
std::size_t ip_headers_size(const std::uint8_t* frame, Span datagram, std::uint16_t protocol);

}  // namespace trovik

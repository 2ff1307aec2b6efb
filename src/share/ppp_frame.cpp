// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/ppp_frame.hpp"

#include "common/coding.hpp"

namespace trovik {

namespace {

constexpr std::size_t kIpv4MinHeaderSize = 20;
constexpr std::size_t kIpv4ProtocolOffset = 9;
constexpr std::size_t kIpv4FragmentOffset = 6;
constexpr std::uint16_t kIpv4FragmentOffsetMask = 0x1fff;
constexpr std::uint8_t kIpProtocolIcmp = 1;
constexpr std::size_t kTcpMinHeaderSize = 20;
constexpr std::size_t kTcpDataOffsetOffset = 12;
// UDP's header is 8 bytes; so is the part of an ICMP or ICMPv6 message
// before its content (type, code, checksum and four bytes that depend on
// the type: an echo's identifier and sequence, say).
constexpr std::size_t kUdpHeaderSize = 8;
constexpr std::size_t kIcmpHeaderSize = 8;

std::size_t transport_header_size(const std::uint8_t* frame, std::size_t at, std::size_t end,
                                  std::uint8_t protocol) {
  switch (protocol) {
    case kIpProtocolTcp: {
      if (end - at <= kTcpDataOffsetOffset) return end - at;
      std::size_t size = static_cast<std::size_t>(frame[at + kTcpDataOffsetOffset] >> 4) * 4;
      if (size < kTcpMinHeaderSize) size = kTcpMinHeaderSize;
      return size < end - at ? size : end - at;
    }
    case kIpProtocolUdp:
      return kUdpHeaderSize < end - at ? kUdpHeaderSize : end - at;
    case kIpProtocolIcmp:
    case kIpProtocolIcmpv6:
      return kIcmpHeaderSize < end - at ? kIcmpHeaderSize : end - at;
    default:
      return 0;
  }
}

// Protocol-field compression (RFC 1661, 6.5) leaves one byte where its low
// bit is set: a full protocol number's first byte is always even.
void take_protocol(const std::uint8_t* frame, PppoeFrame& parsed) {
  const std::size_t at = parsed.payload.at;
  if (parsed.payload.size >= 1 && (frame[at] & 1) != 0) {
    parsed.protocol = frame[at];
    parsed.information = Span{at + 1, parsed.payload.size - 1};
  } else if (parsed.payload.size >= 2) {
    parsed.protocol = decode_fixed16_be(frame + at);
    parsed.information = Span{at + 2, parsed.payload.size - 2};
  } else {
    parsed.information = Span{parsed.payload.end(), 0};
  }
}

}  // namespace

PppoeFrame parse_pppoe_at(const std::uint8_t* frame, std::size_t length, std::size_t at,
                          std::uint16_t ether_type) {
  PppoeFrame parsed;
  if (length < at || length - at < kPppoeHeaderSize || frame[at] != kPppoeVersionTypeByte) {
    return parsed;
  }
  if (ether_type != kEtherTypeDiscovery && ether_type != kEtherTypeSession) return parsed;
  parsed.kind = ether_type == kEtherTypeDiscovery ? FrameKind::discovery : FrameKind::session;
  parsed.code = frame[at + 1];
  parsed.session_id = decode_fixed16_be(frame + at + 2);
  const std::size_t stated = decode_fixed16_be(frame + at + 4);
  const std::size_t held = length - at - kPppoeHeaderSize;
  parsed.payload = Span{at + kPppoeHeaderSize, stated < held ? stated : held};
  if (parsed.kind == FrameKind::session) take_protocol(frame, parsed);
  return parsed;
}

PppoeFrame parse_pppoe_frame(const std::uint8_t* frame, std::size_t length) {
  if (length < kPppoePayloadOffset) return PppoeFrame{};
  return parse_pppoe_at(frame, length, kPppoeHeaderOffset,
                        decode_fixed16_be(frame + kEtherTypeOffset));
}

PppoeFrame parse_ppp_packet(const std::uint8_t* frame, Span packet) {
  PppoeFrame parsed;
  parsed.kind = FrameKind::session;
  parsed.has_session_id = false;
  parsed.payload = packet;
  take_protocol(frame, parsed);
  return parsed;
}

ControlPacket parse_control_packet(const std::uint8_t* frame, Span information) {
  ControlPacket packet;
  if (information.size < kControlHeaderSize) {
    packet.cut_short = true;
    return packet;
  }
  packet.present = true;
  packet.code = frame[information.at];
  packet.identifier = frame[information.at + 1];
  const std::size_t stated = decode_fixed16_be(frame + information.at + 2);
  std::size_t size = stated;
  if (stated < kControlHeaderSize || stated > information.size) {
    packet.cut_short = true;
    size = stated < kControlHeaderSize ? kControlHeaderSize : information.size;
  }
  // Bytes past the stated length are the link's padding, not the packet's.
  packet.body = Span{information.at + kControlHeaderSize, size - kControlHeaderSize};
  return packet;
}

bool OptionWalker::next(std::uint8_t& type, Span& value) {
  if (at_ >= end_) return false;
  if (end_ - at_ < kOptionHeaderSize) {
    malformed_ = true;
    return false;
  }
  const std::size_t size = frame_[at_ + 1];
  if (size < kOptionHeaderSize || size > end_ - at_) {
    malformed_ = true;
    return false;
  }
  type = frame_[at_];
  value = Span{at_ + kOptionHeaderSize, size - kOptionHeaderSize};
  at_ += size;
  return true;
}

bool TagWalker::next(std::uint16_t& type, Span& value) {
  if (at_ >= end_) return false;
  if (end_ - at_ < kTagHeaderSize) {
    malformed_ = true;
    return false;
  }
  const std::size_t size = decode_fixed16_be(frame_ + at_ + 2);
  if (size > end_ - at_ - kTagHeaderSize) {
    malformed_ = true;
    return false;
  }
  type = decode_fixed16_be(frame_ + at_);
  value = Span{at_ + kTagHeaderSize, size};
  at_ += kTagHeaderSize + size;
  // End-Of-List ends the tags; what follows is padding.
  if (type == kTagEndOfList) at_ = end_;
  return true;
}

std::size_t ip_headers_size(const std::uint8_t* frame, Span datagram, std::uint16_t protocol) {
  const std::size_t at = datagram.at;
  const std::size_t end = datagram.end();
  if (protocol == kProtocolIpv4) {
    if (datagram.size < kIpv4MinHeaderSize) return datagram.size;
    std::size_t header = static_cast<std::size_t>(frame[at] & 0x0f) * 4;
    if (header < kIpv4MinHeaderSize) header = kIpv4MinHeaderSize;
    if (header >= datagram.size) return datagram.size;
    // Only a datagram's first fragment starts with the transport header.
    const bool first_fragment =
        (decode_fixed16_be(frame + at + kIpv4FragmentOffset) & kIpv4FragmentOffsetMask) == 0;
    if (!first_fragment) return header;
    return header + transport_header_size(frame, at + header, end, frame[at + kIpv4ProtocolOffset]);
  }
  if (protocol == kProtocolIpv6) {
    if (datagram.size <= kIpv6HeaderSize) return datagram.size;
    // A transport header right after the fixed header; behind extension
    // headers it is content already, cut with the rest.
    return kIpv6HeaderSize + transport_header_size(frame, at + kIpv6HeaderSize, end,
                                                   frame[at + kIpv6NextHeaderOffset]);
  }
  return datagram.size;
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The fixtures' Ethernet frames on each link type a DSL user's capture
// comes on, and a classic pcap file of them (little-endian, microseconds,
// as libpcap writes one), laid out field by field from tcpdump.org's
// link-layer header types. What a link cannot carry is left out: PPPoE
// discovery on a PPP link, all but the session's IP on a raw IP link.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dump_builder.hpp"

namespace capture_builder {

using dump_builder::Bytes;

// The links, as make_dump names them.
enum class Wrap {
  ethernet,      // as the dump holds it
  vlan,          // one 802.1Q tag, VLAN 7
  qinq,          // an 802.1ad service tag before it
  sll,           // Linux cooked
  sll2,          // Linux cooked, version 2
  ppp,           // PPP, behind ff 03
  ppp_bare,      // PPP, the protocol field first, compressed where it can be
  ppp_hdlc,      // PPP in HDLC-like framing
  pppoe,         // PPPoE without its Ethernet header
  pppd,          // pppd's direction byte and control byte
  ppp_with_dir,  // a direction byte, then PPP behind ff 03
  raw,           // the session's IP datagrams
};

struct LinkInfo {
  Wrap wrap;
  const char* name;
  std::uint32_t link_type;
  bool discovery;  // carries PPPoE discovery
  bool addresses;  // carries the ends' link-layer addresses
  bool direction;  // tells which records the capturing host (the router) sent
};

inline const std::vector<LinkInfo>& links() {
  static const std::vector<LinkInfo> all = {
      {Wrap::ethernet, "ethernet", 1, true, true, false},
      {Wrap::vlan, "vlan", 1, true, true, false},
      {Wrap::qinq, "qinq", 1, true, true, false},
      {Wrap::sll, "sll", 113, true, true, true},
      {Wrap::sll2, "sll2", 276, true, true, true},
      {Wrap::ppp, "ppp", 9, false, false, false},
      {Wrap::ppp_bare, "ppp-bare", 9, false, false, false},
      {Wrap::ppp_hdlc, "ppp-hdlc", 50, false, false, false},
      {Wrap::pppoe, "pppoe", 51, true, false, false},
      {Wrap::pppd, "pppd", 166, false, false, true},
      {Wrap::ppp_with_dir, "ppp-with-dir", 204, false, false, true},
      {Wrap::raw, "raw", 101, false, false, false},
  };
  return all;
}

inline const LinkInfo* link_named(const std::string& name) {
  const auto found = std::find_if(links().begin(), links().end(),
                                  [&](const LinkInfo& link) { return name == link.name; });
  return found == links().end() ? nullptr : &*found;
}

// Where the fixtures' Ethernet frames hold their parts.
constexpr std::size_t kSourceOffset = 6;
constexpr std::size_t kEtherTypeOffset = 12;
constexpr std::size_t kPppoeOffset = 14;
constexpr std::size_t kPppoeLengthOffset = 18;
constexpr std::size_t kPppoePayloadOffset = 20;
constexpr std::uint16_t kPppoeSession = 0x8864;
constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeIpv6 = 0x86dd;
constexpr std::uint16_t kArphrdEther = 1;
constexpr std::uint16_t kSllToUs = 0;
constexpr std::uint16_t kSllOutgoing = 4;
constexpr std::uint32_t kInterfaceIndex = 2;

inline unsigned get16(const Bytes& bytes, std::size_t at) {
  return static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]);
}

// Whether the router sent `frame`: its source is the router's address.
inline bool from_router(const Bytes& frame) {
  return frame.size() >= kEtherTypeOffset &&
         Bytes(frame.begin() + kSourceOffset, frame.begin() + kEtherTypeOffset) ==
             dump_builder::router_mac();
}

// The PPP packet of a session frame, protocol field first, as far as its
// PPPoE length field and the frame go; empty for any other frame.
inline Bytes ppp_packet(const Bytes& frame) {
  if (frame.size() < kPppoePayloadOffset || get16(frame, kEtherTypeOffset) != kPppoeSession) {
    return {};
  }
  const std::size_t held = frame.size() - kPppoePayloadOffset;
  const std::size_t stated = get16(frame, kPppoeLengthOffset);
  return dump_builder::slice(frame, kPppoePayloadOffset, stated < held ? stated : held);
}

// The same PPP packet with its protocol field compressed where RFC 1661
// (6.5) allows it: a protocol below 0x0100.
inline Bytes compressed(const Bytes& packet) {
  if (packet.size() >= 2 && packet[0] == 0 && (packet[1] & 1) != 0) {
    return Bytes(packet.begin() + 1, packet.end());
  }
  return packet;
}

inline Bytes cooked_address(const Bytes& frame) {
  Bytes address(frame.begin() + kSourceOffset, frame.begin() + kEtherTypeOffset);
  address.resize(8, 0);
  return address;
}

// `frame` on `wrap`; empty where the link cannot carry it.
inline Bytes wrapped(const Bytes& frame, Wrap wrap) {
  using dump_builder::append;
  using dump_builder::put16;
  using dump_builder::put32;
  if (frame.size() < kPppoeOffset) return wrap == Wrap::ethernet ? frame : Bytes{};
  const Bytes after_type(frame.begin() + kPppoeOffset, frame.end());
  const unsigned ether_type = get16(frame, kEtherTypeOffset);
  const bool sent = from_router(frame);
  const Bytes ppp = ppp_packet(frame);
  Bytes hdlc = ppp.empty() ? Bytes{} : dump_builder::concat({{0xff, 0x03}, ppp});
  Bytes out;
  switch (wrap) {
    case Wrap::ethernet:
      return frame;
    case Wrap::vlan:
    case Wrap::qinq:
      out.assign(frame.begin(), frame.begin() + kEtherTypeOffset);
      if (wrap == Wrap::qinq) append(out, {0x88, 0xa8, 0x00, 0x64});
      append(out, {0x81, 0x00, 0x00, 0x07});
      append(out, dump_builder::slice(frame, kEtherTypeOffset, frame.size() - kEtherTypeOffset));
      return out;
    case Wrap::sll:
      put16(out, sent ? kSllOutgoing : kSllToUs);
      put16(out, kArphrdEther);
      put16(out, 6);
      append(out, cooked_address(frame));
      put16(out, ether_type);
      append(out, after_type);
      return out;
    case Wrap::sll2:
      put16(out, ether_type);
      put16(out, 0);
      put32(out, kInterfaceIndex);
      put16(out, kArphrdEther);
      out.push_back(static_cast<std::uint8_t>(sent ? kSllOutgoing : kSllToUs));
      out.push_back(6);
      append(out, cooked_address(frame));
      append(out, after_type);
      return out;
    case Wrap::ppp:
    case Wrap::ppp_hdlc:
      return hdlc;
    case Wrap::ppp_bare:
      return compressed(ppp);
    case Wrap::pppoe:
      return ether_type == kPppoeSession || ether_type == 0x8863 ? after_type : Bytes{};
    case Wrap::pppd:
      if (ppp.empty()) return {};
      out = {static_cast<std::uint8_t>(sent ? 1 : 0), 0x03};
      append(out, ppp);
      return out;
    case Wrap::ppp_with_dir:
      if (hdlc.empty()) return {};
      out = {static_cast<std::uint8_t>(sent ? 1 : 0)};
      append(out, hdlc);
      return out;
    case Wrap::raw:
      if (ppp.size() < 2 || ppp[0] != 0 || (ppp[1] != 0x21 && ppp[1] != 0x57)) return {};
      return Bytes(ppp.begin() + 2, ppp.end());
  }
  return {};
}

// The frames a link carries, in order.
inline std::vector<Bytes> on_link(const std::vector<Bytes>& frames, Wrap wrap) {
  std::vector<Bytes> out;
  for (const Bytes& frame : frames) {
    Bytes record = wrapped(frame, wrap);
    if (!record.empty()) out.push_back(record);
  }
  return out;
}

inline void put32_le(Bytes& to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void put16_le(Bytes& to, unsigned value) {
  to.push_back(static_cast<std::uint8_t>(value));
  to.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A classic pcap file: a record a second from 2026-12-01 00:00 UTC on,
// each whole.
constexpr std::uint32_t kPcapMagic = 0xa1b2c3d4;
constexpr std::uint32_t kSnapLength = 262144;
constexpr std::uint32_t kFirstSecond = 1796083200;

inline Bytes pcap_of(const std::vector<Bytes>& records, std::uint32_t link_type) {
  Bytes out;
  put32_le(out, kPcapMagic);
  put16_le(out, 2);
  put16_le(out, 4);
  put32_le(out, 0);  // the time zone's offset, always 0
  put32_le(out, 0);  // the times' accuracy, always 0
  put32_le(out, kSnapLength);
  put32_le(out, link_type);
  std::uint32_t second = kFirstSecond;
  for (const Bytes& record : records) {
    put32_le(out, second++);
    put32_le(out, 0);
    put32_le(out, static_cast<std::uint32_t>(record.size()));
    put32_le(out, static_cast<std::uint32_t>(record.size()));
    dump_builder::append(out, record);
  }
  return out;
}

}  // namespace capture_builder

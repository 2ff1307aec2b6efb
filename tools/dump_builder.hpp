// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Builds AVM capture dumps in memory from readable parts, for the example and
// benchmark generators and for the tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace dump_builder {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBlock = 16;
constexpr std::size_t kHeader = 128;
constexpr std::uint16_t kPppoeDiscovery = 0x8863;
constexpr std::uint16_t kPppoeSession = 0x8864;

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline void put16(Bytes& to, unsigned value) {
  to.push_back(static_cast<std::uint8_t>(value >> 8));
  to.push_back(static_cast<std::uint8_t>(value));
}

inline Bytes separator() { return Bytes{'d', 's', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// A 16-byte block whose every byte is `fill`.
inline Bytes block(std::uint8_t fill) { return Bytes(kBlock, fill); }

// A dump header of recognisable bytes: byte i holds 0x80 + i % 0x80, so a
// record that carries header bytes shows which ones.
inline Bytes dump_header() {
  Bytes header(kHeader);
  for (std::size_t i = 0; i < kHeader; ++i) header[i] = static_cast<std::uint8_t>(0x80 + i % 0x80);
  return header;
}

// An Ethernet frame carrying PPPoE, with the PPPoE length field set to the
// payload's size (or to `length_field` where a test wants them to disagree).
inline Bytes pppoe_frame(std::uint16_t ether_type, std::uint8_t code, std::uint16_t session,
                         const Bytes& payload, long length_field = -1) {
  Bytes frame = {0x00, 0x1a, 0x4f, 0x00, 0x00, 0x01,   // destination
                 0x00, 0x04, 0x0e, 0x00, 0x00, 0x02};  // source
  put16(frame, ether_type);
  frame.push_back(0x11);  // version 1, type 1
  frame.push_back(code);
  put16(frame, session);
  put16(frame,
        static_cast<unsigned>(length_field < 0 ? static_cast<long>(payload.size()) : length_field));
  append(frame, payload);
  return frame;
}

// The frame padded with zeros to whole blocks, then the separator block.
inline Bytes packet(const Bytes& frame) {
  Bytes out = frame;
  out.resize((frame.size() + kBlock - 1) / kBlock * kBlock, 0);
  append(out, separator());
  return out;
}

// The dump header, the packets back to back, then a tail that is no packet.
inline Bytes dump(const std::vector<Bytes>& packets, const Bytes& tail = {}) {
  Bytes out = dump_header();
  for (const Bytes& p : packets) append(out, p);
  append(out, tail);
  return out;
}

// Bytes [from, from + n) of `bytes`.
inline Bytes slice(const Bytes& bytes, std::size_t from, std::size_t n) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) append(out, p);
  return out;
}

// PPPoE and PPP written out field by field, for dumps of a connection's
// bring-up: the discovery of RFC 2516, LCP of RFC 1661, PAP of RFC 1334,
// CHAP of RFC 1994, IPCP of RFC 1332 with RFC 1877's name servers, IPv6CP
// of RFC 5072. Every length field is worked out from what follows it, so a
// test that wants one wrong sets it afterwards.

constexpr std::uint16_t kSessionId = 0x2a01;
constexpr std::uint16_t kLcp = 0xc021;
constexpr std::uint16_t kPap = 0xc023;
constexpr std::uint16_t kChap = 0xc223;
constexpr std::uint16_t kIpcp = 0x8021;
constexpr std::uint16_t kIpv6cp = 0x8057;
constexpr std::uint16_t kIpv4 = 0x0021;
constexpr std::uint16_t kIpv6 = 0x0057;

// The two ends of the line: the user's router and the provider's access
// server, each with an Ethernet address of its own.
enum class From { router, server };

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The Ethernet addresses of the two ends.
inline Bytes router_mac() { return {0x00, 0x1a, 0x4f, 0x00, 0x00, 0x01}; }
inline Bytes server_mac() { return {0x00, 0x04, 0x0e, 0x00, 0x00, 0x02}; }

// Ethernet header from `from` to the other end; a router's call before it
// knows a server (PADI) goes to everyone.
inline Bytes ethernet_header(From from, std::uint16_t ether_type, bool broadcast = false) {
  const Bytes router = router_mac();
  const Bytes server = server_mac();
  Bytes header = broadcast ? Bytes(6, 0xff) : (from == From::router ? server : router);
  append(header, from == From::router ? router : server);
  put16(header, ether_type);
  return header;
}

// A discovery tag: type, length, value.
inline Bytes pppoe_tag(std::uint16_t type, const Bytes& value) {
  Bytes out;
  put16(out, type);
  put16(out, static_cast<unsigned>(value.size()));
  append(out, value);
  return out;
}

constexpr std::uint16_t kTagServiceName = 0x0101;
constexpr std::uint16_t kTagAcName = 0x0102;
constexpr std::uint16_t kTagHostUniq = 0x0103;
constexpr std::uint16_t kTagServiceNameError = 0x0201;
constexpr std::uint16_t kTagGenericError = 0x0203;

// A PPPoE frame from `from`: the version and type byte, code, session `id`, the
// length of `payload`, then `payload`.
inline Bytes pppoe_from(From from, std::uint16_t ether_type, std::uint8_t code, std::uint16_t id,
                        const Bytes& payload, bool broadcast = false) {
  Bytes frame = ethernet_header(from, ether_type, broadcast);
  frame.push_back(0x11);
  frame.push_back(code);
  put16(frame, id);
  put16(frame, static_cast<unsigned>(payload.size()));
  append(frame, payload);
  return frame;
}

constexpr std::uint8_t kPadi = 0x09;
constexpr std::uint8_t kPado = 0x07;
constexpr std::uint8_t kPadr = 0x19;
constexpr std::uint8_t kPads = 0x65;
constexpr std::uint8_t kPadt = 0xa7;

// A discovery packet; a PADI is broadcast.
inline Bytes discovery_frame(From from, std::uint8_t code, std::uint16_t session,
                             std::initializer_list<Bytes> tags) {
  Bytes payload;
  for (const Bytes& t : tags) append(payload, t);
  return pppoe_from(from, kPppoeDiscovery, code, session, payload, code == kPadi);
}

// A PPP packet in the session: the two-byte protocol field, then `packet`.
inline Bytes ppp_session_frame(From from, std::uint16_t protocol, const Bytes& packet) {
  Bytes payload;
  put16(payload, protocol);
  append(payload, packet);
  return pppoe_from(from, kPppoeSession, 0x00, kSessionId, payload);
}

// A control packet (LCP, IPCP, IPv6CP, PAP, CHAP): code, identifier, the
// length of all four header bytes and `data`, then `data`.
inline Bytes control(std::uint8_t code, std::uint8_t identifier, const Bytes& data) {
  Bytes out = {code, identifier};
  put16(out, static_cast<unsigned>(data.size() + 4));
  append(out, data);
  return out;
}

// A control packet whose length field says `length`, whatever it holds.
inline Bytes with_stated_length(Bytes packet, unsigned length) {
  packet[2] = static_cast<std::uint8_t>(length >> 8);
  packet[3] = static_cast<std::uint8_t>(length);
  return packet;
}

// A Configure option: type, the length of both header bytes and `value`.
inline Bytes option(std::uint8_t type, const Bytes& value) {
  Bytes out = {type, static_cast<std::uint8_t>(value.size() + 2)};
  append(out, value);
  return out;
}

inline Bytes options(std::initializer_list<Bytes> list) {
  Bytes out;
  for (const Bytes& o : list) append(out, o);
  return out;
}

constexpr std::uint8_t kConfigureRequest = 1;
constexpr std::uint8_t kConfigureAck = 2;
constexpr std::uint8_t kConfigureNak = 3;
constexpr std::uint8_t kTerminateRequest = 5;
constexpr std::uint8_t kTerminateAck = 6;
constexpr std::uint8_t kEchoRequest = 9;
constexpr std::uint8_t kEchoReply = 10;

inline Bytes lcp_mru(unsigned mru) {
  Bytes value;
  put16(value, mru);
  return option(1, value);
}
inline Bytes lcp_auth_pap() { return option(3, {0xc0, 0x23}); }
inline Bytes lcp_auth_chap_md5() { return option(3, {0xc2, 0x23, 0x05}); }
inline Bytes lcp_magic(std::uint32_t magic) {
  return option(5, {static_cast<std::uint8_t>(magic >> 24), static_cast<std::uint8_t>(magic >> 16),
                    static_cast<std::uint8_t>(magic >> 8), static_cast<std::uint8_t>(magic)});
}
inline Bytes ipcp_address(std::initializer_list<std::uint8_t> a) { return option(3, Bytes(a)); }
inline Bytes ipcp_primary_dns(std::initializer_list<std::uint8_t> a) {
  return option(129, Bytes(a));
}
inline Bytes ipcp_secondary_dns(std::initializer_list<std::uint8_t> a) {
  return option(131, Bytes(a));
}
inline Bytes ipv6cp_interface_id(const Bytes& id) { return option(1, id); }

// An LCP echo: the sender's magic number, then data.
inline Bytes lcp_echo(std::uint8_t code, std::uint8_t identifier, std::uint32_t magic) {
  return control(code, identifier,
                 {static_cast<std::uint8_t>(magic >> 24), static_cast<std::uint8_t>(magic >> 16),
                  static_cast<std::uint8_t>(magic >> 8), static_cast<std::uint8_t>(magic)});
}

// A byte that counts what follows it, then that.
inline Bytes counted(const Bytes& value) {
  Bytes out = {static_cast<std::uint8_t>(value.size())};
  append(out, value);
  return out;
}

constexpr std::uint8_t kPapRequest = 1;
constexpr std::uint8_t kPapAck = 2;
constexpr std::uint8_t kPapNak = 3;

inline Bytes pap_request(std::uint8_t identifier, const std::string& peer_id,
                         const std::string& password) {
  return control(kPapRequest, identifier,
                 concat({counted(bytes_of(peer_id)), counted(bytes_of(password))}));
}
// Authenticate-Ack or -Nak with its message.
inline Bytes pap_reply(std::uint8_t code, std::uint8_t identifier, const std::string& message) {
  return control(code, identifier, counted(bytes_of(message)));
}

constexpr std::uint8_t kChapChallenge = 1;
constexpr std::uint8_t kChapResponse = 2;
constexpr std::uint8_t kChapSuccess = 3;
constexpr std::uint8_t kChapFailure = 4;

// Challenge or Response: the value behind its size, then the name to the
// end of the packet.
inline Bytes chap_value(std::uint8_t code, std::uint8_t identifier, const Bytes& value,
                        const std::string& name) {
  return control(code, identifier, concat({counted(value), bytes_of(name)}));
}
// Success or Failure: the message to the end of the packet.
inline Bytes chap_result(std::uint8_t code, std::uint8_t identifier, const std::string& message) {
  return control(code, identifier, bytes_of(message));
}

// The Internet checksum (RFC 1071) of `bytes` after `sum` of a pseudo-header.
inline std::uint16_t internet_checksum(const Bytes& bytes, std::uint32_t sum = 0) {
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    sum += static_cast<std::uint32_t>(bytes[i] << 8) | (i + 1 < bytes.size() ? bytes[i + 1] : 0U);
  }
  while ((sum >> 16) != 0) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

inline void set16(Bytes& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// Where the checksum of a transport header lies: ICMP, TCP, UDP, ICMPv6.
inline std::size_t checksum_offset(std::uint8_t protocol) {
  switch (protocol) {
    case 1:
    case 58:
      return 2;
    case 6:
      return 16;
    default:
      return 6;
  }
}

// The checksum of `transport` set: ICMP's over itself, the others' over a
// pseudo-header of the IP addresses (`addresses`), the protocol and length.
inline Bytes with_checksum(std::uint8_t protocol, const Bytes& addresses, const Bytes& transport) {
  Bytes body = transport;
  std::uint32_t pseudo = 0;
  if (protocol != 1) {
    pseudo = static_cast<std::uint32_t>(static_cast<std::uint16_t>(~internet_checksum(addresses)) +
                                        body.size() + protocol);
  }
  set16(body, checksum_offset(protocol), internet_checksum(body, pseudo));
  return body;
}

// An IPv4 datagram of `transport` (protocol 6 TCP, 17 UDP, 1 ICMP) between
// 198.51.100.7, the router's address in the fixtures, and `peer`, its
// checksums right.
inline Bytes ipv4(std::uint8_t protocol, bool from_router, std::initializer_list<std::uint8_t> peer,
                  const Bytes& transport) {
  Bytes ip = {0x45, 0x00};
  put16(ip, static_cast<unsigned>(20 + transport.size()));
  append(ip, {0x12, 0x34, 0x40, 0x00, 64, protocol, 0, 0});
  const Bytes own = {198, 51, 100, 7};
  append(ip, from_router ? own : Bytes(peer));
  append(ip, from_router ? Bytes(peer) : own);
  set16(ip, 10, internet_checksum(ip));
  append(ip, with_checksum(protocol, slice(ip, 12, 8), transport));
  return ip;
}

// A UDP header with its ports and length, then the payload.
inline Bytes udp(unsigned source, unsigned destination, const Bytes& payload) {
  Bytes out;
  put16(out, source);
  put16(out, destination);
  put16(out, static_cast<unsigned>(8 + payload.size()));
  put16(out, 0);
  append(out, payload);
  return out;
}

// A TCP header of `options_size` option bytes (a multiple of four, NOPs),
// PSH and ACK set, then the payload.
inline Bytes tcp(unsigned source, unsigned destination, const Bytes& payload,
                 std::size_t options_size = 0) {
  Bytes out;
  put16(out, source);
  put16(out, destination);
  append(out, {0, 0, 0, 1, 0, 0, 0, 1});
  out.push_back(static_cast<std::uint8_t>((20 + options_size) / 4 << 4));
  append(out, {0x18, 0xff, 0xff, 0, 0, 0, 0});
  append(out, Bytes(options_size, 0x01));
  append(out, payload);
  return out;
}

// An IPv6 packet from `source` to `destination` (16 bytes each) whose next
// header is `next`, a transport header (6, 17 or 58) with its checksum
// right.
inline Bytes ipv6_between(const Bytes& source, const Bytes& destination, std::uint8_t next,
                          const Bytes& transport) {
  Bytes ip = {0x60, 0, 0, 0};
  put16(ip, static_cast<unsigned>(transport.size()));
  append(ip, {next, 64});
  append(ip, source);
  append(ip, destination);
  append(ip, with_checksum(next, slice(ip, 8, 32), transport));
  return ip;
}

// An IPv6 address: the first eight bytes `prefix`, then the interface
// identifier `id`.
inline Bytes ipv6_address(const Bytes& prefix, const Bytes& id) { return concat({prefix, id}); }
inline Bytes link_local_prefix() { return {0xfe, 0x80, 0, 0, 0, 0, 0, 0}; }

// An IPv6 packet from fe80::1 to fe80::2, as ipv6_between.
inline Bytes ipv6(std::uint8_t next, const Bytes& transport) {
  return ipv6_between(ipv6_address(link_local_prefix(), {0, 0, 0, 0, 0, 0, 0, 1}),
                      ipv6_address(link_local_prefix(), {0, 0, 0, 0, 0, 0, 0, 2}), next, transport);
}

// The modified EUI-64 interface identifier made from an Ethernet address
// (RFC 5072, 4.1): the universal/local bit of its first byte flipped, ff fe
// between its third and fourth bytes.
inline Bytes eui64_of(const Bytes& mac) {
  return {
      static_cast<std::uint8_t>(mac[0] ^ 0x02), mac[1], mac[2], 0xff, 0xfe, mac[3], mac[4], mac[5]};
}

// The frame with Ethernet destination `destination` and source `source`.
inline Bytes with_macs(Bytes frame, const Bytes& destination, const Bytes& source) {
  std::copy(destination.begin(), destination.end(), frame.begin());
  std::copy(source.begin(), source.end(), frame.begin() + 6);
  return frame;
}

// EAP (RFC 3748): a Request or Response of `type` and its data; Success
// and Failure are control() packets of no data.
constexpr std::uint16_t kEap = 0xc227;
constexpr std::uint8_t kEapRequest = 1;
constexpr std::uint8_t kEapResponse = 2;
constexpr std::uint8_t kEapSuccess = 3;
constexpr std::uint8_t kEapIdentity = 1;
constexpr std::uint8_t kEapNak = 3;
constexpr std::uint8_t kEapMd5Challenge = 4;
inline Bytes eap(std::uint8_t code, std::uint8_t identifier, std::uint8_t type, const Bytes& data) {
  return control(code, identifier, concat({{type}, data}));
}

// What trovik's output and messages must be, written down apart from the
// tool's own code so that they can check it.

inline Bytes pcap_file_header() {
  return Bytes{0xd4, 0xc3, 0xb2, 0xa1, 2,    0,    4, 0, 0, 0, 0, 0,
               0,    0,    0,    0,    0xff, 0xff, 0, 0, 1, 0, 0, 0};
}

// A record of `data`: zero timestamps, incl_len and orig_len both its size,
// little-endian. A record of no data is the empty record of an invalidated
// packet.
inline Bytes pcap_record(const Bytes& data) {
  Bytes out(8, 0);
  for (int copy = 0; copy < 2; ++copy) {
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    }
  }
  append(out, data);
  return out;
}

inline std::string garbage_line(long long packet) {
  return "Garbage input. Have to invalidate output packet " + std::to_string(packet) + "\n";
}

inline std::string summary_line(long long found, long long lost) {
  return std::to_string(found) + " DSL packets found and translated. " + std::to_string(lost) +
         " lost due to garbage in input file\n";
}

}  // namespace dump_builder

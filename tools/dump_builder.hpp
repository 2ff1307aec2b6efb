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
// bring-up: the discovery of RFC 2516 with RFC 4638's PPP-Max-Payload tag,
// LCP of RFC 1661, PAP of RFC 1334, CHAP of RFC 1994 with the MS-CHAP
// algorithms of RFC 2433 and RFC 2759, EAP of RFC 3748, IPCP of RFC 1332
// with RFC 1877's name servers, IPv6CP of RFC 5072, and over IPv6 a router
// advertisement (RFC 4861) and DHCPv6 (RFC 8415). Every length field is
// worked out from what follows it, so a test that wants one wrong sets it
// afterwards.

constexpr std::uint16_t kSessionId = 0x2a01;
// Where a frame's PPPoE session identifier is: after Ethernet's 14 bytes,
// the version and type byte and the code.
constexpr std::size_t kPppoeSessionOffsetInFrame = 16;
constexpr std::uint16_t kLcp = 0xc021;
constexpr std::uint16_t kPap = 0xc023;
constexpr std::uint16_t kChap = 0xc223;
constexpr std::uint16_t kEap = 0xc227;
constexpr std::uint16_t kIpcp = 0x8021;
constexpr std::uint16_t kIpv6cp = 0x8057;
constexpr std::uint16_t kIpv4 = 0x0021;
constexpr std::uint16_t kIpv6 = 0x0057;

// The two ends of the line: the user's router and the provider's access
// server, each with an Ethernet address of its own.
enum class From { router, server };

inline void put32(Bytes& to, std::uint32_t value) {
  put16(to, value >> 16);
  put16(to, value & 0xffff);
}

// The Ethernet addresses of the two ends.
inline Bytes router_mac() { return {0x00, 0x1a, 0x4f, 0x00, 0x00, 0x01}; }
inline Bytes server_mac() { return {0x00, 0x04, 0x0e, 0x00, 0x00, 0x02}; }

// One PPPoE session's ends and number. A router that dials again gets
// another session, and may reach another access server, with an address
// of its own.
struct Link {
  Bytes router = router_mac();
  Bytes server = server_mac();
  std::uint16_t session = kSessionId;
};

// The default link with session `session`.
inline Link session_link(std::uint16_t session) {
  Link link;
  link.session = session;
  return link;
}

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Ethernet header from `from` to the other end; a router's call before it
// knows a server (PADI) goes to everyone.
inline Bytes ethernet_header(const Link& link, From from, std::uint16_t ether_type,
                             bool broadcast = false) {
  Bytes header = broadcast ? Bytes(6, 0xff) : (from == From::router ? link.server : link.router);
  append(header, from == From::router ? link.router : link.server);
  put16(header, ether_type);
  return header;
}

inline Bytes ethernet_header(From from, std::uint16_t ether_type, bool broadcast = false) {
  return ethernet_header(Link{}, from, ether_type, broadcast);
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
constexpr std::uint16_t kTagMaxPayload = 0x0120;  // RFC 4638
constexpr std::uint16_t kTagServiceNameError = 0x0201;
constexpr std::uint16_t kTagGenericError = 0x0203;

// RFC 4638: the largest PPP payload the sender can take, in two bytes; a
// router asks for it in its PADI and PADR, a server that can give it
// answers it in its PADO and PADS.
inline Bytes max_payload_tag(unsigned payload) {
  Bytes value;
  put16(value, payload);
  return pppoe_tag(kTagMaxPayload, value);
}

// A PPPoE frame from `from`: the version and type byte, code, session `id`, the
// length of `payload`, then `payload`.
inline Bytes pppoe_from(const Link& link, From from, std::uint16_t ether_type, std::uint8_t code,
                        std::uint16_t id, const Bytes& payload, bool broadcast = false) {
  Bytes frame = ethernet_header(link, from, ether_type, broadcast);
  frame.push_back(0x11);
  frame.push_back(code);
  put16(frame, id);
  put16(frame, static_cast<unsigned>(payload.size()));
  append(frame, payload);
  return frame;
}

inline Bytes pppoe_from(From from, std::uint16_t ether_type, std::uint8_t code, std::uint16_t id,
                        const Bytes& payload, bool broadcast = false) {
  return pppoe_from(Link{}, from, ether_type, code, id, payload, broadcast);
}

constexpr std::uint8_t kPadi = 0x09;
constexpr std::uint8_t kPado = 0x07;
constexpr std::uint8_t kPadr = 0x19;
constexpr std::uint8_t kPads = 0x65;
constexpr std::uint8_t kPadt = 0xa7;

// A discovery packet; a PADI is broadcast.
inline Bytes discovery_frame(const Link& link, From from, std::uint8_t code, std::uint16_t session,
                             const std::vector<Bytes>& tags) {
  Bytes payload;
  for (const Bytes& t : tags) append(payload, t);
  return pppoe_from(link, from, kPppoeDiscovery, code, session, payload, code == kPadi);
}

inline Bytes discovery_frame(From from, std::uint8_t code, std::uint16_t session,
                             std::initializer_list<Bytes> tags) {
  return discovery_frame(Link{}, from, code, session, std::vector<Bytes>(tags));
}

// A PPP packet in the link's session: the two-byte protocol field, then
// `packet`.
inline Bytes ppp_session_frame(const Link& link, From from, std::uint16_t protocol,
                               const Bytes& packet) {
  Bytes payload;
  put16(payload, protocol);
  append(payload, packet);
  return pppoe_from(link, from, kPppoeSession, 0x00, link.session, payload);
}

inline Bytes ppp_session_frame(From from, std::uint16_t protocol, const Bytes& packet) {
  return ppp_session_frame(Link{}, from, protocol, packet);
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
constexpr std::uint8_t kConfigureReject = 4;
constexpr std::uint8_t kTerminateRequest = 5;
constexpr std::uint8_t kTerminateAck = 6;
constexpr std::uint8_t kProtocolReject = 8;
constexpr std::uint8_t kEchoRequest = 9;
constexpr std::uint8_t kEchoReply = 10;

// LCP's Protocol-Reject (RFC 1661, 5.7): the protocol the sender does not
// speak, then the start of the packet it refuses.
inline Bytes protocol_reject(std::uint8_t identifier, std::uint16_t protocol,
                             const Bytes& rejected) {
  Bytes data;
  put16(data, protocol);
  append(data, rejected);
  return control(kProtocolReject, identifier, data);
}

inline Bytes lcp_mru(unsigned mru) {
  Bytes value;
  put16(value, mru);
  return option(1, value);
}
// The Authentication-Protocol option: PAP, or CHAP with its algorithm
// (RFC 1994: 5 for MD5; RFC 2433: 0x80 for MS-CHAP; RFC 2759: 0x81 for
// MS-CHAPv2), or EAP (RFC 3748).
inline Bytes lcp_auth_pap() { return option(3, {0xc0, 0x23}); }
inline Bytes lcp_auth_chap_md5() { return option(3, {0xc2, 0x23, 0x05}); }
inline Bytes lcp_auth_ms_chap() { return option(3, {0xc2, 0x23, 0x80}); }
inline Bytes lcp_auth_ms_chap_v2() { return option(3, {0xc2, 0x23, 0x81}); }
inline Bytes lcp_auth_eap() { return option(3, {0xc2, 0x27}); }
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

constexpr std::uint8_t kEapRequest = 1;
constexpr std::uint8_t kEapResponse = 2;
constexpr std::uint8_t kEapSuccess = 3;
constexpr std::uint8_t kEapFailure = 4;
constexpr std::uint8_t kEapIdentity = 1;
constexpr std::uint8_t kEapMd5Challenge = 4;

// An EAP Request or Response: the header, its type, then what the type
// carries (RFC 3748, 4.1).
inline Bytes eap_message(std::uint8_t code, std::uint8_t identifier, std::uint8_t type,
                         const Bytes& data) {
  return control(code, identifier, concat({{type}, data}));
}
// Success or Failure: the header alone (RFC 3748, 4.2).
inline Bytes eap_result(std::uint8_t code, std::uint8_t identifier) {
  return control(code, identifier, {});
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

// Link-local addresses on the PPP link (RFC 5072 gives each end an
// interface identifier), and the multicast groups a router's first IPv6
// packets go to.
inline Bytes router_link_local() { return {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; }
inline Bytes server_link_local() { return {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}; }
inline Bytes all_nodes() { return {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; }
inline Bytes all_dhcp_agents() { return {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}; }

// An IPv6 packet from `source` to `destination` whose next header is
// `next`, a transport header (6, 17 or 58) with its checksum right.
// Neighbour discovery sends with a hop limit of 255 (RFC 4861, 6.1).
inline Bytes ipv6(std::uint8_t next, const Bytes& transport, const Bytes& source,
                  const Bytes& destination, std::uint8_t hop_limit = 64) {
  Bytes ip = {0x60, 0, 0, 0};
  put16(ip, static_cast<unsigned>(transport.size()));
  append(ip, {next, hop_limit});
  append(ip, source);
  append(ip, destination);
  append(ip, with_checksum(next, slice(ip, 8, 32), transport));
  return ip;
}

// From fe80::1 to fe80::2.
inline Bytes ipv6(std::uint8_t next, const Bytes& transport) {
  return ipv6(next, transport, router_link_local(), server_link_local());
}

constexpr std::uint8_t kIcmpv6 = 58;
constexpr std::uint8_t kUdp = 17;

// A router advertisement (RFC 4861, 4.2) with no options: the hop limit,
// the M and O flags (addresses and other settings by DHCPv6), the router
// lifetime, and reachable and retransmission times left to the host. The
// checksum is set by ipv6().
inline Bytes router_advertisement() {
  Bytes out = {134, 0, 0, 0, 64, 0xc0};
  put16(out, 1800);
  put32(out, 0);
  put32(out, 0);
  return out;
}

constexpr unsigned kDhcpv6ClientPort = 546;
constexpr unsigned kDhcpv6ServerPort = 547;
constexpr std::uint8_t kDhcpv6Solicit = 1;
constexpr std::uint8_t kDhcpv6Reply = 7;
constexpr unsigned kDhcpv6ClientId = 1;
constexpr unsigned kDhcpv6ServerId = 2;
constexpr unsigned kDhcpv6RapidCommit = 14;
constexpr unsigned kDhcpv6IaPd = 25;
constexpr unsigned kDhcpv6IaPrefix = 26;

// A DHCPv6 option (RFC 8415, 21.1): code, length, data.
inline Bytes dhcpv6_option(unsigned code, const Bytes& data) {
  Bytes out;
  put16(out, code);
  put16(out, static_cast<unsigned>(data.size()));
  append(out, data);
  return out;
}

// A DHCPv6 message (RFC 8415, 8): its type, a transaction id of three
// bytes, the options.
inline Bytes dhcpv6_message(std::uint8_t type, std::uint32_t transaction,
                            std::initializer_list<Bytes> options) {
  Bytes out = {type, static_cast<std::uint8_t>(transaction >> 16),
               static_cast<std::uint8_t>(transaction >> 8), static_cast<std::uint8_t>(transaction)};
  for (const Bytes& o : options) append(out, o);
  return out;
}

// An IA_PD (RFC 8415, 21.21): its IAID, T1 and T2, then its options.
inline Bytes dhcpv6_ia_pd(std::uint32_t iaid, std::uint32_t t1, std::uint32_t t2,
                          const Bytes& options) {
  Bytes data;
  put32(data, iaid);
  put32(data, t1);
  put32(data, t2);
  append(data, options);
  return dhcpv6_option(kDhcpv6IaPd, data);
}

// An IA Prefix (RFC 8415, 21.22): preferred and valid lifetimes, the
// prefix length, the 16 bytes of the prefix.
inline Bytes dhcpv6_ia_prefix(std::uint32_t preferred, std::uint32_t valid, std::uint8_t length,
                              const Bytes& prefix) {
  Bytes data;
  put32(data, preferred);
  put32(data, valid);
  data.push_back(length);
  append(data, prefix);
  return dhcpv6_option(kDhcpv6IaPrefix, data);
}

// An IPv6 address: the first eight bytes `prefix`, then the interface
// identifier `id`.
inline Bytes ipv6_address(const Bytes& prefix, const Bytes& id) { return concat({prefix, id}); }
inline Bytes link_local_prefix() { return {0xfe, 0x80, 0, 0, 0, 0, 0, 0}; }

// An IPv6 packet from `source` to `destination`, as ipv6() with those.
inline Bytes ipv6_between(const Bytes& source, const Bytes& destination, std::uint8_t next,
                          const Bytes& transport) {
  return ipv6(next, transport, source, destination);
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
constexpr std::uint8_t kEapNak = 3;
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

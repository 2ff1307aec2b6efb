// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/share_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/memory_stream.hpp"
#include "convert/conversion.hpp"
#include "convert/ethereal_dump.hpp"
#include "dump_builder.hpp"
#include "ppp_fixtures.hpp"
#include "share/capture_report.hpp"

namespace trovik {
namespace {

using dump_builder::Bytes;
using dump_builder::bytes_of;
using dump_builder::concat;
using dump_builder::control;
using dump_builder::counted;
using dump_builder::From;
using dump_builder::ppp_session_frame;
using dump_builder::with_macs;
using dump_builder::with_stated_length;

// The record hidden in a heap block of exactly its size, so that the
// sanitizer build catches any touch past it.
Bytes hidden(const Bytes& frame, bool keep_user_name) {
  Bytes record(frame.begin(), frame.end());
  hide_secrets(record.data(), static_cast<std::uint32_t>(record.size()), keep_user_name);
  return record;
}

std::uint32_t kept_of(const Bytes& frame) {
  const Bytes record(frame.begin(), frame.end());
  return length_to_send(record.data(), static_cast<std::uint32_t>(record.size()));
}

std::string stars(std::size_t n) { return std::string(n, '*'); }

Bytes cut_to(const Bytes& frame, std::size_t length) {
  return dump_builder::slice(frame, 0, length);
}

// A session frame whose PPP packet's length field says `length`.
Bytes with_stated_length_in_frame(Bytes frame, unsigned length) {
  constexpr std::size_t kPacket = 14 + 6 + 2;
  frame[kPacket + 2] = static_cast<std::uint8_t>(length >> 8);
  frame[kPacket + 3] = static_cast<std::uint8_t>(length);
  return frame;
}

Bytes pap(const Bytes& packet) {
  return ppp_session_frame(From::router, dump_builder::kPap, packet);
}
Bytes chap(const Bytes& packet) {
  return ppp_session_frame(From::router, dump_builder::kChap, packet);
}
Bytes eap(const Bytes& packet) {
  return ppp_session_frame(From::router, dump_builder::kEap, packet);
}
Bytes eap_md5(std::uint8_t code, const Bytes& value, const std::string& name) {
  return dump_builder::eap(code, 7, dump_builder::kEapMd5Challenge,
                           concat({counted(value), bytes_of(name)}));
}

TEST(HideSecrets, ReplacesThePasswordTheResponseAndTheNameOnly) {
  const std::string name = "anna@example.net";
  const std::string password = "Tr0ub4dor&3";
  const Bytes value = ppp_fixtures::chap_response_value();
  const Bytes zeros(value.size(), 0);
  const Bytes name_bytes = bytes_of(name);
  struct Case {
    const char* name;
    Bytes frame;
    bool keep_user_name;
    Bytes want;
  };
  const Case cases[] = {
      {"PAP Authenticate-Request", pap(dump_builder::pap_request(1, name, password)), false,
       pap(dump_builder::pap_request(1, stars(name.size()), stars(password.size())))},
      {"PAP, the user name kept", pap(dump_builder::pap_request(1, name, password)), true,
       pap(dump_builder::pap_request(1, name, stars(password.size())))},
      {"CHAP Response", chap(dump_builder::chap_value(dump_builder::kChapResponse, 7, value, name)),
       false,
       chap(dump_builder::chap_value(dump_builder::kChapResponse, 7, zeros, stars(name.size())))},
      {"CHAP, the user name kept",
       chap(dump_builder::chap_value(dump_builder::kChapResponse, 7, value, name)), true,
       chap(dump_builder::chap_value(dump_builder::kChapResponse, 7, zeros, name))},
      {"a Passwd-Length past the packet: the bytes there",
       pap(control(dump_builder::kPapRequest, 1,
                   concat({counted(name_bytes), {40}, bytes_of("Tr0u")}))),
       false,
       pap(control(dump_builder::kPapRequest, 1,
                   concat({counted(bytes_of(stars(name.size()))), {40}, bytes_of("****")})))},
      {"a Peer-ID-Length past the packet",
       pap(control(dump_builder::kPapRequest, 1, {30, 'a', 'n'})), false,
       pap(control(dump_builder::kPapRequest, 1, {30, '*', '*'}))},
      {"a Value-Size past the packet",
       chap(control(dump_builder::kChapResponse, 7, {16, 0x5e, 0x11, 0xc3})), false,
       chap(control(dump_builder::kChapResponse, 7, {16, 0, 0, 0}))},
      // The record holds the whole password where the packet's length field
      // ends early: what the password's own length takes in is hidden.
      {"a PAP length field short of the password",
       pap(with_stated_length(dump_builder::pap_request(1, name, password), 4 + 1 + 16 + 1 + 3)),
       false,
       pap(with_stated_length(
           dump_builder::pap_request(1, stars(name.size()), stars(password.size())),
           4 + 1 + 16 + 1 + 3))},
      {"a CHAP length field short of the value",
       chap(with_stated_length(
           dump_builder::chap_value(dump_builder::kChapResponse, 7, value, name), 4 + 1 + 5)),
       true,
       chap(with_stated_length(
           dump_builder::chap_value(dump_builder::kChapResponse, 7, zeros, name), 4 + 1 + 5))},
      {"EAP-Response/Identity",
       eap(dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity,
                             name_bytes)),
       false,
       eap(dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity,
                             bytes_of(stars(name.size()))))},
      {"EAP-Response/Identity, the user name kept",
       eap(dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity,
                             name_bytes)),
       true,
       eap(dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity,
                             name_bytes))},
      {"EAP-Response/MD5-Challenge", eap(eap_md5(dump_builder::kEapResponse, value, name)), false,
       eap(eap_md5(dump_builder::kEapResponse, zeros, stars(name.size())))},
      {"EAP-MD5, the user name kept", eap(eap_md5(dump_builder::kEapResponse, value, name)), true,
       eap(eap_md5(dump_builder::kEapResponse, zeros, name))},
      {"an EAP-MD5 Value-Size past the packet",
       eap(dump_builder::eap(dump_builder::kEapResponse, 7, dump_builder::kEapMd5Challenge,
                             {16, 0x5e, 0x11, 0xc3})),
       false,
       eap(dump_builder::eap(dump_builder::kEapResponse, 7, dump_builder::kEapMd5Challenge,
                             {16, 0, 0, 0}))},
      {"an EAP length field short of the identity",
       eap(with_stated_length(
           dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity, name_bytes),
           4 + 1 + 3)),
       false,
       eap(with_stated_length(
           dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity,
                             bytes_of(stars(name.size()))),
           4 + 1 + 3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hidden(c.frame, c.keep_user_name), c.want);
  }
}

TEST(HideSecrets, LeavesAllElseAsItIs) {
  const std::string name = "anna@example.net";
  const Bytes pap_request_bytes = dump_builder::pap_request(1, name, "Tr0ub4dor&3");
  const Bytes frames[] = {
      pap(dump_builder::pap_reply(dump_builder::kPapAck, 1, "Login ok")),
      pap(dump_builder::pap_reply(dump_builder::kPapNak, 1, "wrong password")),
      pap(dump_builder::pap_request(1, "", "")),
      chap(dump_builder::chap_value(dump_builder::kChapChallenge, 7,
                                    ppp_fixtures::chap_challenge_value(), "FRA-BRAS-07")),
      chap(dump_builder::chap_result(dump_builder::kChapSuccess, 7, "Welcome")),
      chap(dump_builder::chap_result(dump_builder::kChapFailure, 7, "E=691 R=0")),
      // What the access server asks, and EAP's other answers.
      eap(dump_builder::eap(dump_builder::kEapRequest, 3, dump_builder::kEapIdentity,
                            bytes_of("Who are you?"))),
      eap(eap_md5(dump_builder::kEapRequest, ppp_fixtures::chap_challenge_value(), "FRA-BRAS-07")),
      eap(dump_builder::eap(dump_builder::kEapResponse, 4, dump_builder::kEapNak, {5})),
      eap(control(dump_builder::kEapSuccess, 7, {})),
      eap(dump_builder::eap(dump_builder::kEapResponse, 3, dump_builder::kEapIdentity, {})),
      // A login's bytes under another protocol, or in discovery, are no login.
      ppp_session_frame(From::router, dump_builder::kLcp, pap_request_bytes),
      ppp_session_frame(From::router, dump_builder::kIpcp, pap_request_bytes),
      dump_builder::pppoe_from(From::router, dump_builder::kPppoeDiscovery, 0, 0,
                               concat({{0xc0, 0x23}, pap_request_bytes})),
      // A PAP request cut inside its header.
      dump_builder::slice(pap(pap_request_bytes), 0, 25),
  };
  for (const Bytes& frame : frames) {
    for (const bool keep : {false, true}) {
      EXPECT_EQ(hidden(frame, keep), frame) << ::testing::PrintToString(frame);
    }
  }
}

// Cut anywhere, a record's secrets are hidden as far as it holds them: the
// cut record hidden is the whole one hidden, cut.
TEST(HideSecrets, HidesWhatACutRecordHoldsOfEachSecret) {
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
    SCOPED_TRACE(fixture.name);
    for (const Bytes& frame : fixture.frames) {
      for (const bool keep : {false, true}) {
        const Bytes whole = hidden(frame, keep);
        for (std::size_t length = 1; length < frame.size(); ++length) {
          ASSERT_EQ(hidden(cut_to(frame, length), keep), dump_builder::slice(whole, 0, length))
              << "cut at " << length;
        }
      }
    }
  }
}

// Ethernet addresses and interface identifiers, written as they read.
Bytes mac(std::uint32_t oui, std::uint32_t low) {
  return {static_cast<std::uint8_t>(oui >> 16), static_cast<std::uint8_t>(oui >> 8),
          static_cast<std::uint8_t>(oui),       static_cast<std::uint8_t>(low >> 16),
          static_cast<std::uint8_t>(low >> 8),  static_cast<std::uint8_t>(low)};
}
constexpr std::uint32_t kAvm = 0x001a4f;
constexpr std::uint32_t kAvmToo = 0x00040e;
Bytes broadcast() { return Bytes(6, 0xff); }
Bytes interface_id(std::uint64_t value) {
  Bytes out;
  for (int shift = 56; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  return out;
}

// The records through one table, in turn, each in a heap block of exactly
// its size.
std::vector<Bytes> replaced_in_turn(const std::vector<Bytes>& frames) {
  StationAddresses addresses;
  std::vector<Bytes> out;
  for (const Bytes& frame : frames) {
    Bytes record(frame.begin(), frame.end());
    addresses.replace(record.data(), static_cast<std::uint32_t>(record.size()));
    out.push_back(record);
  }
  return out;
}

struct Replaced {
  const char* name;
  Bytes frame;
  Bytes want;
};

void expect_in_turn(const std::vector<Replaced>& cases) {
  std::vector<Bytes> frames(cases.size());
  std::transform(cases.begin(), cases.end(), frames.begin(),
                 [](const Replaced& c) { return c.frame; });
  const std::vector<Bytes> got = replaced_in_turn(frames);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(got[i], cases[i].want);
  }
}

Bytes lcp_echo_between(const Bytes& destination, const Bytes& source) {
  return with_macs(
      ppp_fixtures::lcp(From::router, dump_builder::lcp_echo(dump_builder::kEchoRequest, 20, 1)),
      destination, source);
}

// Every record's Ethernet addresses, whatever the record carries: the
// first station seen gets 1, the next 2, one count over every maker, each
// number passed over where it would give an address as it was or as one
// seen already; group addresses stay.
TEST(StationAddresses, NumbersEachStationInTheOrderTheyFirstAppear) {
  const Bytes router = mac(kAvm, 0x000001);
  const Bytes server = mac(kAvmToo, 0x000002);
  const Bytes host = mac(kAvm, 0x000005);
  const Bytes other = mac(kAvm, 0x123456);
  const Bytes padi = ppp_fixtures::padi();
  Bytes ipv4_over_ethernet = lcp_echo_between(host, router);
  ipv4_over_ethernet[12] = 0x08;
  ipv4_over_ethernet[13] = 0x00;
  const Bytes short_frame = dump_builder::slice(lcp_echo_between(other, server), 0, 12);
  // clang-format off
  expect_in_turn({
      {"a PADI to everyone: the router's own number would be 1, so 2",
       with_macs(padi, broadcast(), router), with_macs(padi, broadcast(), mac(kAvm, 2))},
      {"the server: 3, of another maker", lcp_echo_between(router, server),
       lcp_echo_between(mac(kAvm, 2), mac(kAvmToo, 3))},
      {"a record of no PPPoE, to a third station: 4", ipv4_over_ethernet,
       with_macs(ipv4_over_ethernet, mac(kAvm, 4), mac(kAvm, 2))},
      {"5 would be the third station's own address: 6", lcp_echo_between(other, mac(0x333300, 1)),
       lcp_echo_between(mac(kAvm, 6), mac(0x333300, 1))},
      {"multicast stays, the router as before", lcp_echo_between(mac(0x01005e, 0xfb), router),
       lcp_echo_between(mac(0x01005e, 0xfb), mac(kAvm, 2))},
      {"a record of the two addresses alone", short_frame,
       with_macs(short_frame, mac(kAvm, 6), mac(kAvmToo, 3))},
      {"an address of zeros is a station's: 7", lcp_echo_between(mac(0, 0), mac(0, 0)),
       lcp_echo_between(mac(0, 7), mac(0, 7))},
      {"broadcast both ways stays", lcp_echo_between(broadcast(), broadcast()),
       lcp_echo_between(broadcast(), broadcast())},
      {"the server as before", lcp_echo_between(router, server),
       lcp_echo_between(mac(kAvm, 2), mac(kAvmToo, 3))},
  });
  // clang-format on
}

// Once the table is full, every new address becomes the same one, past
// every number given; the addresses given numbers keep them.
TEST(StationAddresses, HidesEveryAddressPastAFullTableAsOne) {
  std::vector<Bytes> frames;
  for (std::uint32_t i = 0; i < StationAddresses::kMacEntries; ++i) {
    frames.push_back(lcp_echo_between(broadcast(), mac(kAvm, 0x100000 + i)));
  }
  frames.push_back(lcp_echo_between(mac(kAvm, 0x100000), mac(kAvmToo, 0x200000)));
  frames.push_back(lcp_echo_between(mac(kAvm, 0xffffff), mac(kAvmToo, 0x200001)));
  const std::vector<Bytes> got = replaced_in_turn(frames);
  for (std::uint32_t i = 0; i < StationAddresses::kMacEntries; ++i) {
    ASSERT_EQ(got[i], lcp_echo_between(broadcast(), mac(kAvm, i + 1))) << i;
  }
  EXPECT_EQ(got[StationAddresses::kMacEntries],
            lcp_echo_between(mac(kAvm, 1), mac(kAvmToo, 0xffffff)));
  EXPECT_EQ(got[StationAddresses::kMacEntries + 1],
            lcp_echo_between(mac(kAvm, 0xfffffe), mac(kAvmToo, 0xffffff)));
}

Bytes ipv6cp_from_router(std::uint8_t code, const Bytes& options) {
  return ppp_session_frame(From::router, dump_builder::kIpv6cp, control(code, 1, options));
}
Bytes id_option(const Bytes& id) { return dump_builder::ipv6cp_interface_id(id); }

// IPv6CP's Interface-Identifier in each Configure packet: one made from an
// Ethernet address becomes the one made from that address's replacement,
// any other but zero a number of its own.
TEST(StationAddresses, ReplacesIpv6cpsInterfaceIdentifiers) {
  const Bytes router = dump_builder::router_mac();
  const Bytes server = dump_builder::server_mac();
  // The server, first seen as a destination, is 1; the router 2.
  const auto sent = [](const Bytes& frame) {
    return with_macs(frame, mac(kAvmToo, 1), mac(kAvm, 2));
  };
  const Bytes random = {0x3c, 0x5f, 0x11, 0x9a, 0x20, 0xb4, 0x7e, 0x01};
  const Bytes compression = dump_builder::option(2, {0x00, 0x4f});
  const Bytes group_eui64 = {0x03, 0x00, 0x5e, 0xff, 0xfe, 0x00, 0x00, 0xfb};
  const Bytes eui64_router = dump_builder::eui64_of(router);
  using dump_builder::eui64_of;
  using dump_builder::kConfigureAck;
  using dump_builder::kConfigureNak;
  using dump_builder::kConfigureRequest;
  // clang-format off
  expect_in_turn({
      {"Configure-Request: the router's", ipv6cp_from_router(kConfigureRequest, id_option(eui64_router)),
       sent(ipv6cp_from_router(kConfigureRequest, id_option(eui64_of(mac(kAvm, 2)))))},
      {"Configure-Ack", ipv6cp_from_router(kConfigureAck, id_option(eui64_router)),
       sent(ipv6cp_from_router(kConfigureAck, id_option(eui64_of(mac(kAvm, 2)))))},
      {"Configure-Nak: a station not seen yet, 3",
       ipv6cp_from_router(kConfigureNak, id_option(eui64_of(mac(kAvm, 0xabcdef)))),
       sent(ipv6cp_from_router(kConfigureNak, id_option(eui64_of(mac(kAvm, 3)))))},
      {"Configure-Reject: a random one, 1", ipv6cp_from_router(4, id_option(random)),
       sent(ipv6cp_from_router(4, id_option(interface_id(1))))},
      {"the same again, beside another option",
       ipv6cp_from_router(kConfigureRequest, concat({compression, id_option(random)})),
       sent(ipv6cp_from_router(kConfigureRequest, concat({compression, id_option(interface_id(1))})))},
      {"2 would be its own: 3", ipv6cp_from_router(kConfigureRequest, id_option(interface_id(2))),
       sent(ipv6cp_from_router(kConfigureRequest, id_option(interface_id(3))))},
      {"made from a group address: no station's, so numbered too",
       ipv6cp_from_router(kConfigureRequest, id_option(group_eui64)),
       sent(ipv6cp_from_router(kConfigureRequest, id_option(interface_id(4))))},
      {"zero asks for one and stays", ipv6cp_from_router(kConfigureRequest, id_option(Bytes(8, 0))),
       sent(ipv6cp_from_router(kConfigureRequest, id_option(Bytes(8, 0))))},
      {"an option of another length stays",
       ipv6cp_from_router(kConfigureRequest, dump_builder::option(1, dump_builder::slice(eui64_router, 0, 6))),
       sent(ipv6cp_from_router(kConfigureRequest, dump_builder::option(1, dump_builder::slice(eui64_router, 0, 6))))},
      {"a Terminate-Request's data stays", ipv6cp_from_router(5, id_option(eui64_router)),
       sent(ipv6cp_from_router(5, id_option(eui64_router)))},
      {"LCP's option 1 is no identifier",
       ppp_session_frame(From::router, dump_builder::kLcp, control(kConfigureRequest, 1, id_option(random))),
       sent(ppp_session_frame(From::router, dump_builder::kLcp, control(kConfigureRequest, 1, id_option(random))))},
      {"the length field ends inside the identifier: all of it, as far as the option goes",
       with_stated_length_in_frame(ipv6cp_from_router(kConfigureRequest, id_option(random)), 4 + 2 + 3),
       sent(with_stated_length_in_frame(ipv6cp_from_router(kConfigureRequest, id_option(interface_id(1))), 4 + 2 + 3))},
      {"the record ends inside the identifier: what it holds of it zeroed",
       cut_to(ipv6cp_from_router(kConfigureRequest, id_option(random)), 22 + 4 + 2 + 6),
       cut_to(sent(ipv6cp_from_router(kConfigureRequest, id_option(Bytes(8, 0)))), 22 + 4 + 2 + 6)},
      {"and inside one made from an address: past its maker's part",
       cut_to(ipv6cp_from_router(kConfigureRequest, id_option(eui64_router)), 22 + 4 + 2 + 7),
       cut_to(sent(ipv6cp_from_router(kConfigureRequest, id_option(eui64_of(mac(kAvm, 0))))), 22 + 4 + 2 + 7)},
  });
  // clang-format on
}

Bytes ipv6_from_router(const Bytes& source, const Bytes& destination, std::uint8_t next = 17,
                       const Bytes& transport = dump_builder::udp(1, 2, {})) {
  return ppp_session_frame(From::router, dump_builder::kIpv6,
                           dump_builder::ipv6_between(source, destination, next, transport));
}

// The frame of an IPv6 packet at `datagram` with its addresses replaced
// and all else, a checksum over the old ones too, as it was.
Bytes readdressed(Bytes frame, const Bytes& source, const Bytes& destination,
                  std::size_t datagram = 22) {
  std::copy(source.begin(), source.end(),
            frame.begin() + static_cast<std::ptrdiff_t>(datagram + 8));
  std::copy(destination.begin(), destination.end(),
            frame.begin() + static_cast<std::ptrdiff_t>(datagram + 24));
  return frame;
}

// The session frame with its protocol field compressed to one byte.
Bytes with_compressed_protocol(Bytes frame) {
  frame.erase(frame.begin() + 20);
  frame[19] = static_cast<std::uint8_t>(frame[19] - 1);
  return frame;
}

// An IPv6 address whose interface identifier is made from a station's
// Ethernet address gets the one made from its replacement, link-local or
// global; one IPv6CP numbered gets its number; all others stay. A TCP, UDP
// or ICMPv6 checksum behind them becomes the one over the replacements.
TEST(StationAddresses, ReplacesTheInterfaceIdentifiersOfIpv6Addresses) {
  using dump_builder::eui64_of;
  using dump_builder::ipv6_address;
  using dump_builder::link_local_prefix;
  const Bytes global = {0x20, 0x01, 0x0d, 0xb8, 0x00, 0x01, 0x00, 0x02};
  const Bytes router = ipv6_address(global, eui64_of(dump_builder::router_mac()));
  const Bytes router_sent = ipv6_address(global, eui64_of(mac(kAvm, 2)));
  const Bytes laptop = ipv6_address(link_local_prefix(), eui64_of(mac(0x3c22fb, 0x7a0102)));
  const Bytes laptop_sent = ipv6_address(link_local_prefix(), eui64_of(mac(0x3c22fb, 3)));
  const Bytes random = {0x3c, 0x5f, 0x11, 0x9a, 0x20, 0xb4, 0x7e, 0x01};
  const Bytes all_nodes = {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const auto sent = [](const Bytes& frame) {
    return with_macs(frame, mac(kAvmToo, 1), mac(kAvm, 2));
  };
  const Bytes one = ipv6_address(link_local_prefix(), interface_id(1));
  const Bytes random_global = ipv6_address(global, random);
  const Bytes echo = {128, 0, 0, 0, 0, 1, 0, 1, 'h', 'i'};
  const Bytes ack = dump_builder::tcp(40001, 443, {});
  Bytes no_checksum = ipv6_from_router(router, all_nodes);
  no_checksum[22 + 40 + 6] = 0;
  no_checksum[22 + 40 + 7] = 0;
  const Bytes hop_by_hop = ipv6_from_router(router, all_nodes, 0, {58, 0, 5, 2, 0, 0, 1, 0});
  const Bytes laptop_cut = cut_to(ipv6_from_router(laptop, all_nodes), 22 + 8 + 14);
  const Bytes checksum_cut = cut_to(ipv6_from_router(router, all_nodes), 22 + 40 + 6);
  const Bytes in_ipv4 =
      ppp_session_frame(From::router, dump_builder::kIpv4,
                        dump_builder::slice(ipv6_from_router(laptop, all_nodes), 22, 48));
  // clang-format off
  expect_in_turn({
      {"global, from the router's address, over UDP", ipv6_from_router(router, all_nodes),
       sent(ipv6_from_router(router_sent, all_nodes))},
      {"link-local, of a station not seen before: 3, over ICMPv6",
       ipv6_from_router(laptop, router, 58, echo), sent(ipv6_from_router(laptop_sent, router_sent, 58, echo))},
      {"over TCP", ipv6_from_router(all_nodes, laptop, 6, ack), sent(ipv6_from_router(all_nodes, laptop_sent, 6, ack))},
      {"an identifier IPv6CP has not given stays", ipv6_from_router(random_global, one),
       sent(ipv6_from_router(random_global, one))},
      {"IPv6CP gives it", ipv6cp_from_router(dump_builder::kConfigureRequest, id_option(random)),
       sent(ipv6cp_from_router(dump_builder::kConfigureRequest, id_option(interface_id(1))))},
      {"then it is its number in every address",
       ipv6_from_router(ipv6_address(link_local_prefix(), random), random_global),
       sent(ipv6_from_router(one, ipv6_address(global, interface_id(1))))},
      {"behind a compressed protocol field", with_compressed_protocol(ipv6_from_router(router, all_nodes)),
       sent(with_compressed_protocol(ipv6_from_router(router_sent, all_nodes)))},
      {"UDP's zero, no checksum, stays", no_checksum, sent(readdressed(no_checksum, router_sent, all_nodes))},
      {"no checksum behind an extension header", hop_by_hop, sent(readdressed(hop_by_hop, router_sent, all_nodes))},
      {"a UDP header cut before its checksum", checksum_cut, sent(readdressed(checksum_cut, router_sent, all_nodes))},
      {"the same bytes in IPv4 are no address", in_ipv4, sent(in_ipv4)},
      {"a header cut inside the address's last three bytes: what is there zeroed", laptop_cut,
       cut_to(sent(readdressed(ipv6_from_router(laptop, all_nodes), ipv6_address(link_local_prefix(), eui64_of(mac(0x3c22fb, 0))), all_nodes)), 22 + 8 + 14)},
  });
  // clang-format on
}

// Past a full table of identifiers, every new one becomes the same, past
// every number given; those given numbers keep them, in IPv6 too.
TEST(StationAddresses, HidesEveryInterfaceIdentifierPastAFullTableAsOne) {
  // A Configure-Request of the identifier `id`, between group addresses.
  const Bytes zero =
      with_macs(ipv6cp_from_router(dump_builder::kConfigureRequest, id_option(interface_id(0))),
                broadcast(), broadcast());
  const auto request = [&zero](std::uint64_t id) {
    Bytes frame = zero;
    const Bytes value = interface_id(id);
    std::copy(value.begin(), value.end(), frame.end() - 8);
    return frame;
  };
  constexpr std::uint64_t kFirst = 0x3c5f119a20b40000;
  constexpr std::uint64_t kWhenFull = 0xffffffff;
  std::vector<Bytes> frames;
  for (std::uint64_t i = 0; i < StationAddresses::kInterfaceIdEntries; ++i) {
    frames.push_back(request(kFirst + i));
  }
  frames.push_back(request(kFirst + StationAddresses::kInterfaceIdEntries));
  frames.push_back(request(kWhenFull));
  const Bytes first =
      dump_builder::ipv6_address(dump_builder::link_local_prefix(), interface_id(kFirst));
  frames.push_back(with_macs(ipv6_from_router(first, first), broadcast(), broadcast()));
  const std::vector<Bytes> got = replaced_in_turn(frames);
  for (std::uint64_t i = 0; i < StationAddresses::kInterfaceIdEntries; ++i) {
    ASSERT_EQ(got[i], request(i + 1)) << i;
  }
  const std::size_t full = StationAddresses::kInterfaceIdEntries;
  EXPECT_EQ(got[full], request(kWhenFull));
  EXPECT_EQ(got[full + 1], request(kWhenFull - 1));
  const Bytes one = dump_builder::ipv6_address(dump_builder::link_local_prefix(), interface_id(1));
  EXPECT_EQ(got[full + 2], with_macs(ipv6_from_router(one, one), broadcast(), broadcast()));
}

// A record cut anywhere has its addresses replaced as far as it holds them:
// the cut record replaced is the whole one replaced and cut, but for the
// address or identifier the cut splits, in its last eight bytes, whose
// bytes are either the whole one's or zero.
TEST(StationAddresses, ReplacesWhatACutRecordHoldsOfEachAddress) {
  using dump_builder::eui64_of;
  std::vector<Bytes> frames = {
      lcp_echo_between(mac(kAvm, 0x123456), mac(kAvmToo, 0xabcdef)),
      ipv6_from_router(dump_builder::ipv6_address(dump_builder::link_local_prefix(),
                                                  eui64_of(mac(kAvm, 0x123456))),
                       dump_builder::ipv6_address(dump_builder::link_local_prefix(),
                                                  eui64_of(mac(kAvmToo, 0xabcdef)))),
      ipv6cp_from_router(dump_builder::kConfigureRequest,
                         concat({id_option({0x3c, 0x5f, 0x11, 0x9a, 0x20, 0xb4, 0x7e, 0x01}),
                                 id_option(eui64_of(mac(kAvm, 0x123456)))})),
  };
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
    frames.insert(frames.end(), fixture.frames.begin(), fixture.frames.end());
  }
  for (const Bytes& frame : frames) {
    const Bytes whole = replaced_in_turn({frame})[0];
    for (std::size_t length = 1; length < frame.size(); ++length) {
      const Bytes cut = replaced_in_turn({cut_to(frame, length)})[0];
      for (std::size_t at = 0; at < length; ++at) {
        const bool split = at + 8 >= length;
        ASSERT_TRUE(cut[at] == whole[at] || (split && cut[at] == 0))
            << ::testing::PrintToString(frame) << " cut at " << length << ", byte " << at;
      }
    }
  }
}

TEST(LengthToSend, KeepsTheHeadersOfTheUsersTrafficAndAllElse) {
  constexpr std::uint32_t kPppoe = 14 + 6;
  constexpr std::uint32_t kPpp = 2;
  constexpr std::uint32_t kIpv4 = 20;
  constexpr std::uint32_t kIpv6 = 40;
  const Bytes content = bytes_of("the user's own words");
  const Bytes udp = dump_builder::udp(1, 2, content);
  const Bytes echo = concat({{8, 0, 0, 0, 0, 1, 0, 1}, content});
  const auto ipv4 = [](std::uint8_t protocol, const Bytes& transport) {
    return dump_builder::ipv4(protocol, true, {192, 0, 2, 1}, transport);
  };
  const auto over_ipv4 = [](const Bytes& datagram) {
    return ppp_session_frame(From::router, dump_builder::kIpv4, datagram);
  };
  const auto over_ipv6 = [](std::uint8_t next, const Bytes& transport) {
    return ppp_session_frame(From::router, dump_builder::kIpv6,
                             dump_builder::ipv6(next, transport));
  };
  Bytes with_ip_options = ipv4(17, udp);
  with_ip_options[0] = 0x46;  // a header of 24 bytes: four of the UDP header are options
  Bytes later_fragment = ipv4(17, udp);
  later_fragment[7] = 0x10;  // fragment offset 16
  Bytes short_tcp_offset = ipv4(6, dump_builder::tcp(1, 2, content));
  short_tcp_offset[kIpv4 + 12] = 0x20;  // a data offset of 2 words, below TCP's 5
  const Bytes compressed = dump_builder::pppoe_from(From::router, dump_builder::kPppoeSession, 0, 1,
                                                    concat({{0x21}, ipv4(17, udp)}));
  struct Case {
    const char* name;
    Bytes frame;
    std::uint32_t kept;
  };
  // clang-format off
  const Case cases[] = {
      {"IPv4 UDP", over_ipv4(ipv4(17, udp)), kPppoe + kPpp + kIpv4 + 8},
      {"IPv4 TCP with 12 bytes of options", over_ipv4(ipv4(6, dump_builder::tcp(1, 2, content, 12))), kPppoe + kPpp + kIpv4 + 32},
      {"IPv4 TCP whose data offset is below its header", over_ipv4(short_tcp_offset), kPppoe + kPpp + kIpv4 + 20},
      {"IPv4 ICMP", over_ipv4(ipv4(1, echo)), kPppoe + kPpp + kIpv4 + 8},
      {"IPv4 with options", over_ipv4(with_ip_options), kPppoe + kPpp + 24 + 8},
      {"IPv4, a later fragment: all past the IP header is content", over_ipv4(later_fragment), kPppoe + kPpp + kIpv4},
      {"IPv4 of another protocol (GRE)", over_ipv4(ipv4(47, content)), kPppoe + kPpp + kIpv4},
      {"IPv4 shorter than its header", over_ipv4({0x45, 0, 0, 40, 0, 0}), kPppoe + kPpp + 6},
      {"a UDP header cut short", over_ipv4(dump_builder::slice(ipv4(17, udp), 0, kIpv4 + 5)), kPppoe + kPpp + kIpv4 + 5},
      {"IPv4 behind a compressed protocol field", compressed, kPppoe + 1 + kIpv4 + 8},
      {"IPv6 UDP", over_ipv6(17, udp), kPppoe + kPpp + kIpv6 + 8},
      {"IPv6 ICMPv6", over_ipv6(58, echo), kPppoe + kPpp + kIpv6 + 8},
      {"IPv6 behind an extension header", over_ipv6(0, content), kPppoe + kPpp + kIpv6},
      {"a PAP request, kept whole", pap(dump_builder::pap_request(1, "anna", "secret")), kPppoe + kPpp + 4 + 1 + 4 + 1 + 6},
      {"a discovery packet, kept whole", ppp_fixtures::padi(), kPppoe + 4 + 4 + 4},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kept_of(c.frame), c.kept);
  }
}

struct Record {
  std::uint32_t incl_len = 0;
  std::uint32_t orig_len = 0;
  Bytes data;
};

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::vector<Record> records_of(const Bytes& pcap) {
  std::vector<Record> out;
  std::size_t at = kFileHeaderSize;
  while (at + 16 <= pcap.size()) {
    Record r;
    r.incl_len = le32(&pcap[at + 8]);
    r.orig_len = le32(&pcap[at + 12]);
    at += 16;
    if (pcap.size() - at < r.incl_len) break;
    r.data = dump_builder::slice(pcap, at, r.incl_len);
    at += r.incl_len;
    out.push_back(r);
  }
  EXPECT_EQ(at, pcap.size()) << "a record cut short";
  return out;
}

bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

struct Copies {
  Bytes capture;
  Bytes copy;
};

// The run as trovik-share makes it: the capture, and beside it the report
// and the copy.
Copies run(const Bytes& dump, bool keep_user_name) {
  MemoryInputStream in(dump);
  MemoryOutputStream capture;
  MemoryOutputStream copy_out;
  CaptureReport report;
  ShareCopy copy(copy_out, keep_user_name);
  ConsumerPair consumers(report, copy);
  MessageText messages;
  PacketCounts counts;
  EXPECT_EQ(convert(in, capture, "in", "out", messages, counts, &consumers), kExitSuccess);
  EXPECT_FALSE(copy.failed());
  EXPECT_EQ(report.finish().records, counts.found);
  return {capture.bytes(), copy_out.bytes()};
}

TEST(ShareCopy, SendsEveryRecordWithNoSecretAndTrafficCutToItsHeaders) {
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
    SCOPED_TRACE(fixture.name);
    // A damaged packet among them: its empty record stays in its place.
    ppp_fixtures::Frames frames = fixture.frames;
    frames.insert(frames.begin() + 1, Bytes(40, 0x07));
    for (const bool keep : {false, true}) {
      const Copies c = run(ppp_fixtures::dump_of(frames), keep);
      ASSERT_EQ(Bytes(c.copy.begin(), c.copy.begin() + kFileHeaderSize),
                Bytes(kFileHeader, kFileHeader + kFileHeaderSize));
      const std::vector<Record> captured = records_of(c.capture);
      const std::vector<Record> sent = records_of(c.copy);
      ASSERT_EQ(sent.size(), captured.size());
      for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(sent[i].orig_len, captured[i].orig_len);
        const bool traffic = captured[i].incl_len > 21 && captured[i].data[13] == 0x64 &&
                             captured[i].data[20] == 0 &&
                             (captured[i].data[21] == 0x21 || captured[i].data[21] == 0x57);
        EXPECT_EQ(sent[i].incl_len < sent[i].orig_len, traffic);
      }
      EXPECT_FALSE(contains(c.copy, bytes_of(ppp_fixtures::kPassword)));
      EXPECT_FALSE(contains(c.copy, ppp_fixtures::chap_response_value()));
      EXPECT_EQ(contains(c.copy, bytes_of(ppp_fixtures::kUserName)),
                keep && contains(c.capture, bytes_of(ppp_fixtures::kUserName)));
    }
  }
}

bool is_station(const Bytes& address) { return (address[0] & 1) == 0; }

// Each station's address has one replacement throughout the copy, and each
// replacement one address: its maker's part kept, the rest another. The
// copy's records are the capture's with that done, the interface
// identifiers made from the addresses made from the replacements, the
// secrets hidden and the traffic cut; no address of the capture's, nor its
// identifier, is in the copy.
TEST(ShareCopy, ReplacesEachStationsAddressOneForOneThroughTheCopy) {
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
    SCOPED_TRACE(fixture.name);
    for (const bool keep : {false, true}) {
      const Copies c = run(ppp_fixtures::dump_of(fixture.frames), keep);
      const std::vector<Record> captured = records_of(c.capture);
      const std::vector<Record> sent = records_of(c.copy);
      ASSERT_EQ(sent.size(), captured.size());
      std::map<Bytes, Bytes> replacement;
      std::map<Bytes, Bytes> original;
      for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        Bytes want = hidden(captured[i].data, keep);
        want.resize(sent[i].incl_len);
        for (const std::size_t at : {std::size_t{0}, std::size_t{6}}) {
          if (want.size() < at + 6) break;
          const Bytes was = dump_builder::slice(want, at, 6);
          const Bytes is = dump_builder::slice(sent[i].data, at, 6);
          if (!is_station(was)) {
            EXPECT_EQ(is, was);
            continue;
          }
          EXPECT_EQ(dump_builder::slice(is, 0, 3), dump_builder::slice(was, 0, 3));
          EXPECT_NE(dump_builder::slice(is, 3, 3), dump_builder::slice(was, 3, 3));
          EXPECT_EQ(replacement.emplace(was, is).first->second, is);
          EXPECT_EQ(original.emplace(is, was).first->second, was);
          std::copy(is.begin(), is.end(), want.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (const auto& [was, is] : replacement) {
          const Bytes id = dump_builder::eui64_of(was);
          const Bytes new_id = dump_builder::eui64_of(is);
          for (auto found = std::search(want.begin(), want.end(), id.begin(), id.end());
               found != want.end(); found = std::search(found, want.end(), id.begin(), id.end())) {
            found = std::copy(new_id.begin(), new_id.end(), found);
          }
        }
        EXPECT_EQ(sent[i].data, want);
      }
      for (const auto& [was, is] : replacement) {
        EXPECT_FALSE(contains(c.copy, was)) << ::testing::PrintToString(was);
        EXPECT_FALSE(contains(c.copy, dump_builder::eui64_of(was)))
            << ::testing::PrintToString(was);
      }
    }
  }
}

TEST(ShareCopy, WritesNothingMoreOnceAWriteFellShort) {
  const Bytes frame = pap(dump_builder::pap_request(1, "anna", "secret"));
  for (const bool hold_back : {false, true}) {
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{kFileHeaderSize + 20}}) {
      SCOPED_TRACE(std::to_string(capacity) + (hold_back ? ", the header held back" : ""));
      // The writes the output saw, with `more` records after the one that
      // does not fit.
      const auto writes_with = [&](int more) {
        MemoryOutputStream out(capacity);
        ShareCopy copy(out, false, hold_back);
        // Held back, the header is not written at all.
        EXPECT_EQ(copy.failed(), capacity < kFileHeaderSize && !hold_back);
        copy.record(1, trovik::dump_record(static_cast<std::uint32_t>(frame.size())), frame.data());
        EXPECT_TRUE(copy.failed());
        for (int i = 0; i < more; ++i) {
          copy.record(2 + 2 * i, trovik::dump_record(static_cast<std::uint32_t>(frame.size())),
                      frame.data());
          copy.invalidated(3 + 2 * i);
        }
        return out.writes();
      };
      EXPECT_EQ(writes_with(2), writes_with(0));
    }
  }
}

ppp_fixtures::Frames echoes(std::size_t count) {
  return ppp_fixtures::Frames(
      count, ppp_fixtures::lcp(From::router, dump_builder::lcp_echo(dump_builder::kEchoRequest, 20,
                                                                    ppp_fixtures::kRouterMagic)));
}

// Echoes between group addresses, which name no station: records the copy
// leaves as they are.
ppp_fixtures::Frames echoes_to_groups(std::size_t count) {
  ppp_fixtures::Frames out = echoes(count);
  for (Bytes& frame : out) frame = with_macs(frame, broadcast(), mac(0x01005e, 0x000001));
  return out;
}

ppp_fixtures::Frames frames_of(std::initializer_list<ppp_fixtures::Frames> parts) {
  ppp_fixtures::Frames out;
  for (const ppp_fixtures::Frames& part : parts) ppp_fixtures::add(out, part);
  return out;
}

// The run as the page makes it, the copy's beginning held back: the
// capture, the copy file, and how much of the capture the copy begins with.
struct HeldBack {
  Bytes capture;
  Bytes file;
  std::size_t held_back = 0;
  // The capture's held-back beginning and the file, as the page joins them.
  Bytes joined() const {
    Bytes copy(capture.begin(), capture.begin() + static_cast<std::ptrdiff_t>(held_back));
    dump_builder::append(copy, file);
    return copy;
  }
};

HeldBack run_held_back(const Bytes& dump, bool keep_user_name) {
  MemoryInputStream in(dump);
  MemoryOutputStream capture;
  MemoryOutputStream file;
  ShareCopy copy(file, keep_user_name, true);
  MessageText messages;
  PacketCounts counts;
  EXPECT_EQ(convert(in, capture, "in", "out", messages, counts, &copy), kExitSuccess);
  EXPECT_FALSE(copy.failed());
  return {capture.bytes(), file.bytes(), copy.held_back()};
}

// Held back where the capture is kept beside it, the copy's beginning that
// is the capture's own is left out of the copy file: the capture's first
// held_back() bytes and the file, joined, are byte for byte the copy
// written whole, and held back is all that the copy shares with the
// capture up to its first record that differs.
TEST(ShareCopy, HeldBackIsTheCapturesBeginningTheCopySharesAndNoMore) {
  const ppp_fixtures::Frames request = {
      pap(dump_builder::pap_request(1, ppp_fixtures::kUserName, ppp_fixtures::kPassword))};
  const ppp_fixtures::Frames traffic = ppp_fixtures::ipv4_traffic();
  const ppp_fixtures::Frames damaged = {Bytes(40, 0x07)};
  struct Case {
    const char* name;
    ppp_fixtures::Frames frames;
    std::size_t shared;  // how many frames begin both alike
  };
  const Case cases[] = {
      {"nothing the copy changes", frames_of({echoes_to_groups(40), damaged, echoes_to_groups(3)}),
       44},
      {"a login after echoes and a damaged packet",
       frames_of({echoes_to_groups(40), damaged, echoes_to_groups(3), request, echoes(3)}), 44},
      {"traffic after echoes", frames_of({echoes_to_groups(40), traffic, echoes(3), request}), 40},
      {"a station's address after echoes",
       frames_of({echoes_to_groups(40), damaged, echoes(3), echoes_to_groups(3)}), 41},
      {"a login first", frames_of({request, echoes(3)}), 0},
      {"a station's address first", frames_of({echoes(3), echoes_to_groups(3)}), 0},
      {"no packet", {}, 0},
  };
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
    SCOPED_TRACE(fixture.name);
    // Each fixture through the same run, whatever it begins with.
    const Bytes dump = ppp_fixtures::dump_of(fixture.frames);
    EXPECT_EQ(run_held_back(dump, false).joined(), run(dump, false).copy);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(keep ? "the user name kept" : "the user name hidden");
      const Bytes dump = ppp_fixtures::dump_of(c.frames);
      const Copies whole = run(dump, keep);
      const HeldBack held = run_held_back(dump, keep);
      EXPECT_EQ(held.capture, whole.capture);
      std::size_t shared = kFileHeaderSize;
      for (std::size_t i = 0; i < c.shared; ++i) {
        shared += kRecordHeaderSize + (c.frames[i] == damaged[0] ? 0 : c.frames[i].size());
      }
      ASSERT_EQ(held.held_back, shared);
      EXPECT_EQ(held.joined(), whole.copy);
    }
  }
}

}  // namespace
}  // namespace trovik

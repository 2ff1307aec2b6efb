// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture_report.hpp"
#include "conversion.hpp"
#include "dump_builder.hpp"
#include "ethereal_dump.hpp"
#include "memory_stream.hpp"
#include "ppp_fixtures.hpp"

namespace trovik {
namespace {

using dump_builder::Bytes;
using dump_builder::bytes_of;
using dump_builder::concat;
using dump_builder::control;
using dump_builder::counted;
using dump_builder::From;
using dump_builder::ppp_session_frame;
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

Bytes pap(const Bytes& packet) {
  return ppp_session_frame(From::router, dump_builder::kPap, packet);
}
Bytes chap(const Bytes& packet) {
  return ppp_session_frame(From::router, dump_builder::kChap, packet);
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
          ASSERT_EQ(hidden(dump_builder::slice(frame, 0, length), keep),
                    dump_builder::slice(whole, 0, length))
              << "cut at " << length;
        }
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
        copy.record(1, frame.data(), static_cast<std::uint32_t>(frame.size()));
        EXPECT_TRUE(copy.failed());
        for (int i = 0; i < more; ++i) {
          copy.record(2 + 2 * i, frame.data(), static_cast<std::uint32_t>(frame.size()));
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
      {"nothing the copy changes", frames_of({echoes(40), damaged, echoes(3)}), 44},
      {"a login after echoes and a damaged packet",
       frames_of({echoes(40), damaged, echoes(3), request, echoes(3)}), 44},
      {"traffic after echoes", frames_of({echoes(40), traffic, echoes(3), request}), 40},
      {"a login first", frames_of({request, echoes(3)}), 0},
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

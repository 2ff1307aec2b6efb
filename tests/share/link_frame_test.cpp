// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/link_frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "capture_builder.hpp"
#include "common/memory_stream.hpp"
#include "common/messages.hpp"
#include "convert/ethereal_dump.hpp"
#include "dump_builder.hpp"
#include "ppp_fixtures.hpp"
#include "share/capture_report.hpp"
#include "share/report_format.hpp"
#include "share/share_copy.hpp"

namespace trovik {
namespace {

using capture_builder::LinkInfo;
using capture_builder::Wrap;
using dump_builder::Bytes;
using dump_builder::From;
using ppp_fixtures::Frames;

CaptureRecord record_on(std::uint32_t link_type, std::size_t captured, std::size_t original) {
  CaptureRecord record;
  record.link_type = link_type;
  record.captured = static_cast<std::uint32_t>(captured);
  record.original = static_cast<std::uint32_t>(original);
  return record;
}

LinkFrame parsed(std::uint32_t link_type, const Bytes& bytes) {
  // In a heap block of exactly its size, for the sanitizer build.
  const Bytes record(bytes.begin(), bytes.end());
  return parse_link_frame(record_on(link_type, record.size(), record.size()), record.data());
}

Bytes span_of(const Bytes& bytes, Span span) {
  return dump_builder::slice(bytes, span.at, span.size);
}

const Bytes kPap =
    ppp_session_frame(From::router, dump_builder::kPap, dump_builder::pap_request(1, "anna", "pw"));
const Bytes kPadi = ppp_fixtures::padi();
const Bytes kPado =
    dump_builder::discovery_frame(From::server, dump_builder::kPado, 0, {ppp_fixtures::ac_name()});
const Bytes kPing = ppp_fixtures::ipv4_traffic()[0];

// Each link's header around the same frames: the packet it carries as the
// Ethernet frame's PPPoE carries it, the sender's address where the link
// has one, and the direction where it tells one.
TEST(LinkFrame, FindsTheSamePacketBehindEachLinksHeader) {
  for (const LinkInfo& link : capture_builder::links()) {
    SCOPED_TRACE(link.name);
    for (const Bytes& frame : {kPap, kPadi, kPado, kPing}) {
      const Bytes record = capture_builder::wrapped(frame, link.wrap);
      const PppoeFrame want = parse_pppoe_frame(frame.data(), frame.size());
      const bool ip = want.protocol == kProtocolIpv4;
      if (record.empty()) {
        EXPECT_TRUE(want.kind == FrameKind::discovery ? !link.discovery
                                                      : link.wrap == Wrap::raw && !ip);
        continue;
      }
      const LinkFrame got = parsed(link.link_type, record);
      ASSERT_EQ(got.packet.kind, want.kind);
      EXPECT_EQ(got.packet.code, link.wrap == Wrap::raw ? 0 : want.code);
      EXPECT_EQ(got.packet.protocol, want.protocol);
      EXPECT_EQ(span_of(record, got.packet.information), span_of(frame, want.information));
      const bool pppoe = link.discovery;
      EXPECT_EQ(got.packet.has_session_id, pppoe);
      if (pppoe) {
        EXPECT_EQ(got.packet.session_id, want.session_id);
        EXPECT_EQ(span_of(record, got.packet.payload), span_of(frame, want.payload));
      }
      const bool from_router = capture_builder::from_router(frame);
      EXPECT_EQ(span_of(record, got.source),
                link.addresses ? dump_builder::slice(frame, 6, 6) : Bytes{});
      const Direction direction = from_router ? Direction::sent : Direction::received;
      EXPECT_EQ(got.direction, link.direction ? direction : Direction::unknown);
    }
  }
}

// What the links' headers hold beyond the fixtures' plain frames.
TEST(LinkFrame, ReadsEachHeadersFieldsAsTheyAre) {
  // Ethernet padding past the PPPoE length field is not the packet's.
  Bytes padded = kPap;
  padded.resize(60, 0);
  const LinkFrame ethernet = parsed(kLinkTypeEthernet, padded);
  EXPECT_EQ(span_of(padded, ethernet.packet.information),
            span_of(kPap, parse_pppoe_frame(kPap.data(), kPap.size()).information));
  EXPECT_EQ(ethernet.addresses_end, 12U);

  // Three tags are more than a line carries: not read as PPPoE.
  Bytes three = capture_builder::wrapped(kPap, Wrap::qinq);
  three.insert(three.begin() + 12, {0x91, 0x00, 0x00, 0x07});
  EXPECT_EQ(parsed(kLinkTypeEthernet, three).packet.kind, FrameKind::other);
  Bytes old_tag = capture_builder::wrapped(kPap, Wrap::vlan);
  old_tag[12] = 0x91;
  EXPECT_EQ(parsed(kLinkTypeEthernet, old_tag).packet.protocol, kProtocolPap);

  // A cooked capture's address of another length, and a packet type of
  // another host to another: no direction.
  Bytes sll = capture_builder::wrapped(kPap, Wrap::sll);
  sll[1] = 3;
  sll[5] = 4;
  const LinkFrame other = parsed(kLinkTypeLinuxSll, sll);
  EXPECT_EQ(other.direction, Direction::unknown);
  EXPECT_EQ(other.source.size, 4U);
  EXPECT_EQ(other.address_field.at, 6U);
  EXPECT_EQ(other.address_field.size, 8U);
  EXPECT_EQ(other.addresses_end, 14U);
  EXPECT_EQ(parsed(kLinkTypeLinuxSll2, capture_builder::wrapped(kPap, Wrap::sll2)).addresses_end,
            20U);

  // A cooked capture of IP, as a Linux router's PPP interface gives it.
  const Bytes ip = capture_builder::wrapped(kPing, Wrap::raw);
  Bytes cooked = {0, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00};
  cooked.insert(cooked.end(), ip.begin(), ip.end());
  const LinkFrame cooked_ip = parsed(kLinkTypeLinuxSll, cooked);
  EXPECT_EQ(cooked_ip.packet.protocol, kProtocolIpv4);
  EXPECT_EQ(span_of(cooked, cooked_ip.packet.information), ip);
  EXPECT_EQ(cooked_ip.direction, Direction::sent);

  // Cisco HDLC's IP, and raw IP by its version or its link type.
  Bytes cisco = {0x0f, 0x00, 0x08, 0x00};
  cisco.insert(cisco.end(), ip.begin(), ip.end());
  EXPECT_EQ(span_of(cisco, parsed(kLinkTypePppHdlc, cisco).packet.information), ip);
  EXPECT_EQ(parsed(kLinkTypeIpv4, ip).packet.protocol, kProtocolIpv4);
  EXPECT_EQ(parsed(kLinkTypeIpv6, ip).packet.protocol, kProtocolIpv6);
  Bytes not_ip = ip;
  not_ip[0] = 0x50;
  EXPECT_EQ(parsed(kLinkTypeRaw, not_ip).packet.kind, FrameKind::other);

  // PPP with direction: any byte but 0 is sent; pppd's only 1.
  Bytes with_dir = capture_builder::wrapped(kPap, Wrap::ppp_with_dir);
  with_dir[0] = 0x7f;
  EXPECT_EQ(parsed(kLinkTypePppWithDirection, with_dir).direction, Direction::sent);
  Bytes pppd = capture_builder::wrapped(kPap, Wrap::pppd);
  pppd[0] = 0x7f;
  EXPECT_EQ(parsed(kLinkTypePppPppd, pppd).direction, Direction::unknown);

  // pcapng's epb_flags tell a direction where the link does not.
  CaptureRecord flagged = record_on(kLinkTypeEthernet, kPap.size(), kPap.size());
  flagged.has_flags = true;
  for (const auto& [flags, direction] :
       {std::pair{0x1U, Direction::received}, std::pair{0x2U, Direction::sent},
        std::pair{0x3U, Direction::unknown}, std::pair{0x0U, Direction::unknown}}) {
    flagged.flags = flags;
    EXPECT_EQ(parse_link_frame(flagged, kPap.data()).direction, direction) << flags;
  }

  // A link type not read: nothing of it taken for a packet or an address.
  const LinkFrame unread = parsed(147, kPap);
  EXPECT_EQ(unread.packet.kind, FrameKind::other);
  EXPECT_EQ(unread.address_field.size, 0U);
  EXPECT_EQ(unread.addresses_end, 0U);
}

// What the analysis gives, attempt by attempt, as far as `link` can tell
// it; the fields it cannot are left out:
//
//   link                       discovery  session ids  ends (who ended, whose MRU)
//   ethernet, vlan, qinq          yes        yes        by address, as the dump
//   sll, sll2                     yes        yes        by direction; the dump's where it knows
//   pppoe (no Ethernet header)    yes        yes        unknown
//   ppp, ppp-bare, ppp-hdlc       no         none       unknown
//   pppd, ppp-with-dir            no         none       by direction; the dump's where it knows
//   raw                           only the traffic's count and size
//
// A link without discovery is compared with a dump of the frames it
// carries, all in one session, as a PPP link has no session of its own.
// Where the link tells no end, the router's address is known only from a
// request that also asked for name servers: where it is, it is the dump's,
// and so is the record a connection rests on; where not, there is none.
struct Seen {
  bool ids = true;
  bool ends = true;     // who ended it, whose MRU, as the dump's
  bool address = true;  // the address, and the record it rests on
};

std::string text_of(const ReportText& text) {
  return text.present ? std::string(text.bytes, text.bytes + text.size) : "-";
}

std::string facts_of(const Attempt& a, const Seen& seen) {
  std::ostringstream out;
  out << "records " << a.first_record << "-" << a.last_record << " verdict "
      << static_cast<int>(a.verdict) << " evidence";
  for (std::size_t i = 0; i < a.evidence_count && seen.address; ++i) out << " " << a.evidence[i];
  out << " before " << a.began_before_capture << " calls " << a.calls << "/" << a.unanswered_calls
      << " ac " << text_of(a.ac_name) << " errors " << a.discovery_error_count << " confirmed "
      << a.session_confirmed << " payload " << a.max_payload_asked << a.max_payload_answered
      << " lcp " << a.lcp_up << " auth " << static_cast<int>(a.auth_protocol) << a.auth_refused
      << a.auth_refused_nak << a.login_sent << static_cast<int>(a.auth) << " " << a.auth_failures
      << " " << text_of(a.auth_message) << " " << a.auth_error_code << " user "
      << text_of(a.user_name) << " ipcp " << a.ipcp_up;
  if (seen.address) {
    out << a.has_address;
    for (const std::uint8_t byte : a.address) out << "." << static_cast<int>(byte);
    out << " dns " << a.dns_count;
  }
  out << " rejected " << a.dns_rejected << " ipv6cp " << static_cast<int>(a.ipv6cp) << a.has_prefix
      << static_cast<int>(a.prefix_length) << a.router_advertisement << " ended " << a.ended << " "
      << text_of(a.end_text) << " " << a.end_binary << " echoes " << a.echo_requests << "/"
      << a.echo_unanswered << " traffic " << a.traffic_packets;
  if (seen.ids) out << " session " << a.has_session_id << " " << a.session_id;
  if (seen.ends) {
    out << " by " << static_cast<int>(a.ended_by) << " mru " << a.mru_router << "/" << a.mru_server;
  }
  return out.str();
}

Report report_on(std::uint32_t link_type, const Frames& records) {
  CaptureReport report;
  std::int64_t number = 0;
  for (const Bytes& bytes : records) {
    const Bytes record(bytes.begin(), bytes.end());
    report.record(++number, record_on(link_type, record.size(), record.size()), record.data());
  }
  return report.finish();
}

Report dump_report(const Frames& frames) { return report_on(kLinkTypeEthernet, frames); }

Frames in_one_session(Frames frames) {
  for (Bytes& frame : frames) {
    frame[dump_builder::kPppoeSessionOffsetInFrame] = dump_builder::kSessionId >> 8;
    frame[dump_builder::kPppoeSessionOffsetInFrame + 1] = dump_builder::kSessionId & 0xff;
  }
  return frames;
}

TEST(LinkFrame, TheReportTellsTheSameAttemptsOnEveryLink) {
  for (const LinkInfo& link : capture_builder::links()) {
    SCOPED_TRACE(link.name);
    for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::all_fixtures()) {
      SCOPED_TRACE(fixture.name);
      Frames carried;
      std::copy_if(
          fixture.frames.begin(), fixture.frames.end(), std::back_inserter(carried),
          [&](const Bytes& frame) { return !capture_builder::wrapped(frame, link.wrap).empty(); });
      const Report on_link =
          report_on(link.link_type, capture_builder::on_link(fixture.frames, link.wrap));
      const Report dump = dump_report(link.discovery ? carried : in_one_session(carried));
      EXPECT_EQ(on_link.records, dump.records);
      EXPECT_EQ(on_link.traffic_packets, dump.traffic_packets);
      EXPECT_EQ(on_link.traffic_bytes, dump.traffic_bytes);
      EXPECT_EQ(on_link.unreadable + on_link.cut, 0);
      if (link.wrap == Wrap::raw) continue;
      EXPECT_EQ(on_link.malformed, dump.malformed);
      EXPECT_EQ(on_link.echo_requests, dump.echo_requests);
      EXPECT_EQ(text_of(on_link.user_name), text_of(dump.user_name));
      EXPECT_EQ(on_link.password_plain, dump.password_plain);
      EXPECT_EQ(on_link.chap_response, dump.chap_response);
      ASSERT_EQ(on_link.attempts.size(), dump.attempts.size());
      for (std::size_t i = 0; i < dump.attempts.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        const Attempt& got = on_link.attempts[i];
        const Attempt& want = dump.attempts[i];
        const bool ends = link.addresses || link.direction;
        const Seen seen{link.discovery, link.addresses && !link.direction, ends || got.has_address};
        EXPECT_EQ(facts_of(got, seen), facts_of(want, seen));
        if (!link.discovery) {
          EXPECT_FALSE(got.has_session_id);
        }
        if (!link.addresses && !link.direction) {
          EXPECT_EQ(got.ended_by, Side::unknown);
          EXPECT_EQ(got.mru_router + got.mru_server, 0);
        }
        if (link.direction) {
          if (want.ended_by != Side::unknown) {
            EXPECT_EQ(got.ended_by, want.ended_by);
          }
          if (want.mru_router != 0) {
            EXPECT_EQ(got.mru_router, want.mru_router);
          }
          if (want.mru_server != 0) {
            EXPECT_EQ(got.mru_server, want.mru_server);
          }
        }
      }
    }
  }
}

// A record of a link type not read, and one the capture cut short, are
// counted, and said in both forms of the report; a dump has neither.
TEST(LinkFrame, TheReportCountsRecordsNotReadAndCutShort) {
  CaptureReport report;
  const Bytes record(kPap.begin(), kPap.end());
  report.record(1, record_on(147, record.size(), record.size()), record.data());
  report.record(2, record_on(kLinkTypeEthernet, record.size(), record.size() + 100), record.data());
  CaptureRecord cut = record_on(kLinkTypeEthernet, record.size(), record.size());
  cut.cut = true;
  report.record(3, cut, record.data());
  const Report& r = report.finish();
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(r.unreadable, 1);
  EXPECT_EQ(r.cut, 2);
  EXPECT_EQ(text_of(r.user_name), "anna");
  MessageText text;
  print_report_text(r, nullptr, text);
  EXPECT_NE(text.text().find("Not read: 1 records of a link type"), std::string::npos);
  EXPECT_NE(text.text().find("Cut short: 2 records"), std::string::npos);
  MessageText json;
  print_report_json(r, json);
  EXPECT_NE(json.text().find(",\"unreadable\":1,\"cut\":2,"), std::string::npos);

  const Report dump = dump_report(ppp_fixtures::pap_connected());
  MessageText dump_text;
  print_report_text(dump, nullptr, dump_text);
  EXPECT_EQ(dump_text.text().find("Not read"), std::string::npos);
  EXPECT_EQ(dump_text.text().find("Cut short"), std::string::npos);
}

// The copy of records on `link_type`, read back: each record's bytes.
Frames copy_of(std::uint32_t link_type, const Frames& records) {
  MemoryOutputStream out;
  ShareCopy copy(out, false);
  std::int64_t number = 0;
  for (const Bytes& bytes : records) {
    const Bytes record(bytes.begin(), bytes.end());
    copy.record(++number, record_on(link_type, record.size(), record.size()), record.data());
  }
  EXPECT_FALSE(copy.failed());
  const Bytes& file = out.bytes();
  Frames sent;
  std::size_t at = kFileHeaderSize;
  while (file.size() - at >= kRecordHeaderSize) {
    const std::size_t size = static_cast<std::size_t>(file[at + 8]) |
                             static_cast<std::size_t>(file[at + 9]) << 8 |
                             static_cast<std::size_t>(file[at + 10]) << 16;
    at += kRecordHeaderSize;
    if (file.size() - at < size) break;
    sent.push_back(dump_builder::slice(file, at, size));
    at += size;
  }
  EXPECT_EQ(at, file.size());
  return sent;
}

bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// Whatever the link, the copy holds no secret, no user name and no
// link-layer address of the capture's, and keeps every record's length but
// the traffic's.
TEST(LinkFrame, TheCopyHidesTheLoginAndEveryAddressOnEveryLink) {
  const std::vector<Bytes> addresses = {dump_builder::router_mac(), dump_builder::server_mac(),
                                        ppp_fixtures::other_server(1).server};
  for (const LinkInfo& link : capture_builder::links()) {
    SCOPED_TRACE(link.name);
    for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::all_fixtures()) {
      SCOPED_TRACE(fixture.name);
      const Frames records = capture_builder::on_link(fixture.frames, link.wrap);
      const Frames sent = copy_of(link.link_type, records);
      ASSERT_EQ(sent.size(), records.size());
      for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::uint16_t protocol =
            parse_link_frame(record_on(link.link_type, records[i].size(), records[i].size()),
                             records[i].data())
                .packet.protocol;
        const bool traffic = protocol == kProtocolIpv4 || protocol == kProtocolIpv6;
        if (!traffic) {
          EXPECT_EQ(sent[i].size(), records[i].size());
        }
        EXPECT_FALSE(contains(sent[i], dump_builder::bytes_of(ppp_fixtures::kPassword)));
        EXPECT_FALSE(contains(sent[i], dump_builder::bytes_of(ppp_fixtures::kOtherPassword)));
        EXPECT_FALSE(contains(sent[i], ppp_fixtures::chap_response_value()));
        EXPECT_FALSE(contains(sent[i], dump_builder::bytes_of(ppp_fixtures::kUserName)));
        for (const Bytes& address : addresses) EXPECT_FALSE(contains(sent[i], address));
      }
      if (link.wrap == Wrap::sll || link.wrap == Wrap::sll2) {
        // The sender's address: its maker's part kept, one replacement for
        // each, throughout.
        const std::size_t field = link.wrap == Wrap::sll ? 6 : 12;
        std::map<Bytes, Bytes> replacement;
        for (std::size_t i = 0; i < sent.size(); ++i) {
          const Bytes was = dump_builder::slice(records[i], field, 6);
          const Bytes is = dump_builder::slice(sent[i], field, 6);
          EXPECT_EQ(dump_builder::slice(is, 0, 3), dump_builder::slice(was, 0, 3));
          EXPECT_EQ(replacement.emplace(was, is).first->second, is);
        }
      }
    }
  }
}

// A cooked capture's address of another length than Ethernet's is zeroed;
// a record of a link type not read keeps its lengths alone.
TEST(LinkFrame, TheCopyZeroesOtherAddressesAndKeepsOnlyTheLengthsOfUnreadLinks) {
  Bytes sll = capture_builder::wrapped(kPap, Wrap::sll);
  sll[5] = 8;
  const Frames sent = copy_of(kLinkTypeLinuxSll, {sll});
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(dump_builder::slice(sent[0], 6, 8), Bytes(8, 0));
  EXPECT_FALSE(contains(sent[0], dump_builder::bytes_of("pw")));

  // Of a link not read, nothing tells which bytes are the user's: the copy
  // keeps the record's lengths alone.
  const Frames unread = copy_of(147, {kPap});
  ASSERT_EQ(unread.size(), 1U);
  EXPECT_TRUE(unread[0].empty());
}

// Every record of every fixture on every link, cut short at every length:
// read within the record, whatever its fields claim (the sanitizer build
// tells), and counted as cut.
TEST(LinkFrame, ReadsNothingPastARecordCutAnywhereOnAnyLink) {
  for (const LinkInfo& link : capture_builder::links()) {
    SCOPED_TRACE(link.name);
    CaptureReport report;
    MemoryOutputStream out;
    ShareCopy copy(out, false);
    std::int64_t number = 0;
    for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::fixtures()) {
      for (const Bytes& whole : capture_builder::on_link(fixture.frames, link.wrap)) {
        for (std::size_t length = 0; length < whole.size(); ++length) {
          // new[] gives a block of its own even of no bytes, as a reader's
          // buffer is.
          const std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[length]);
          std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length),
                    record.get());
          const CaptureRecord cut = record_on(link.link_type, length, whole.size());
          report.record(++number, cut, record.get());
          copy.record(number, cut, record.get());
        }
      }
    }
    const Report& r = report.finish();
    EXPECT_EQ(r.records, number);
    EXPECT_EQ(r.cut, number);
    EXPECT_FALSE(copy.failed());
  }
}

}  // namespace
}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/capture_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/messages.hpp"
#include "dump_builder.hpp"
#include "ppp_fixtures.hpp"
#include "share/report_format.hpp"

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
using ppp_fixtures::Frames;

// Each record in a heap block of exactly its size, so that the sanitizer
// build catches any read past a record.
void feed(CaptureReport& report, std::int64_t number, const Bytes& frame) {
  const Bytes record(frame.begin(), frame.end());
  report.record(number, trovik::dump_record(static_cast<std::uint32_t>(record.size())),
                record.data());
}

Report report_of(const Frames& frames) {
  CaptureReport report;
  std::int64_t number = 0;
  for (const Bytes& frame : frames) feed(report, ++number, frame);
  return report.finish();
}

std::string text_of(const ReportText& text) {
  return text.present ? std::string(text.bytes, text.bytes + text.size) : "(none)";
}

std::string address_of(const std::uint8_t* a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

// What a record is, read from its bytes as the RFCs lay them out: "PADI",
// "LCP 9", "PAP 3" (the code of a control packet), for the records a
// verdict names.
std::string kind_of(const Bytes& frame) {
  if (frame[13] == 0x63) {
    switch (frame[15]) {
      case dump_builder::kPadi:
        return "PADI";
      case dump_builder::kPado:
        return "PADO";
      case dump_builder::kPads:
        return "PADS";
      case dump_builder::kPadt:
        return "PADT";
      default:
        return "discovery";
    }
  }
  const unsigned protocol = static_cast<unsigned>(frame[20] << 8 | frame[21]);
  const std::string name = protocol == dump_builder::kLcp      ? "LCP"
                           : protocol == dump_builder::kPap    ? "PAP"
                           : protocol == dump_builder::kChap   ? "CHAP"
                           : protocol == dump_builder::kIpcp   ? "IPCP"
                           : protocol == dump_builder::kIpv6cp ? "IPv6CP"
                                                               : "traffic";
  return name == "traffic" ? name : name + " " + std::to_string(frame[22]);
}

struct Facts {
  const char* fixture;
  std::vector<std::string> evidence;  // the kinds of the records the verdict names
  AuthProtocol auth_asked;
  AuthOutcome auth;
  std::string auth_message;
  std::string address;  // and the two name servers, where there is an address
  std::string terminate_text;
  Side terminated_by;
  bool holds_login;  // the user name, and the password or CHAP response
  std::int64_t traffic_packets;
};

TEST(CaptureReport, EachBringUpShowsItsVerdictAndFacts) {
  using ppp_fixtures::kChapAccepted;
  using ppp_fixtures::kChapRejected;
  using ppp_fixtures::kPadtError;
  using ppp_fixtures::kPapAccepted;
  using ppp_fixtures::kPapRejected;
  using ppp_fixtures::kTerminateText;
  using P = AuthProtocol;
  using A = AuthOutcome;
  const std::string no = "(none)";
  const std::string address = "198.51.100.7";
  // clang-format off
  const Facts table[] = {
      // fixture, evidence, auth asked and outcome, message, address, terminate text, by, login, traffic
      {"no-answer", {"PADI", "PADI"}, P::none, A::none, no, no, no, Side::unknown, false, 0},
      {"no-session", {"PADO", "PADS"}, P::none, A::none, no, no, no, Side::unknown, false, 0},
      {"pap-rejected", {"PAP 3"}, P::pap, A::rejected, kPapRejected, no, no, Side::unknown, true, 0},
      {"pap-length-short", {"PAP 3"}, P::pap, A::rejected, kPapRejected, no, no, Side::unknown, true, 0},
      {"pap-connected", {"IPCP 2"}, P::pap, A::accepted, kPapAccepted, address, no, Side::unknown, true, 4},
      {"chap-connected", {"IPCP 2"}, P::chap_md5, A::accepted, kChapAccepted, address, no, Side::unknown, true, 4},
      {"chap-rejected", {"CHAP 4"}, P::chap_md5, A::rejected, kChapRejected, no, no, Side::unknown, true, 0},
      {"ended-by-terminate", {"LCP 5"}, P::pap, A::accepted, kPapAccepted, address, kTerminateText, Side::server, true, 4},
      {"ended-by-padt", {"PADT"}, P::pap, A::accepted, kPapAccepted, address, kPadtError, Side::server, true, 0},
      {"echo-unanswered", {"LCP 9", "LCP 9"}, P::pap, A::accepted, kPapAccepted, address, no, Side::unknown, true, 0},
      {"traffic-only", {"traffic"}, P::none, A::none, no, no, no, Side::unknown, false, 4},
      {"ipv6cp-up", {"IPv6CP 2"}, P::chap_md5, A::accepted, kChapAccepted, no, no, Side::unknown, true, 2},
  };
  // clang-format on
  const std::vector<ppp_fixtures::Fixture> fixtures = ppp_fixtures::fixtures();
  ASSERT_EQ(fixtures.size(), std::size(table));
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    const ppp_fixtures::Fixture& fixture = fixtures[i];
    const Facts& want = table[i];
    SCOPED_TRACE(fixture.name);
    ASSERT_STREQ(fixture.name, want.fixture);
    const Report r = report_of(fixture.frames);
    EXPECT_STREQ(verdict_name(r.verdict), fixture.verdict);
    EXPECT_EQ(r.records, static_cast<std::int64_t>(fixture.frames.size()));
    EXPECT_EQ(r.malformed, 0);
    std::vector<std::string> evidence;
    for (std::size_t k = 0; k < r.evidence_count; ++k) {
      ASSERT_GE(r.evidence[k], 1);
      ASSERT_LE(r.evidence[k], r.records);
      evidence.push_back(kind_of(fixture.frames[static_cast<std::size_t>(r.evidence[k] - 1)]));
    }
    EXPECT_EQ(evidence, want.evidence);
    EXPECT_EQ(r.auth_asked, want.auth_asked);
    EXPECT_EQ(r.auth, want.auth);
    EXPECT_EQ(text_of(r.auth_message), want.auth_message);
    EXPECT_EQ(r.has_address ? address_of(r.address) : no, want.address);
    if (r.has_address) {
      ASSERT_EQ(r.dns_count, 2U);
      EXPECT_EQ(Bytes(r.dns[0], r.dns[0] + 4), ppp_fixtures::primary_dns());
      EXPECT_EQ(Bytes(r.dns[1], r.dns[1] + 4), ppp_fixtures::secondary_dns());
    }
    EXPECT_EQ(r.terminated, want.terminate_text != no);
    EXPECT_EQ(text_of(r.terminate_text), want.terminate_text);
    EXPECT_EQ(r.terminated_by, want.terminated_by);
    EXPECT_EQ(r.holds_login(), want.holds_login);
    if (want.holds_login) {
      EXPECT_EQ(text_of(r.user_name), ppp_fixtures::kUserName);
      EXPECT_NE(r.password_plain, want.auth_asked == AuthProtocol::chap_md5);
      EXPECT_EQ(r.chap_response, want.auth_asked == AuthProtocol::chap_md5);
    }
    EXPECT_EQ(r.traffic_packets, want.traffic_packets);
    EXPECT_EQ(r.ac_name_count, r.pado > 0 ? 1U : 0U);
    if (r.ac_name_count > 0) {
      EXPECT_EQ(text_of(r.ac_names[0]), ppp_fixtures::kAcName);
    }
  }
}

Bytes lcp(const Bytes& packet) {
  return ppp_session_frame(From::server, dump_builder::kLcp, packet);
}
Bytes pap(From from, const Bytes& packet) {
  return ppp_session_frame(from, dump_builder::kPap, packet);
}

// A session frame whose PPP payload is `payload` as it stands, protocol
// field and all.
Bytes session_payload(const Bytes& payload) {
  return dump_builder::pppoe_from(From::router, dump_builder::kPppoeSession, 0,
                                  dump_builder::kSessionId, payload);
}

TEST(CaptureReport, ReadsMalformedPacketsAsFarAsTheyGo) {
  using dump_builder::kConfigureRequest;
  using dump_builder::kPapRequest;
  using P = AuthProtocol;
  const Bytes pap_auth = dump_builder::lcp_auth_pap();
  const Bytes ping = dump_builder::ipv4(1, true, {192, 0, 2, 1}, Bytes(12, 8));
  const Bytes name = bytes_of("anna");
  const Bytes cut_in_header = lcp({kConfigureRequest, 1, 0});
  const Bytes length_below_header =
      lcp(with_stated_length(control(kConfigureRequest, 1, pap_auth), 2));
  const Bytes ack_past_frame =
      pap(From::server,
          with_stated_length(dump_builder::pap_reply(dump_builder::kPapAck, 1, "Hi"), 200));
  const Bytes option_past_packet =
      lcp(control(kConfigureRequest, 1, concat({pap_auth, {1, 9, 5, 0xd4}})));
  const Bytes option_of_length_0 =
      lcp(control(kConfigureRequest, 1, concat({{1, 0, 5, 0xd4}, pap_auth})));
  const Bytes tag_past_packet = dump_builder::discovery_frame(
      From::server, dump_builder::kPado, 0, {ppp_fixtures::ac_name(), {0x01, 0x03, 0, 64, 1, 2}});
  const Bytes password_past_packet =
      pap(From::router, control(kPapRequest, 1, concat({counted(name), {40}, bytes_of("Tr0u")})));
  const Bytes name_past_packet = pap(From::router, control(kPapRequest, 1, concat({{30}, name})));
  const Bytes no_password = pap(From::router, control(kPapRequest, 1, counted(name)));
  const Bytes compressed_ipv4 = session_payload(concat({{0x21}, ping}));
  const Bytes half_a_protocol = session_payload({0xc0});
  struct Case {
    const char* name;
    const Bytes& frame;
    std::int64_t malformed;
    const char* user_name;
    bool password_plain;
    const char* auth_message;
    AuthProtocol auth_asked;
    const char* ac_name;
    std::size_t traffic_bytes;
  };
  // clang-format off
  const Case cases[] = {
      // name, frame, malformed, user name, password in plain text, message, asked, AC-Name, traffic
      {"a control packet cut inside its header", cut_in_header, 1, "(none)", false, "(none)", P::none, "", 0},
      {"a length field below the header's four bytes", length_below_header, 1, "(none)", false, "(none)", P::none, "", 0},
      {"a PAP Authenticate-Ack claiming more than the frame", ack_past_frame, 1, "(none)", false, "Hi", P::pap, "", 0},
      {"an option running past the packet, after one that fits", option_past_packet, 1, "(none)", false, "(none)", P::pap, "", 0},
      {"an option of length 0, which would never end", option_of_length_0, 1, "(none)", false, "(none)", P::none, "", 0},
      {"a tag running past the packet, after the AC-Name: no offer at all", tag_past_packet, 1, "(none)", false, "(none)", P::none, "", 0},
      {"a Passwd-Length past the packet: still a password in plain text", password_past_packet, 0, "anna", true, "(none)", P::pap, "", 0},
      {"a Peer-ID-Length past the packet: the name there, no password", name_past_packet, 0, "anna", false, "(none)", P::pap, "", 0},
      {"a request that ends after its Peer-ID", no_password, 0, "anna", false, "(none)", P::pap, "", 0},
      {"IPv4 behind a compressed protocol field (RFC 1661, 6.5)", compressed_ipv4, 0, "(none)", false, "(none)", P::none, "", ping.size()},
      {"a session frame of half a protocol field", half_a_protocol, 0, "(none)", false, "(none)", P::none, "", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report r = report_of({c.frame});
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.malformed, c.malformed);
    EXPECT_EQ(text_of(r.user_name), c.user_name);
    EXPECT_EQ(r.password_plain, c.password_plain);
    EXPECT_EQ(text_of(r.auth_message), c.auth_message);
    EXPECT_EQ(r.auth_asked, c.auth_asked);
    EXPECT_EQ(r.ac_name_count > 0 ? text_of(r.ac_names[0]) : "", c.ac_name);
    EXPECT_EQ(r.traffic_bytes, static_cast<std::int64_t>(c.traffic_bytes));
  }
}

// RFC 1877's name servers as the server acknowledges them, either alone or
// both, in either order: the list holds those given and no other.
TEST(CaptureReport, ListsTheNameServersTheServerGave) {
  const Bytes address = ppp_fixtures::address_option(3, ppp_fixtures::router_address());
  const Bytes primary = ppp_fixtures::address_option(129, ppp_fixtures::primary_dns());
  const Bytes secondary = ppp_fixtures::address_option(131, ppp_fixtures::secondary_dns());
  struct Case {
    const char* name;
    Bytes options;
    std::vector<std::string> dns;
  };
  const Case cases[] = {
      {"none", address, {}},
      {"the primary alone", concat({address, primary}), {"192.0.2.53"}},
      {"the secondary alone", concat({address, secondary}), {"192.0.2.54"}},
      {"both", concat({address, primary, secondary}), {"192.0.2.53", "192.0.2.54"}},
      {"both, the secondary first",
       concat({address, secondary, primary}),
       {"192.0.2.53", "192.0.2.54"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames frames = ppp_fixtures::discovery();
    frames.push_back(ppp_fixtures::ipcp(From::server, dump_builder::kConfigureAck, 1, c.options));
    const Report r = report_of(frames);
    ASSERT_TRUE(r.has_address);
    EXPECT_EQ(address_of(r.address), "198.51.100.7");
    std::vector<std::string> dns;
    for (std::size_t i = 0; i < r.dns_count; ++i) dns.push_back(address_of(r.dns[i]));
    EXPECT_EQ(dns, c.dns);
  }
}

// The report of a login rejected with `message`, in words and as JSON.
std::vector<std::string> forms_of_rejection(const Bytes& message) {
  Frames frames = ppp_fixtures::discovery();
  frames.push_back(pap(From::server, control(dump_builder::kPapNak, 1, counted(message))));
  const Report r = report_of(frames);
  MessageText text;
  print_report_text(r, "copy.pcap", text);
  MessageText json;
  print_report_json(r, json);
  return {text.text(), json.text()};
}

// A server's message reaches a person's terminal and a JSON reader as
// text: UTF-8 as it is, other bytes as Latin-1, and no control character,
// of C0 or C1 (U+009B is a terminal's CSI as ESC [ is), from either.
TEST(ReportForms, TellAServersMessageWithNoControlCharacter) {
  struct Case {
    const char* name;
    Bytes message;
    std::string text;  // as the sentence quotes it
    std::string json;  // as auth_message holds it
  };
  const Case cases[] = {
      {"ASCII", bytes_of("wrong password"), "wrong password", "wrong password"},
      {"UTF-8", bytes_of("Kennwort falsch \xc3\xa4"), "Kennwort falsch \xc3\xa4",
       "Kennwort falsch \xc3\xa4"},
      {"Latin-1", {'f', 0xe4, 'l', 's', 'c', 'h'}, "f\xc3\xa4lsch", "f\xc3\xa4lsch"},
      {"quotes and a backslash", bytes_of("\"no\" \\ yes"), "\"no\" \\ yes", "\\\"no\\\" \\\\ yes"},
      {"C0 controls",
       {'a', 0x1b, '[', '2', 'J', 0x0a, 0x7f, 'b'},
       "a [2J  b",
       "a\\u001b[2J\\u000a\\u007fb"},
      {"a C1 control as Latin-1", {'a', 0x9b, '2', 'J', 'b'}, "a 2Jb", "a\\u009b2Jb"},
      {"a C1 control as UTF-8", {'a', 0xc2, 0x9b, '2', 'J', 'b'}, "a 2Jb", "a\\u009b2Jb"},
      {"the first character past C1", {0xc2, 0xa0, 0xa0}, "\xc2\xa0\xc2\xa0", "\xc2\xa0\xc2\xa0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> forms = forms_of_rejection(c.message);
    EXPECT_NE(forms[0].find("The login was rejected: \"" + c.text + "\".\n"), std::string::npos)
        << forms[0];
    EXPECT_NE(forms[1].find("\"auth_message\":\"" + c.json + "\","), std::string::npos) << forms[1];
  }
}

// Every record of every bring-up cut short at every length, as a record
// whose PPPoE length field claims more than it holds: read within the
// record, whatever its fields claim (the sanitizer build tells).
TEST(CaptureReport, ReadsNothingPastARecordCutAnywhere) {
  for (const ppp_fixtures::Fixture& fixture : ppp_fixtures::all_fixtures()) {
    SCOPED_TRACE(fixture.name);
    CaptureReport report;
    std::int64_t number = 0;
    for (const Bytes& frame : fixture.frames) {
      for (std::size_t length = 1; length <= frame.size(); ++length) {
        feed(report, ++number, dump_builder::slice(frame, 0, length));
      }
    }
    EXPECT_EQ(report.finish().records, number);
  }
}

// A frame of session `id`, as ppp_session_frame writes kSessionId's.
Bytes in_session(std::uint16_t id, Bytes frame) {
  frame[dump_builder::kPppoeSessionOffsetInFrame] = static_cast<std::uint8_t>(id >> 8);
  frame[dump_builder::kPppoeSessionOffsetInFrame + 1] = static_cast<std::uint8_t>(id);
  return frame;
}

Bytes padt(From from, std::uint16_t id) {
  return dump_builder::discovery_frame(from, dump_builder::kPadt, id, {});
}

// One dial-in that logs in with PAP and is refused, in session `id`.
Frames refused_dial_in(std::uint16_t id) {
  Frames out = ppp_fixtures::discovery(id);
  const Frames login = ppp_fixtures::pap_login(dump_builder::kPapNak, "no");
  std::transform(login.begin(), login.end(), std::back_inserter(out),
                 [id](const Bytes& frame) { return in_session(id, frame); });
  out.push_back(padt(From::server, id));
  return out;
}

struct Told {
  Verdict verdict;
  std::int64_t first_record;
  Side ended_by;
};

bool operator==(const Told& a, const Told& b) {
  return a.verdict == b.verdict && a.first_record == b.first_record && a.ended_by == b.ended_by;
}

std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << verdict_name(t.verdict) << " from " << t.first_record << " ended by "
             << static_cast<int>(t.ended_by);
}

// Captures of several dial-ins, each attempt told in order, where it began
// and who ended it: the repeated calls of one attempt, a late packet of an
// ended session, a session that was up before the capture began, damaged
// calls amid a working session.
TEST(CaptureReport, TellsEachAttemptInOrder) {
  using dump_builder::kTerminateRequest;
  using V = Verdict;
  const Bytes user_request = lcp(control(kTerminateRequest, 3, bytes_of("User request")));
  const Bytes router_terminate = ppp_session_frame(
      From::router, dump_builder::kLcp, control(kTerminateRequest, 3, bytes_of("User request")));
  const Bytes echo_request = ppp_session_frame(
      From::router, dump_builder::kLcp, dump_builder::lcp_echo(dump_builder::kEchoRequest, 1, 7));
  const Bytes echo_reply = lcp(dump_builder::lcp_echo(dump_builder::kEchoReply, 1, 8));
  // A PADI whose session identifier is not 0, and one whose tag runs past it.
  const Bytes padi_in_session = in_session(7, ppp_fixtures::padi());
  Bytes padi_cut = ppp_fixtures::padi();
  padi_cut[dump_builder::kPppoeSessionOffsetInFrame + 3] += 8;
  dump_builder::append(padi_cut, {0x01, 0x03, 0x00, 0x40, 1, 2, 3, 4});

  Frames redial = {ppp_fixtures::padi(), ppp_fixtures::padi(), ppp_fixtures::padi()};
  ppp_fixtures::add(redial, ppp_fixtures::pap_connected());
  redial.push_back(router_terminate);
  ppp_fixtures::add(redial, ppp_fixtures::pap_connected());

  Frames late = refused_dial_in(1);
  ppp_fixtures::add(late, ppp_fixtures::discovery(2));
  late.push_back(in_session(1, echo_reply));
  late.push_back(in_session(2, user_request));

  Frames before = ppp_fixtures::ipv4_traffic();
  ppp_fixtures::add(before, {echo_request, echo_reply, padt(From::router, dump_builder::kSessionId),
                             ppp_fixtures::padi()});

  Frames damaged = {echo_request, echo_reply, padi_in_session, padi_cut};
  ppp_fixtures::add(damaged, ppp_fixtures::ipv4_traffic());

  struct Case {
    const char* name;
    Frames frames;
    std::vector<Told> attempts;
    std::int64_t calls;  // of the first attempt
  };
  const Case cases[] = {
      {"calls until an answer, ended by the router, and a second dial-in",
       redial,
       {{V::ended, 1, Side::router}, {V::connected, 21, Side::unknown}},
       4},
      {"a late packet of the first session",
       late,
       {{V::login_rejected, 1, Side::server}, {V::ended, 8, Side::server}},
       1},
      {"a session up before the capture, ended by the router, then a call",
       before,
       {{V::ended, 1, Side::router}, {V::no_answer, 8, Side::unknown}},
       0},
      {"damaged calls amid a working session", damaged, {{V::connected, 1, Side::unknown}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report r = report_of(c.frames);
    std::vector<Told> told;
    std::transform(r.attempts.begin(), r.attempts.end(), std::back_inserter(told),
                   [](const Attempt& a) {
                     return Told{a.verdict, a.first_record, a.ended_by};
                   });
    EXPECT_EQ(told, c.attempts);
    ASSERT_FALSE(r.attempts.empty());
    EXPECT_EQ(r.attempts[0].calls, c.calls);
    EXPECT_EQ(r.attempt_count, static_cast<std::int64_t>(c.attempts.size()));
    EXPECT_EQ(r.verdict, r.attempts.back().verdict);
  }
  const Report r = report_of(before);
  EXPECT_TRUE(r.attempts[0].began_before_capture);
  EXPECT_FALSE(r.attempts[1].began_before_capture);
  EXPECT_EQ(report_of(damaged).malformed, 2);
}

// A router redialling all night: however many attempts, the first and the
// last kKeptAttempts are kept whole, in order, with the count between, and
// a run that ended alike is told in one line.
TEST(CaptureReport, KeepsTheFirstAndLastAttemptsOfThousands) {
  constexpr std::int64_t kDialIns = 1000;
  CaptureReport report;
  std::int64_t number = 0;
  for (std::int64_t i = 0; i < kDialIns; ++i) {
    for (const Bytes& frame : refused_dial_in(static_cast<std::uint16_t>(i + 1))) {
      feed(report, ++number, frame);
    }
  }
  const Report& r = report.finish();
  const std::int64_t per_dial_in = number / kDialIns;
  ASSERT_EQ(r.attempts.size(), 2 * kKeptAttempts);
  EXPECT_EQ(r.attempt_count, kDialIns);
  EXPECT_EQ(r.attempts_left_out, kDialIns - 2 * static_cast<std::int64_t>(kKeptAttempts));
  const std::size_t firsts[] = {0, kKeptAttempts - 1, kKeptAttempts, 2 * kKeptAttempts - 1};
  const std::int64_t dial_ins[] = {0, 99, 900, 999};
  for (std::size_t k = 0; k < std::size(firsts); ++k) {
    const Attempt& a = r.attempts[firsts[k]];
    EXPECT_EQ(a.first_record, dial_ins[k] * per_dial_in + 1);
    EXPECT_EQ(a.verdict, Verdict::login_rejected);
    EXPECT_EQ(a.ended_by, Side::server);
  }
  MessageText text;
  print_report_text(r, nullptr, text);
  for (const char* line : {"  1-100 (100 alike), records 1-", "  ... 800 more attempts ...\n",
                           "  901-1000 (100 alike), records "}) {
    EXPECT_NE(text.text().find(line), std::string::npos) << line << "\n" << text.text();
  }
}

TEST(CaptureReport, CountsTheEmptyRecordsOfInvalidatedPackets) {
  CaptureReport report;
  feed(report, 1, ppp_fixtures::padi());
  report.invalidated(2);
  feed(report, 3, ppp_fixtures::padi());
  const Report& r = report.finish();
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(r.invalidated, 1);
  EXPECT_EQ(r.padi, 2);
}

// Times as the records carry them, in milliseconds since 1970 (-1 for a
// record of none), and the times an attempt tells, in milliseconds (-1
// where it tells none).
using Millis = std::vector<std::int64_t>;
constexpr std::int64_t kNone = -1;

void feed_at(CaptureReport& report, std::int64_t number, const Bytes& frame, std::int64_t ms) {
  const Bytes record(frame.begin(), frame.end());
  CaptureRecord timed = trovik::dump_record(static_cast<std::uint32_t>(record.size()));
  timed.has_time = ms != kNone;
  timed.seconds = ms == kNone ? 0 : ms / 1000;
  timed.nanoseconds = ms == kNone ? 0 : static_cast<std::uint32_t>(ms % 1000 * 1000000);
  report.record(number, timed, record.data());
}

void add_times(Millis& to, const Millis& more) { to.insert(to.end(), more.begin(), more.end()); }

Report report_at(const Frames& frames, const Millis& times) {
  CaptureReport report;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    feed_at(report, static_cast<std::int64_t>(i + 1), frames[i], times[i]);
  }
  return report.finish();
}

std::int64_t millis(const CaptureTime& time) {
  return time.known ? time.seconds * 1000 + time.nanoseconds / 1000000 : kNone;
}

struct Timed {
  Clock clock;
  std::int64_t start, duration, call_wait, calling_unanswered, echo_stop;
};

bool operator==(const Timed& a, const Timed& b) {
  return a.clock == b.clock && a.start == b.start && a.duration == b.duration &&
         a.call_wait == b.call_wait && a.calling_unanswered == b.calling_unanswered &&
         a.echo_stop == b.echo_stop;
}

std::ostream& operator<<(std::ostream& out, const Timed& t) {
  return out << "clock " << static_cast<int>(t.clock) << ", start " << t.start << ", duration "
             << t.duration << ", call wait " << t.call_wait << ", calling unanswered "
             << t.calling_unanswered << ", echo stop " << t.echo_stop;
}

// 2026-03-01 18:04:12 UTC.
constexpr std::int64_t kMarch2026 = 1772388252000;
constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kHourMs = 3600 * kSecondMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// Two dial-ins and their times from the capture's start: three calls, the
// third answered 12.025 s after the first, a login and an address; echoes
// answered, then unanswered from 40 minutes in, until the router hangs up
// 40 min 30 s in; then two calls 4 s apart that no one answers.
struct TwoDialIns {
  Frames frames;
  Millis offsets;
  std::size_t echo_answered;  // the index of the answered echo's reply
  std::size_t stopped;        // the index of the first unanswered echo
  std::size_t ip_up;          // the index of the last record of the bring-up
};

TwoDialIns two_dial_ins() {
  using ppp_fixtures::add;
  TwoDialIns t;
  ppp_fixtures::Dial dial;
  dial.calls = 3;
  t.frames = ppp_fixtures::discovery(dial);
  t.offsets = {0, 4000, 12000, 12025, 12030, 12060};
  add(t.frames, ppp_fixtures::lcp_up(dump_builder::lcp_auth_pap()));
  add(t.frames, ppp_fixtures::pap_try(ppp_fixtures::Link{}, 1, ppp_fixtures::kUserName,
                                      ppp_fixtures::kPassword, dump_builder::kPapAck,
                                      ppp_fixtures::kPapAccepted));
  add(t.frames, ppp_fixtures::ipcp_up());
  for (std::int64_t at = 12100; t.offsets.size() < t.frames.size(); at += 10) {
    t.offsets.push_back(at);
  }
  t.ip_up = t.frames.size() - 1;
  add(t.frames, {ppp_fixtures::echo_request(20), ppp_fixtures::echo_reply(20)});
  add_times(t.offsets, {600000, 600020});
  t.echo_answered = t.frames.size() - 1;
  t.stopped = t.frames.size();
  for (std::uint8_t id = 21; id < 24; ++id) t.frames.push_back(ppp_fixtures::echo_request(id));
  add_times(t.offsets, {2400000, 2410000, 2420000});
  t.frames.push_back(ppp_fixtures::padt(ppp_fixtures::Link{}, From::router));
  t.offsets.push_back(2430000);
  add(t.frames, {ppp_fixtures::padi(), ppp_fixtures::padi()});
  add_times(t.offsets, {2440000, 2444000});
  return t;
}

// Each attempt's times, as the clock that stamped the capture allows:
// steady, stepping back a little as interfaces take turns, silent for a
// day; never set; set while the line was up; stepping back an hour;
// jumping months ahead; or no times at all, as a dump's.
TEST(CaptureReport, TellsEachAttemptsTimesAcrossSteadyTimeOnly) {
  using C = Clock;
  const TwoDialIns t = two_dial_ins();
  const auto shifted = [&t](std::int64_t base, std::size_t from, std::int64_t shift) {
    Millis out;
    for (std::size_t i = 0; i < t.offsets.size(); ++i) {
      out.push_back(base + t.offsets[i] + (i >= from ? shift : 0));
    }
    return out;
  };
  const std::int64_t s = kMarch2026;
  // A router that counts from 1970 since it booted 95 s before.
  const std::int64_t boot = 95 * kSecondMs;
  Millis interleaved = shifted(s, 0, 0);
  interleaved[5] = s + 11600;  // the PADS 0.43 s before the PADR
  Millis set_when_up = shifted(boot, 0, 0);
  for (std::size_t i = t.ip_up + 1; i < set_when_up.size(); ++i) {
    set_when_up[i] = s + t.offsets[i];
  }
  const Timed second = {C::steady, s + 2440000, 4000, kNone, 4000, kNone};
  struct Case {
    const char* name;
    Millis times;
    std::vector<Timed> attempts;
    Clock clock;
    std::int64_t jumps;
    std::size_t first_jump;  // the index of the first jump's record
  };
  const Case cases[] = {
      {"steady",
       shifted(s, 0, 0),
       {{C::steady, s, 2430000, 12025, kNone, 2400000}, second},
       C::steady,
       0,
       0},
      {"a step back within a second",
       interleaved,
       {{C::steady, s, 2430000, 12025, kNone, 2400000}, second},
       C::steady,
       0,
       0},
      {"a day's silence",
       shifted(s, t.stopped, kDayMs),
       {{C::steady, s, 2430000 + kDayMs, 12025, kNone, 2400000 + kDayMs},
        {C::steady, s + 2440000 + kDayMs, 4000, kNone, 4000, kNone}},
       C::steady,
       0,
       0},
      {"never set",
       shifted(boot, 0, 0),
       {{C::not_set, boot, 2430000, 12025, kNone, 2400000},
        {C::not_set, boot + 2440000, 4000, kNone, 4000, kNone}},
       C::not_set,
       0,
       0},
      {"set while the line was up",
       set_when_up,
       {{C::jumped, boot, kNone, 12025, kNone, kNone}, second},
       C::jumped,
       1,
       t.ip_up + 1},
      {"an hour back",
       shifted(s, t.echo_answered + 1, -kHourMs),
       {{C::jumped, s, kNone, 12025, kNone, kNone},
        {C::steady, s + 2440000 - kHourMs, 4000, kNone, 4000, kNone}},
       C::jumped,
       1,
       t.echo_answered + 1},
      {"200 days ahead",
       shifted(s, t.stopped, 200 * kDayMs),
       {{C::jumped, s, kNone, 12025, kNone, kNone},
        {C::steady, s + 2440000 + 200 * kDayMs, 4000, kNone, 4000, kNone}},
       C::jumped,
       1,
       t.stopped},
      {"no times",
       Millis(t.frames.size(), kNone),
       {{C::none, kNone, kNone, kNone, kNone, kNone}, {C::none, kNone, kNone, kNone, kNone, kNone}},
       C::none,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report r = report_at(t.frames, c.times);
    ASSERT_EQ(r.attempts.size(), 2U);
    EXPECT_EQ(r.attempts[0].verdict, Verdict::echo_unanswered);
    EXPECT_EQ(r.attempts[1].verdict, Verdict::no_answer);
    std::vector<Timed> told;
    std::transform(r.attempts.begin(), r.attempts.end(), std::back_inserter(told),
                   [](const Attempt& a) {
                     return Timed{a.clock,
                                  millis(a.start),
                                  millis(a.duration),
                                  millis(a.call_wait),
                                  millis(a.calling_unanswered),
                                  millis(a.echo_stop)};
                   });
    EXPECT_EQ(told, c.attempts);
    EXPECT_EQ(r.clock, c.clock);
    EXPECT_EQ(r.clock_jumps, c.jumps);
    EXPECT_EQ(r.first_clock_jump, c.jumps > 0 ? static_cast<std::int64_t>(c.first_jump + 1) : 0);
  }
}

// A late packet of an ended session reaches back to its attempt, and with
// it the attempt's duration.
TEST(CaptureReport, ALatePacketLengthensItsAttempt) {
  Frames frames = refused_dial_in(1);
  ppp_fixtures::add(frames, ppp_fixtures::discovery(2));
  frames.push_back(in_session(1, lcp(dump_builder::lcp_echo(dump_builder::kEchoReply, 1, 8))));
  Millis times;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    times.push_back(kMarch2026 + static_cast<std::int64_t>(i) * kSecondMs);
  }
  const Report r = report_at(frames, times);
  ASSERT_EQ(r.attempts.size(), 2U);
  EXPECT_EQ(millis(r.attempts[0].duration),
            static_cast<std::int64_t>(frames.size() - 1) * kSecondMs);
  EXPECT_EQ(millis(r.attempts[1].duration), 3 * kSecondMs);
}

// The report's forms of the two dial-ins' times: in words, as JSON, and
// for a dump nothing of time but JSON's nulls.
TEST(ReportForms, TellTimesWhereTheCaptureHasThem) {
  const TwoDialIns t = two_dial_ins();
  const auto forms = [&t](std::int64_t base, std::size_t from, std::int64_t shift) {
    Millis times;
    for (std::size_t i = 0; i < t.offsets.size(); ++i) {
      times.push_back(base == kNone ? kNone : base + t.offsets[i] + (i >= from ? shift : 0));
    }
    const Report r = report_at(t.frames, times);
    MessageText text;
    print_report_text(r, nullptr, text);
    MessageText json;
    print_report_json(r, json);
    return std::vector<std::string>{text.text(), json.text()};
  };
  struct Case {
    const char* name;
    std::vector<std::string> forms;
    std::vector<std::string> text;
    std::vector<std::string> json;
  };
  const std::string stopped = std::to_string(t.stopped + 1);
  const Case cases[] = {
      {"steady",
       forms(kMarch2026, 0, 0),
       {"      at 2026-03-01 18:04:12 UTC, lasted 40 min 30 s; called for 12 s before an answer; "
        "the line stopped answering 40 min 0 s in; 3 calls;",
        "      at 2026-03-01 18:44:52 UTC, lasted 4.0 s; called for 4.0 s unanswered\n"},
       {"\"clock\":\"steady\",\"start\":1772388252,\"duration\":2430,\"call_wait\":12.025,"
        "\"calling_unanswered\":null,\"echo_stop\":2400}",
        "\"clock\":\"steady\",\"start\":1772390692,\"duration\":4,\"call_wait\":null,"
        "\"calling_unanswered\":4,\"echo_stop\":null}",
        "\"clock\":\"steady\",\"clock_jumps\":0,\"first_clock_jump\":null,\"attempt_count\":2"}},
      {"never set",
       forms(95 * kSecondMs, 0, 0),
       {"      at a time not known (the router's clock was not yet set), lasted 40 min 30 s;",
        "Times: the router's clock was not yet set (it read 1970)"},
       {"\"clock\":\"not_set\",\"start\":null,\"duration\":2430,\"call_wait\":12.025,",
        "\"clock\":\"not_set\",\"clock_jumps\":0,\"first_clock_jump\":null,"}},
      {"200 days ahead",
       forms(kMarch2026, t.stopped, 200 * kDayMs),
       {"      at 2026-03-01 18:04:12 UTC, the clock jumped during it; called for 12 s before "
        "an answer; 3 calls;",
        "Times: the clock jumped 1 time, first at record " + stopped +
            ": no duration is told across a jump\n"},
       {"\"clock\":\"jumped\",\"start\":1772388252,\"duration\":null,\"call_wait\":12.025,"
        "\"calling_unanswered\":null,\"echo_stop\":null}",
        "\"clock\":\"jumped\",\"clock_jumps\":1,\"first_clock_jump\":" + stopped + ","}},
      {"no times",
       forms(kNone, 0, 0),
       {"      3 calls;"},
       {"\"clock\":null,\"start\":null,\"duration\":null,\"call_wait\":null,"
        "\"calling_unanswered\":null,\"echo_stop\":null}",
        "\"clock\":null,\"clock_jumps\":null,\"first_clock_jump\":null,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& part : c.text) {
      EXPECT_NE(c.forms[0].find(part), std::string::npos) << part << "\n" << c.forms[0];
    }
    for (const std::string& part : c.json) {
      EXPECT_NE(c.forms[1].find(part), std::string::npos) << part << "\n" << c.forms[1];
    }
  }
  const std::string dump_text = forms(kNone, 0, 0)[0];
  for (const char* timed : {"UTC", "Times", "lasted", "called for", " in;"}) {
    EXPECT_EQ(dump_text.find(timed), std::string::npos) << timed << "\n" << dump_text;
  }
}

// Dates across leap days and centuries, and stretches of time in their two
// largest units, as the unanswered calls of an attempt tell them.
TEST(ReportForms, TellMomentsAndStretchesAsAPersonReadsThem) {
  struct Case {
    std::int64_t start, calling;  // ms
    std::string text;
  };
  const Case cases[] = {
      {946684800000, 25, "at 2000-01-01 00:00:00 UTC, lasted 25 ms; called for 25 ms unanswered"},
      {951868799000, 2500, "at 2000-02-29 23:59:59 UTC, lasted 2.5 s; called for 2.5 s"},
      {1709251199999, 42000, "at 2024-02-29 23:59:59 UTC, lasted 42 s;"},
      {1735689599000, 185000, "at 2024-12-31 23:59:59 UTC, lasted 3 min 5 s;"},
      {4102444800000, 3780000, "at 2100-01-01 00:00:00 UTC, lasted 1 h 3 min;"},
      {4107542400000, 100800000, "at 2100-03-01 00:00:00 UTC, lasted 1 d 4 h;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Report r =
        report_at({ppp_fixtures::padi(), ppp_fixtures::padi()}, {c.start, c.start + c.calling});
    MessageText text;
    print_report_text(r, nullptr, text);
    EXPECT_NE(text.text().find("      " + c.text), std::string::npos) << text.text();
  }
}

// Whatever seconds a file states, from the earliest to the latest int64
// holds, the report reads and tells them without overflowing (the
// sanitizer build tells), each leap between them a jump.
TEST(CaptureReport, ReadsAnyTimeAFileCanState) {
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
  CaptureReport report;
  const std::int64_t seconds[] = {kLatest, 0, kEarliest, kLatest, kEarliest};
  std::int64_t number = 0;
  for (const std::int64_t at : seconds) {
    const Bytes frame = ppp_fixtures::padi();
    CaptureRecord timed = trovik::dump_record(static_cast<std::uint32_t>(frame.size()));
    timed.has_time = true;
    timed.seconds = at;
    timed.nanoseconds = kNanosecondsPerSecond - 1;
    report.record(++number, timed, frame.data());
  }
  const Report& r = report.finish();
  EXPECT_EQ(r.clock, Clock::jumped);
  EXPECT_EQ(r.clock_jumps, 4);
  EXPECT_EQ(r.first_clock_jump, 2);
  ASSERT_EQ(r.attempts.size(), 1U);
  EXPECT_FALSE(r.attempts[0].duration.known);
  MessageText text;
  print_report_text(r, nullptr, text);
  MessageText json;
  print_report_json(r, json);
  EXPECT_NE(json.text().find("\"start\":9223372036854775807.999999999,"), std::string::npos)
      << json.text();
}

}  // namespace
}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Small dumps of a connection's bring-up, one for each outcome a report can
// tell and each way a login is sent, written from the RFCs' packet layouts
// (dump_builder.hpp). The unit tests read them through the report and the
// copy; `make_dump fixture` writes them for tshark to read (tests/share.sh).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dump_builder.hpp"

namespace ppp_fixtures {

using dump_builder::Bytes;
using dump_builder::From;

// What the fixtures' packets carry. No secret holds '*' or a zero byte, so
// that a copy in which any byte of one survived is told from a hidden one.
constexpr char kUserName[] = "anna.lindqvist@example.net";
constexpr char kPassword[] = "Tr0ub4dor&3";
inline Bytes chap_response_value() {
  return {0x5e, 0x11, 0xc3, 0x9a, 0x72, 0x4d, 0xe0, 0x18,
          0x9b, 0x36, 0xa5, 0x41, 0xf7, 0x2c, 0x88, 0x63};
}
inline Bytes chap_challenge_value() {
  return {0x0f, 0x3e, 0x71, 0xa2, 0x55, 0x9d, 0xc4, 0x2b,
          0x13, 0x86, 0xd9, 0x4e, 0x60, 0xb7, 0x31, 0xea};
}
constexpr char kAcName[] = "FRA-BRAS-07";
constexpr char kServiceNameError[] = "No such service: premium";
constexpr char kPapAccepted[] = "Login ok";
constexpr char kPapRejected[] = "Authentication failure: wrong password";
constexpr char kChapAccepted[] = "Welcome to example.net";
constexpr char kChapRejected[] = "E=691 R=0 Authentication failed";
constexpr char kTerminateText[] = "Session-Timeout reached";
constexpr char kPadtError[] = "Administratively disconnected";
inline Bytes router_address() { return {198, 51, 100, 7}; }
inline Bytes server_address() { return {198, 51, 100, 1}; }
inline Bytes primary_dns() { return {192, 0, 2, 53}; }
inline Bytes secondary_dns() { return {192, 0, 2, 54}; }
constexpr std::uint32_t kRouterMagic = 0x11223344;
constexpr std::uint32_t kServerMagic = 0x55667788;

using Frames = std::vector<Bytes>;

inline void add(Frames& to, const Frames& more) { to.insert(to.end(), more.begin(), more.end()); }

inline Bytes host_uniq() {
  return dump_builder::pppoe_tag(dump_builder::kTagHostUniq, {1, 2, 3, 4});
}
inline Bytes any_service() { return dump_builder::pppoe_tag(dump_builder::kTagServiceName, {}); }
inline Bytes ac_name() {
  return dump_builder::pppoe_tag(dump_builder::kTagAcName, dump_builder::bytes_of(kAcName));
}

inline Bytes padi() {
  return dump_builder::discovery_frame(From::router, dump_builder::kPadi, 0,
                                       {any_service(), host_uniq()});
}

// PADI, PADO, PADR and a PADS that opens session `session` (0: refused,
// with a Service-Name-Error).
inline Frames discovery(std::uint16_t session = dump_builder::kSessionId) {
  using dump_builder::discovery_frame;
  Frames out = {
      padi(),
      discovery_frame(From::server, dump_builder::kPado, 0,
                      {any_service(), ac_name(), host_uniq()}),
      discovery_frame(From::router, dump_builder::kPadr, 0, {any_service(), host_uniq()}),
  };
  if (session != 0) {
    out.push_back(
        discovery_frame(From::server, dump_builder::kPads, session, {any_service(), host_uniq()}));
  } else {
    out.push_back(
        discovery_frame(From::server, dump_builder::kPads, 0,
                        {dump_builder::pppoe_tag(dump_builder::kTagServiceNameError,
                                                 dump_builder::bytes_of(kServiceNameError)),
                         host_uniq()}));
  }
  return out;
}

inline Bytes lcp(From from, const Bytes& packet) {
  return dump_builder::ppp_session_frame(from, dump_builder::kLcp, packet);
}

// Both ends ask for their options and acknowledge the other's; the server
// asks for the login `auth` (an Authentication-Protocol option).
inline Frames lcp_up(const Bytes& auth) {
  using dump_builder::control;
  const Bytes router =
      dump_builder::options({dump_builder::lcp_mru(1492), dump_builder::lcp_magic(kRouterMagic)});
  const Bytes server = dump_builder::options(
      {dump_builder::lcp_mru(1492), auth, dump_builder::lcp_magic(kServerMagic)});
  return {
      lcp(From::router, control(dump_builder::kConfigureRequest, 1, router)),
      lcp(From::server, control(dump_builder::kConfigureRequest, 1, server)),
      lcp(From::server, control(dump_builder::kConfigureAck, 1, router)),
      lcp(From::router, control(dump_builder::kConfigureAck, 1, server)),
  };
}

inline Frames pap_login(std::uint8_t reply, const std::string& message) {
  using dump_builder::ppp_session_frame;
  return {
      ppp_session_frame(From::router, dump_builder::kPap,
                        dump_builder::pap_request(1, kUserName, kPassword)),
      ppp_session_frame(From::server, dump_builder::kPap,
                        dump_builder::pap_reply(reply, 1, message)),
  };
}

inline Frames chap_login(std::uint8_t result, const std::string& message) {
  using dump_builder::ppp_session_frame;
  return {
      ppp_session_frame(From::server, dump_builder::kChap,
                        dump_builder::chap_value(dump_builder::kChapChallenge, 7,
                                                 chap_challenge_value(), kAcName)),
      ppp_session_frame(From::router, dump_builder::kChap,
                        dump_builder::chap_value(dump_builder::kChapResponse, 7,
                                                 chap_response_value(), kUserName)),
      ppp_session_frame(From::server, dump_builder::kChap,
                        dump_builder::chap_result(result, 7, message)),
  };
}

inline Bytes ipcp(From from, std::uint8_t code, std::uint8_t identifier, const Bytes& options) {
  return dump_builder::ppp_session_frame(from, dump_builder::kIpcp,
                                         dump_builder::control(code, identifier, options));
}

inline Bytes address_option(std::uint8_t type, const Bytes& address) {
  return dump_builder::option(type, address);
}

// The router asks for any address and name servers; the server names its
// own, and the router's with a Configure-Nak, which the router then asks
// for and the server acknowledges.
inline Frames ipcp_up() {
  const Bytes unknown = {0, 0, 0, 0};
  const Bytes asked = dump_builder::options(
      {address_option(3, unknown), address_option(129, unknown), address_option(131, unknown)});
  const Bytes given = dump_builder::options({address_option(3, router_address()),
                                             address_option(129, primary_dns()),
                                             address_option(131, secondary_dns())});
  const Bytes server = address_option(3, server_address());
  return {
      ipcp(From::router, dump_builder::kConfigureRequest, 1, asked),
      ipcp(From::server, dump_builder::kConfigureRequest, 1, server),
      ipcp(From::router, dump_builder::kConfigureAck, 1, server),
      ipcp(From::server, dump_builder::kConfigureNak, 1, given),
      ipcp(From::router, dump_builder::kConfigureRequest, 2, given),
      ipcp(From::server, dump_builder::kConfigureAck, 2, given),
  };
}

inline Frames ipv6cp_up() {
  using dump_builder::control;
  using dump_builder::ppp_session_frame;
  const Bytes router = dump_builder::ipv6cp_interface_id({0x02, 0x1a, 0x4f, 0xff, 0xfe, 0, 0, 1});
  const Bytes server = dump_builder::ipv6cp_interface_id({0x02, 0x04, 0x0e, 0xff, 0xfe, 0, 0, 2});
  return {
      ppp_session_frame(From::router, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureRequest, 1, router)),
      ppp_session_frame(From::server, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureRequest, 1, server)),
      ppp_session_frame(From::server, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureAck, 1, router)),
      ppp_session_frame(From::router, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureAck, 1, server)),
  };
}

// The user's own traffic, with content past every header for the copy to
// cut: a DNS question and its answer, a TCP segment behind options, a ping.
inline Frames ipv4_traffic() {
  using dump_builder::ipv4;
  using dump_builder::ppp_session_frame;
  const Bytes question = {0x12, 0x34, 0x01, 0x00, 0,   1, 0,   0,   0,   0,   0,   0,
                          4,    'm',  'a',  'i',  'l', 7, 'e', 'x', 'a', 'm', 'p', 'l',
                          'e',  3,    'n',  'e',  't', 0, 0,   1,   0,   1};
  Bytes answer = question;
  answer[2] = 0x81;
  answer[3] = 0x80;
  const Bytes request =
      dump_builder::bytes_of("GET /inbox HTTP/1.1\r\nHost: mail.example.net\r\n\r\n");
  const Bytes ping =
      dump_builder::concat({{8, 0, 0, 0, 0, 1, 0, 1}, dump_builder::bytes_of("abcdefghijklmnop")});
  return {
      ppp_session_frame(From::router, dump_builder::kIpv4,
                        ipv4(17, true, {192, 0, 2, 53}, dump_builder::udp(40000, 53, question))),
      ppp_session_frame(From::server, dump_builder::kIpv4,
                        ipv4(17, false, {192, 0, 2, 53}, dump_builder::udp(53, 40000, answer))),
      ppp_session_frame(
          From::router, dump_builder::kIpv4,
          ipv4(6, true, {203, 0, 113, 80}, dump_builder::tcp(40001, 80, request, 12))),
      ppp_session_frame(From::router, dump_builder::kIpv4, ipv4(1, true, {203, 0, 113, 80}, ping)),
  };
}

inline Frames ipv6_traffic() {
  using dump_builder::ppp_session_frame;
  const Bytes echo =
      dump_builder::concat({{128, 0, 0, 0, 0, 1, 0, 1}, dump_builder::bytes_of("ping over six")});
  return {
      ppp_session_frame(From::router, dump_builder::kIpv6,
                        dump_builder::ipv6(17, dump_builder::udp(40002, 123, Bytes(48, 0x23)))),
      ppp_session_frame(From::router, dump_builder::kIpv6, dump_builder::ipv6(58, echo)),
  };
}

inline Frames pap_connected() {
  Frames out = discovery();
  add(out, lcp_up(dump_builder::lcp_auth_pap()));
  add(out, pap_login(dump_builder::kPapAck, kPapAccepted));
  add(out, ipcp_up());
  return out;
}

struct Fixture {
  const char* name;
  const char* verdict;  // as the JSON report names it
  Frames frames;
};

inline std::vector<Fixture> fixtures() {
  using dump_builder::ppp_session_frame;
  std::vector<Fixture> out;

  out.push_back({"no-answer", "no_answer", {padi(), padi(), padi()}});
  out.push_back({"no-session", "no_session", discovery(0)});

  Frames pap_rejected = discovery();
  add(pap_rejected, lcp_up(dump_builder::lcp_auth_pap()));
  add(pap_rejected, pap_login(dump_builder::kPapNak, kPapRejected));
  out.push_back({"pap-rejected", "login_rejected", pap_rejected});

  // The request's length field ends three bytes into the password, as a
  // damaged or careless one may: the password is all there all the same.
  Frames pap_length_short = discovery();
  add(pap_length_short, lcp_up(dump_builder::lcp_auth_pap()));
  const unsigned three_bytes_in = 4 + 1 + (sizeof kUserName - 1) + 1 + 3;
  add(pap_length_short,
      {ppp_session_frame(From::router, dump_builder::kPap,
                         dump_builder::with_stated_length(
                             dump_builder::pap_request(1, kUserName, kPassword), three_bytes_in)),
       ppp_session_frame(From::server, dump_builder::kPap,
                         dump_builder::pap_reply(dump_builder::kPapNak, 1, kPapRejected))});
  out.push_back({"pap-length-short", "login_rejected", pap_length_short});

  Frames pap = pap_connected();
  add(pap, ipv4_traffic());
  out.push_back({"pap-connected", "connected", pap});

  Frames chap = discovery();
  add(chap, lcp_up(dump_builder::lcp_auth_chap_md5()));
  add(chap, chap_login(dump_builder::kChapSuccess, kChapAccepted));
  Frames chap_rejected = chap;
  add(chap, ipcp_up());
  add(chap, ipv4_traffic());
  out.push_back({"chap-connected", "connected", chap});

  chap_rejected.pop_back();
  add(chap_rejected,
      {ppp_session_frame(From::server, dump_builder::kChap,
                         dump_builder::chap_result(dump_builder::kChapFailure, 7, kChapRejected))});
  out.push_back({"chap-rejected", "login_rejected", chap_rejected});

  Frames terminated = pap_connected();
  add(terminated, ipv4_traffic());
  add(terminated, {lcp(From::server, dump_builder::control(dump_builder::kTerminateRequest, 9,
                                                           dump_builder::bytes_of(kTerminateText))),
                   lcp(From::router, dump_builder::control(dump_builder::kTerminateAck, 9, {}))});
  out.push_back({"ended-by-terminate", "ended", terminated});

  Frames padt = pap_connected();
  add(padt, {dump_builder::discovery_frame(
                From::server, dump_builder::kPadt, dump_builder::kSessionId,
                {dump_builder::pppoe_tag(dump_builder::kTagGenericError,
                                         dump_builder::bytes_of(kPadtError))})});
  out.push_back({"ended-by-padt", "ended", padt});

  Frames echo = pap_connected();
  add(echo,
      {lcp(From::router, dump_builder::lcp_echo(dump_builder::kEchoRequest, 20, kRouterMagic)),
       lcp(From::server, dump_builder::lcp_echo(dump_builder::kEchoReply, 20, kServerMagic))});
  for (std::uint8_t id = 21; id < 25; ++id) {
    echo.push_back(
        lcp(From::router, dump_builder::lcp_echo(dump_builder::kEchoRequest, id, kRouterMagic)));
  }
  out.push_back({"echo-unanswered", "echo_unanswered", echo});

  // A session that was up before the capture began.
  out.push_back({"traffic-only", "connected", ipv4_traffic()});

  Frames six = discovery();
  add(six, lcp_up(dump_builder::lcp_auth_chap_md5()));
  add(six, chap_login(dump_builder::kChapSuccess, kChapAccepted));
  add(six, ipv6cp_up());
  add(six, ipv6_traffic());
  out.push_back({"ipv6cp-up", "connected", six});
  return out;
}

// The frames as an AVM dump: the header, each frame in its blocks.
inline Bytes dump_of(const Frames& frames) {
  std::vector<Bytes> packets(frames.size());
  std::transform(frames.begin(), frames.end(), packets.begin(), dump_builder::packet);
  return dump_builder::dump(packets);
}

}  // namespace ppp_fixtures

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Small dumps of a connection's bring-up, one for each outcome a report can
// tell and each way a login is sent, and captures of a router's dial-in
// attempts one after another, as users send them; written from the RFCs'
// packet layouts (dump_builder.hpp). The unit tests read them through the
// report and the copy; `make_dump fixture` writes them for tshark to read
// (tests/share.sh).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "dump_builder.hpp"

namespace ppp_fixtures {

using dump_builder::Bytes;
using dump_builder::From;
using dump_builder::Link;

// What the fixtures' packets carry. No secret holds '*' or a zero byte, so
// that a copy in which any byte of one survived is told from a hidden one
// (but for what an RFC fixes as zero: MS-CHAPv2's reserved bytes and flags).
constexpr char kUserName[] = "anna.lindqvist@example.net";
constexpr char kPassword[] = "Tr0ub4dor&3";
// The login a router tried next, after its user changed it.
constexpr char kOtherUserName[] = "anna.lindqvist@example.org";
constexpr char kOtherPassword[] = "c0rrect-h0rse";
inline Bytes chap_response_value() {
  return {0x5e, 0x11, 0xc3, 0x9a, 0x72, 0x4d, 0xe0, 0x18,
          0x9b, 0x36, 0xa5, 0x41, 0xf7, 0x2c, 0x88, 0x63};
}
inline Bytes chap_challenge_value() {
  return {0x0f, 0x3e, 0x71, 0xa2, 0x55, 0x9d, 0xc4, 0x2b,
          0x13, 0x86, 0xd9, 0x4e, 0x60, 0xb7, 0x31, 0xea};
}
// MS-CHAP's challenge is 8 bytes; its response 24 bytes of LAN Manager
// response, 24 of Windows NT response and a flag, 1 to use the latter (RFC
// 2433, 3 and 4).
inline Bytes ms_chap_challenge_value() { return dump_builder::slice(chap_challenge_value(), 0, 8); }
inline Bytes ms_chap_response_value() {
  Bytes out;
  for (std::uint8_t i = 0; i < 48; ++i) out.push_back(static_cast<std::uint8_t>(0x31 + i * 5));
  out.push_back(1);
  return out;
}
// MS-CHAPv2's response: the peer's 16-byte challenge, 8 reserved zero
// bytes, the 24-byte NT response and a zero flags byte (RFC 2759, 4).
inline Bytes ms_chap_v2_response_value() {
  Bytes out = chap_response_value();
  out.resize(out.size() + 8, 0);
  for (std::uint8_t i = 0; i < 24; ++i) out.push_back(static_cast<std::uint8_t>(0xa1 + i * 3));
  out.push_back(0);
  return out;
}
constexpr char kAcName[] = "FRA-BRAS-07";
constexpr char kOtherAcName[] = "FRA-BRAS-08";
constexpr char kServiceNameError[] = "No such service: premium";
constexpr char kPapAccepted[] = "Login ok";
constexpr char kPapRejected[] = "Authentication failure: wrong password";
constexpr char kPapRejectedLast[] = "Authentication failure: too many attempts";
constexpr char kChapAccepted[] = "Welcome to example.net";
constexpr char kChapRejected[] = "E=691 R=0 Authentication failed";
constexpr char kChapIllegalUser[] = "Illegal User or password.";
constexpr char kTerminateText[] = "Session-Timeout reached";
constexpr char kUserRequest[] = "User request";
constexpr char kLoginFailed[] = "Authentication failed";
constexpr char kPadtError[] = "Administratively disconnected";
inline Bytes router_address() { return {198, 51, 100, 7}; }
inline Bytes server_address() { return {198, 51, 100, 1}; }
inline Bytes primary_dns() { return {192, 0, 2, 53}; }
inline Bytes secondary_dns() { return {192, 0, 2, 54}; }
// The prefix a server delegates by DHCPv6, and its length.
inline Bytes delegated_prefix() {
  return {0x20, 0x01, 0x0d, 0xb8, 0x47, 0x11, 0x0c, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
}
constexpr std::uint8_t kDelegatedLength = 56;
constexpr std::uint32_t kRouterMagic = 0x11223344;
constexpr std::uint32_t kServerMagic = 0x55667788;
// The largest MRU PPPoE leaves in a 1500-byte Ethernet payload (RFC 2516),
// and the one RFC 4638's tag makes room for.
constexpr unsigned kPppoeMru = 1492;
constexpr unsigned kFullMru = 1500;

using Frames = std::vector<Bytes>;

inline void add(Frames& to, const Frames& more) { to.insert(to.end(), more.begin(), more.end()); }

// Another access server of the same provider, with an Ethernet address of
// its own, which answers a later call.
inline Link other_server(std::uint16_t session) {
  Link link = dump_builder::session_link(session);
  link.server = {0x00, 0x30, 0x88, 0x00, 0x00, 0x07};
  return link;
}

inline Bytes host_uniq() {
  return dump_builder::pppoe_tag(dump_builder::kTagHostUniq, {1, 2, 3, 4});
}
inline Bytes any_service() { return dump_builder::pppoe_tag(dump_builder::kTagServiceName, {}); }
inline Bytes ac_name_tag(const std::string& name) {
  return dump_builder::pppoe_tag(dump_builder::kTagAcName, dump_builder::bytes_of(name));
}
inline Bytes ac_name() { return ac_name_tag(kAcName); }

// The router's call, asking for a payload of 1500 bytes (RFC 4638) where
// `max_payload`.
inline Bytes padi(const Link& link = Link{}, bool max_payload = false) {
  std::vector<Bytes> tags = {any_service(), host_uniq()};
  if (max_payload) tags.push_back(dump_builder::max_payload_tag(kFullMru));
  return dump_builder::discovery_frame(link, From::router, dump_builder::kPadi, 0, tags);
}

inline Bytes padt(const Link& link, From from, const std::vector<Bytes>& tags = {}) {
  return dump_builder::discovery_frame(link, from, dump_builder::kPadt, link.session, tags);
}

// How a discovery goes: the router calls `calls` times before an access
// server named `ac` offers; RFC 4638's tag asked by the router, and
// answered by the server.
struct Dial {
  Link link;
  std::size_t calls = 1;
  std::string ac = kAcName;
  bool max_payload_asked = false;
  bool max_payload_answered = false;
};

// PADIs, PADO, PADR and a PADS that opens the link's session.
inline Frames discovery(const Dial& dial) {
  using dump_builder::discovery_frame;
  Frames out;
  for (std::size_t i = 0; i < dial.calls; ++i)
    out.push_back(padi(dial.link, dial.max_payload_asked));
  std::vector<Bytes> offer = {any_service(), ac_name_tag(dial.ac), host_uniq()};
  std::vector<Bytes> request = {any_service(), host_uniq()};
  std::vector<Bytes> confirm = {any_service(), host_uniq()};
  if (dial.max_payload_asked) request.push_back(dump_builder::max_payload_tag(kFullMru));
  if (dial.max_payload_answered) {
    offer.push_back(dump_builder::max_payload_tag(kFullMru));
    confirm.push_back(dump_builder::max_payload_tag(kFullMru));
  }
  out.push_back(discovery_frame(dial.link, From::server, dump_builder::kPado, 0, offer));
  out.push_back(discovery_frame(dial.link, From::router, dump_builder::kPadr, 0, request));
  out.push_back(
      discovery_frame(dial.link, From::server, dump_builder::kPads, dial.link.session, confirm));
  return out;
}

inline Dial dial_on(const Link& link) {
  Dial dial;
  dial.link = link;
  return dial;
}

// PADI, PADO, PADR and a PADS that opens session `session` (0: refused,
// with a Service-Name-Error).
inline Frames discovery(std::uint16_t session = dump_builder::kSessionId) {
  using dump_builder::discovery_frame;
  if (session != 0) return discovery(dial_on(dump_builder::session_link(session)));
  return {
      padi(),
      discovery_frame(From::server, dump_builder::kPado, 0,
                      {any_service(), ac_name(), host_uniq()}),
      discovery_frame(From::router, dump_builder::kPadr, 0, {any_service(), host_uniq()}),
      discovery_frame(From::server, dump_builder::kPads, 0,
                      {dump_builder::pppoe_tag(dump_builder::kTagServiceNameError,
                                               dump_builder::bytes_of(kServiceNameError)),
                       host_uniq()}),
  };
}

inline Bytes lcp(From from, const Bytes& packet, const Link& link = Link{}) {
  return dump_builder::ppp_session_frame(link, from, dump_builder::kLcp, packet);
}

// The options each end asks for: its MRU (none: the option left out, which
// stands for 1500), the login the server wants, the magic numbers.
inline Bytes router_lcp_options(unsigned mru = kPppoeMru) {
  if (mru == 0) return dump_builder::lcp_magic(kRouterMagic);
  return dump_builder::options({dump_builder::lcp_mru(mru), dump_builder::lcp_magic(kRouterMagic)});
}
inline Bytes server_lcp_options(const Bytes& auth, unsigned mru = kPppoeMru) {
  return dump_builder::options(
      {dump_builder::lcp_mru(mru), auth, dump_builder::lcp_magic(kServerMagic)});
}

// Both ends ask for their options and acknowledge the other's.
inline Frames lcp_agreed(const Bytes& router, const Bytes& server, const Link& link) {
  using dump_builder::control;
  return {
      lcp(From::router, control(dump_builder::kConfigureRequest, 1, router), link),
      lcp(From::server, control(dump_builder::kConfigureRequest, 1, server), link),
      lcp(From::server, control(dump_builder::kConfigureAck, 1, router), link),
      lcp(From::router, control(dump_builder::kConfigureAck, 1, server), link),
  };
}

// Both ends ask for an MRU of 1492; the server asks for the login `auth`
// (an Authentication-Protocol option).
inline Frames lcp_up(const Bytes& auth, const Link& link = Link{}) {
  return lcp_agreed(router_lcp_options(), server_lcp_options(auth), link);
}

// One try at a PAP login and the server's answer.
inline Frames pap_try(const Link& link, std::uint8_t identifier, const std::string& user,
                      const std::string& password, std::uint8_t reply, const std::string& message) {
  using dump_builder::ppp_session_frame;
  return {
      ppp_session_frame(link, From::router, dump_builder::kPap,
                        dump_builder::pap_request(identifier, user, password)),
      ppp_session_frame(link, From::server, dump_builder::kPap,
                        dump_builder::pap_reply(reply, identifier, message)),
  };
}

inline Frames pap_login(std::uint8_t reply, const std::string& message) {
  return pap_try(Link{}, 1, kUserName, kPassword, reply, message);
}

// A CHAP login: the server's challenge, the router's response of `user`,
// the server's Success or Failure with `message`.
inline Frames chap_exchange(const Link& link, const Bytes& challenge, const Bytes& response,
                            std::uint8_t result, const std::string& message,
                            const std::string& user = kUserName) {
  using dump_builder::ppp_session_frame;
  return {
      ppp_session_frame(
          link, From::server, dump_builder::kChap,
          dump_builder::chap_value(dump_builder::kChapChallenge, 7, challenge, kAcName)),
      ppp_session_frame(link, From::router, dump_builder::kChap,
                        dump_builder::chap_value(dump_builder::kChapResponse, 7, response, user)),
      ppp_session_frame(link, From::server, dump_builder::kChap,
                        dump_builder::chap_result(result, 7, message)),
  };
}

inline Frames chap_login(std::uint8_t result, const std::string& message,
                         const Link& link = Link{}) {
  return chap_exchange(link, chap_challenge_value(), chap_response_value(), result, message);
}

inline Bytes ipcp(From from, std::uint8_t code, std::uint8_t identifier, const Bytes& options,
                  const Link& link = Link{}) {
  return dump_builder::ppp_session_frame(link, from, dump_builder::kIpcp,
                                         dump_builder::control(code, identifier, options));
}

inline Bytes address_option(std::uint8_t type, const Bytes& address) {
  return dump_builder::option(type, address);
}

constexpr std::uint8_t kAddressOption = 3;
constexpr std::uint8_t kPrimaryDnsOption = 129;  // RFC 1877
constexpr std::uint8_t kSecondaryDnsOption = 131;

// The router asks for any address and name servers; the server names its
// own, and the router's with a Configure-Nak, which the router then asks
// for and the server acknowledges.
inline Frames ipcp_up(const Link& link = Link{}) {
  const Bytes unknown = {0, 0, 0, 0};
  const Bytes asked = dump_builder::options({address_option(kAddressOption, unknown),
                                             address_option(kPrimaryDnsOption, unknown),
                                             address_option(kSecondaryDnsOption, unknown)});
  const Bytes given = dump_builder::options({address_option(kAddressOption, router_address()),
                                             address_option(kPrimaryDnsOption, primary_dns()),
                                             address_option(kSecondaryDnsOption, secondary_dns())});
  const Bytes server = address_option(kAddressOption, server_address());
  return {
      ipcp(From::router, dump_builder::kConfigureRequest, 1, asked, link),
      ipcp(From::server, dump_builder::kConfigureRequest, 1, server, link),
      ipcp(From::router, dump_builder::kConfigureAck, 1, server, link),
      ipcp(From::server, dump_builder::kConfigureNak, 1, given, link),
      ipcp(From::router, dump_builder::kConfigureRequest, 2, given, link),
      ipcp(From::server, dump_builder::kConfigureAck, 2, given, link),
  };
}

inline Bytes interface_id_of(From from) {
  return dump_builder::ipv6cp_interface_id(from == From::router
                                               ? Bytes{0x02, 0x1a, 0x4f, 0xff, 0xfe, 0, 0, 1}
                                               : Bytes{0x02, 0x04, 0x0e, 0xff, 0xfe, 0, 0, 2});
}

inline Frames ipv6cp_up(const Link& link = Link{}) {
  using dump_builder::control;
  using dump_builder::ppp_session_frame;
  const Bytes router = interface_id_of(From::router);
  const Bytes server = interface_id_of(From::server);
  return {
      ppp_session_frame(link, From::router, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureRequest, 1, router)),
      ppp_session_frame(link, From::server, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureRequest, 1, server)),
      ppp_session_frame(link, From::server, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureAck, 1, router)),
      ppp_session_frame(link, From::router, dump_builder::kIpv6cp,
                        control(dump_builder::kConfigureAck, 1, server)),
  };
}

// The user's own traffic, with content past every header for the copy to
// cut: a DNS question and its answer, a TCP segment behind options, a ping.
inline Frames ipv4_traffic(const Link& link = Link{}) {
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
      ppp_session_frame(link, From::router, dump_builder::kIpv4,
                        ipv4(17, true, {192, 0, 2, 53}, dump_builder::udp(40000, 53, question))),
      ppp_session_frame(link, From::server, dump_builder::kIpv4,
                        ipv4(17, false, {192, 0, 2, 53}, dump_builder::udp(53, 40000, answer))),
      ppp_session_frame(
          link, From::router, dump_builder::kIpv4,
          ipv4(6, true, {203, 0, 113, 80}, dump_builder::tcp(40001, 80, request, 12))),
      ppp_session_frame(link, From::router, dump_builder::kIpv4,
                        ipv4(1, true, {203, 0, 113, 80}, ping)),
  };
}

inline Frames ipv6_traffic(const Link& link = Link{}) {
  using dump_builder::ppp_session_frame;
  const Bytes echo =
      dump_builder::concat({{128, 0, 0, 0, 0, 1, 0, 1}, dump_builder::bytes_of("ping over six")});
  return {
      ppp_session_frame(link, From::router, dump_builder::kIpv6,
                        dump_builder::ipv6(17, dump_builder::udp(40002, 123, Bytes(48, 0x23)))),
      ppp_session_frame(link, From::router, dump_builder::kIpv6, dump_builder::ipv6(58, echo)),
  };
}

inline Frames pap_connected(const Link& link = Link{}, const std::string& user = kUserName,
                            const std::string& password = kPassword) {
  Frames out = discovery(dial_on(link));
  add(out, lcp_up(dump_builder::lcp_auth_pap(), link));
  add(out, pap_try(link, 1, user, password, dump_builder::kPapAck, kPapAccepted));
  add(out, ipcp_up(link));
  return out;
}

// A Terminate-Request from `from` with `data`, and the other end's Ack.
inline Frames terminate(const Link& link, From from, const Bytes& data) {
  using dump_builder::control;
  const From other = from == From::router ? From::server : From::router;
  return {lcp(from, control(dump_builder::kTerminateRequest, 9, data), link),
          lcp(other, control(dump_builder::kTerminateAck, 9, {}), link)};
}

inline Bytes echo_request(std::uint8_t identifier, const Link& link = Link{}) {
  return lcp(From::router,
             dump_builder::lcp_echo(dump_builder::kEchoRequest, identifier, kRouterMagic), link);
}
inline Bytes echo_reply(std::uint8_t identifier, const Link& link = Link{}) {
  return lcp(From::server,
             dump_builder::lcp_echo(dump_builder::kEchoReply, identifier, kServerMagic), link);
}

// The attempts a dump shows, written as `make_dump fixtures` lists them and
// tests/share_oracle.py reads them: split by ';', each attempt's verdict
// as the JSON report names it, then, after commas, the facts it was made
// to show as key=value (a dot reaches into an object: mru.router; null,
// true and false as JSON writes them); `*N` after an attempt stands for N
// of it. No value holds ',', ';' or '*'.
struct Fixture {
  const char* name;
  const char* verdict;  // as the JSON report names it
  Frames frames;
  std::string attempts;
};

// One dump of each outcome of a single bring-up.
inline std::vector<Fixture> fixtures() {
  using dump_builder::ppp_session_frame;
  std::vector<Fixture> out;

  out.push_back({"no-answer",
                 "no_answer",
                 {padi(), padi(), padi()},
                 "no_answer,calls=3,unanswered_calls=3,ac_name=null,max_payload_tag=false"});
  out.push_back({"no-session", "no_session", discovery(0),
                 "no_session,calls=1,unanswered_calls=0,session_confirmed=false,"
                 "ac_name=FRA-BRAS-07"});

  Frames pap_rejected = discovery();
  add(pap_rejected, lcp_up(dump_builder::lcp_auth_pap()));
  add(pap_rejected, pap_login(dump_builder::kPapNak, kPapRejected));
  out.push_back({"pap-rejected", "login_rejected", pap_rejected,
                 "login_rejected,auth_protocol=pap,auth=rejected,auth_failures=1,"
                 "user_name=anna.lindqvist@example.net,lcp_up=true,ended=false"});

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
  out.push_back({"pap-length-short", "login_rejected", pap_length_short,
                 "login_rejected,auth_protocol=pap,user_name=anna.lindqvist@example.net"});

  Frames pap = pap_connected();
  add(pap, ipv4_traffic());
  out.push_back({"pap-connected", "connected", pap,
                 "connected,mru.router=1492,mru.server=1492,max_payload_tag=false,"
                 "address=198.51.100.7,auth=accepted,auth_message=Login ok,ipv6cp=null,"
                 "ended=false,traffic_packets=4"});

  Frames chap = discovery();
  add(chap, lcp_up(dump_builder::lcp_auth_chap_md5()));
  add(chap, chap_login(dump_builder::kChapSuccess, kChapAccepted));
  Frames chap_rejected = chap;
  add(chap, ipcp_up());
  add(chap, ipv4_traffic());
  out.push_back({"chap-connected", "connected", chap,
                 "connected,auth_protocol=chap_md5,auth=accepted,auth_error=null"});

  // An E= in a CHAP-MD5 Failure is only words: RFC 1994 leaves the message
  // to the implementation, and only MS-CHAP (RFC 2433, RFC 2759) gives it
  // a form.
  chap_rejected.pop_back();
  add(chap_rejected,
      {ppp_session_frame(From::server, dump_builder::kChap,
                         dump_builder::chap_result(dump_builder::kChapFailure, 7, kChapRejected))});
  out.push_back({"chap-rejected", "login_rejected", chap_rejected,
                 "login_rejected,auth_protocol=chap_md5,auth_failures=1,auth_error=null"});

  Frames terminated = pap_connected();
  add(terminated, ipv4_traffic());
  add(terminated, terminate(Link{}, From::server, dump_builder::bytes_of(kTerminateText)));
  out.push_back({"ended-by-terminate", "ended", terminated,
                 "ended,ended=true,ended_by=server,end_reason=Session-Timeout reached,"
                 "end_reason_binary=null"});

  Frames padt_ended = pap_connected();
  add(padt_ended, {padt(Link{}, From::server,
                        {dump_builder::pppoe_tag(dump_builder::kTagGenericError,
                                                 dump_builder::bytes_of(kPadtError))})});
  out.push_back({"ended-by-padt", "ended", padt_ended,
                 "ended,ended_by=server,end_reason=Administratively disconnected"});

  Frames echo = pap_connected();
  add(echo, {echo_request(20), echo_reply(20)});
  for (std::uint8_t id = 21; id < 25; ++id) echo.push_back(echo_request(id));
  out.push_back({"echo-unanswered", "echo_unanswered", echo,
                 "echo_unanswered,echo_requests=5,echo_unanswered=4,ended=false"});

  // A session that was up before the capture began.
  out.push_back({"traffic-only", "connected", ipv4_traffic(),
                 "connected,began_before_capture=true,calls=0,max_payload_tag=null,"
                 "traffic_packets=4,user_name=null,ended=false"});

  Frames six = discovery();
  add(six, lcp_up(dump_builder::lcp_auth_chap_md5()));
  add(six, chap_login(dump_builder::kChapSuccess, kChapAccepted));
  add(six, ipv6cp_up());
  add(six, ipv6_traffic());
  out.push_back({"ipv6cp-up", "connected", six,
                 "connected,ipv6cp=up,address=null,ipv6_prefix=null,router_advertisement=false"});
  return out;
}

constexpr char kNoLoginAgreed[] = "No authentication protocol agreed";
// MS-CHAPv2's Failure: error 691, no retry, the next challenge, version 3,
// then words (RFC 2759, 6). MS-CHAP's has no words (RFC 2433, 6); 718 is
// a code neither RFC names, which a report must take as it comes.
constexpr char kMsChapV2Failure[] =
    "E=691 R=0 C=0F3E71A2559DC42B1386D94E60B731EA V=3 M=Authentication failure";
constexpr char kMsChapNoDialin[] = "E=649 R=0 V=2";
constexpr char kMsChapUnknown[] = "E=718 R=0 V=2";

// A Terminate-Request's data that is no text: a server's counters and
// control bytes.
inline Bytes binary_reason() {
  return {0x00, 0x00, 0x00, 0x0c, 0x1b, 0x02, 0x7f, 0x80, 0x91, 0xff, 0x01, 0x10};
}

// A session up before the capture began: the first packets the capture
// holds are its traffic.
inline Link running_session() { return dump_builder::session_link(0x1f00); }

// PADIs that break RFC 2516's rules: one with a session (a PADI's must be
// 0), one whose Host-Uniq tag claims 40 bytes where 4 follow.
inline Frames malformed_calls(const Link& link) {
  const Bytes past_payload = {0x01, 0x03, 0x00, 0x28, 1, 2, 3, 4};
  return {
      dump_builder::discovery_frame(link, From::router, dump_builder::kPadi, 0x1234,
                                    {any_service(), host_uniq()}),
      dump_builder::discovery_frame(link, From::router, dump_builder::kPadi, 0,
                                    {any_service(), past_payload}),
  };
}

// The router answers the server's request for the login `auth` with
// `answer` (a Configure-Nak proposing another login, or a Configure-Reject
// of the option).
inline Frames login_answered(const Bytes& auth, std::uint8_t answer, const Bytes& answered) {
  using dump_builder::control;
  Frames out = discovery();
  add(out,
      {lcp(From::router, control(dump_builder::kConfigureRequest, 1, router_lcp_options())),
       lcp(From::server, control(dump_builder::kConfigureRequest, 1, server_lcp_options(auth))),
       lcp(From::server, control(dump_builder::kConfigureAck, 1, router_lcp_options())),
       lcp(From::router, control(answer, 1, answered))});
  return out;
}

// The same, and the server hangs up; the router's PADT follows, after the
// server's Terminate-Request has ended the attempt.
inline Frames login_refused(const Bytes& auth, std::uint8_t answer, const Bytes& answered) {
  Frames out = login_answered(auth, answer, answered);
  add(out, terminate(Link{}, From::server, dump_builder::bytes_of(kNoLoginAgreed)));
  out.push_back(padt(Link{}, From::router));
  return out;
}

// A router's IPv6 setup over a session up both ways: the server's router
// advertisement, and a DHCPv6 Solicit with Rapid Commit (RFC 8415, 18.2.1)
// answered by a Reply that delegates a prefix in an IA_PD.
inline Frames ipv6_setup(const Link& link = Link{}) {
  using dump_builder::dhcpv6_option;
  using dump_builder::ipv6;
  using dump_builder::ppp_session_frame;
  using dump_builder::udp;
  constexpr std::uint32_t kTransaction = 0x4711aa;
  constexpr std::uint32_t kIaid = 1;
  // DUID-LL (RFC 8415, 11.4): type 3, hardware type 1 (Ethernet), address.
  const Bytes client_duid = dump_builder::concat({{0, 3, 0, 1}, link.router});
  const Bytes server_duid = dump_builder::concat({{0, 3, 0, 1}, link.server});
  const Bytes solicit =
      dump_builder::dhcpv6_message(dump_builder::kDhcpv6Solicit, kTransaction,
                                   {dhcpv6_option(dump_builder::kDhcpv6ClientId, client_duid),
                                    dhcpv6_option(dump_builder::kDhcpv6RapidCommit, {}),
                                    dump_builder::dhcpv6_ia_pd(kIaid, 0, 0, {})});
  const Bytes reply = dump_builder::dhcpv6_message(
      dump_builder::kDhcpv6Reply, kTransaction,
      {dhcpv6_option(dump_builder::kDhcpv6ClientId, client_duid),
       dhcpv6_option(dump_builder::kDhcpv6ServerId, server_duid),
       dhcpv6_option(dump_builder::kDhcpv6RapidCommit, {}),
       dump_builder::dhcpv6_ia_pd(
           kIaid, 1800, 2880,
           dump_builder::dhcpv6_ia_prefix(3600, 7200, kDelegatedLength, delegated_prefix()))});
  constexpr std::uint8_t kNeighbourDiscoveryHops = 255;
  return {
      ppp_session_frame(link, From::server, dump_builder::kIpv6,
                        ipv6(dump_builder::kIcmpv6, dump_builder::router_advertisement(),
                             dump_builder::server_link_local(), dump_builder::all_nodes(),
                             kNeighbourDiscoveryHops)),
      ppp_session_frame(
          link, From::router, dump_builder::kIpv6,
          ipv6(dump_builder::kUdp,
               udp(dump_builder::kDhcpv6ClientPort, dump_builder::kDhcpv6ServerPort, solicit),
               dump_builder::router_link_local(), dump_builder::all_dhcp_agents())),
      ppp_session_frame(
          link, From::server, dump_builder::kIpv6,
          ipv6(dump_builder::kUdp,
               udp(dump_builder::kDhcpv6ServerPort, dump_builder::kDhcpv6ClientPort, reply),
               dump_builder::server_link_local(), dump_builder::router_link_local())),
  };
}

// An EAP login (RFC 3748): the server asks who the router is and sends an
// MD5 challenge; the router answers both; the server lets it in.
inline Frames eap_login() {
  using dump_builder::eap_message;
  using dump_builder::ppp_session_frame;
  const Bytes challenge = dump_builder::concat(
      {dump_builder::counted(chap_challenge_value()), dump_builder::bytes_of(kAcName)});
  return {
      ppp_session_frame(From::server, dump_builder::kEap,
                        eap_message(dump_builder::kEapRequest, 1, dump_builder::kEapIdentity, {})),
      ppp_session_frame(From::router, dump_builder::kEap,
                        eap_message(dump_builder::kEapResponse, 1, dump_builder::kEapIdentity,
                                    dump_builder::bytes_of(kUserName))),
      ppp_session_frame(
          From::server, dump_builder::kEap,
          eap_message(dump_builder::kEapRequest, 2, dump_builder::kEapMd5Challenge, challenge)),
      ppp_session_frame(From::router, dump_builder::kEap,
                        eap_message(dump_builder::kEapResponse, 2, dump_builder::kEapMd5Challenge,
                                    dump_builder::counted(chap_response_value()))),
      ppp_session_frame(From::server, dump_builder::kEap,
                        dump_builder::eap_result(dump_builder::kEapSuccess, 2)),
  };
}

// Captures of more than one attempt, and of what a single attempt gives
// and how it ends, as users send them.
inline std::vector<Fixture> attempt_fixtures() {
  using dump_builder::bytes_of;
  using dump_builder::control;
  using dump_builder::session_link;
  std::vector<Fixture> out;

  // Six calls before a server answers; the user hangs up and the router
  // dials again at once, with another login, and reaches another access
  // server. The first server's acknowledgement of the hang-up comes after
  // the new call: a late packet of the first session.
  {
    const Link first = session_link(0x2a01);
    const Link second = other_server(0x0b17);
    Dial dial = dial_on(first);
    dial.calls = 6;
    Frames frames = discovery(dial);
    add(frames, lcp_up(dump_builder::lcp_auth_pap(), first));
    add(frames, pap_try(first, 1, kUserName, kPassword, dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up(first));
    add(frames, ipv4_traffic(first));
    frames.push_back(lcp(
        From::router, control(dump_builder::kTerminateRequest, 9, bytes_of(kUserRequest)), first));
    frames.push_back(padt(first, From::router));
    Dial again = dial_on(second);
    again.ac = kOtherAcName;
    const Frames redial = discovery(again);
    frames.push_back(redial.front());
    frames.push_back(lcp(From::server, control(dump_builder::kTerminateAck, 9, {}), first));
    frames.insert(frames.end(), redial.begin() + 1, redial.end());
    add(frames, lcp_up(dump_builder::lcp_auth_pap(), second));
    add(frames,
        pap_try(second, 1, kOtherUserName, kOtherPassword, dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"six-calls-then-redial", "connected", frames,
                   "ended,calls=6,unanswered_calls=5,ac_name=FRA-BRAS-07,"
                   "user_name=anna.lindqvist@example.net,ended_by=router,end_reason=User request;"
                   "connected,calls=1,unanswered_calls=0,ac_name=FRA-BRAS-08,"
                   "user_name=anna.lindqvist@example.org,mru.router=1492,mru.server=1492,"
                   "address=198.51.100.7,ended=false"});
  }

  // The router gives up on its first session before LCP is up, with a
  // PADT, and connects on the next.
  {
    const Link first = session_link(0x2a01);
    const Link second = session_link(0x2a02);
    Frames frames = discovery(dial_on(first));
    add(frames,
        {lcp(From::router, control(dump_builder::kConfigureRequest, 1, router_lcp_options()),
             first),
         lcp(From::server,
             control(dump_builder::kConfigureRequest, 1,
                     server_lcp_options(dump_builder::lcp_auth_pap())),
             first),
         lcp(From::server, control(dump_builder::kConfigureAck, 1, router_lcp_options()), first),
         padt(first, From::router)});
    add(frames, pap_connected(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"aborted-then-connected", "connected", frames,
                   "ended,ended_by=router,lcp_up=false,mru.router=1492,mru.server=null,"
                   "end_reason=null,end_reason_binary=null,address=null;"
                   "connected,calls=1,began_before_capture=false"});
  }

  // The same with an LCP Terminate-Request that says nothing.
  {
    const Link first = session_link(0x2a01);
    const Link second = session_link(0x2a02);
    Frames frames = discovery(dial_on(first));
    add(frames, {lcp(From::router,
                     control(dump_builder::kConfigureRequest, 1, router_lcp_options()), first),
                 lcp(From::server,
                     control(dump_builder::kConfigureRequest, 1,
                             server_lcp_options(dump_builder::lcp_auth_pap())),
                     first)});
    add(frames, terminate(first, From::router, {}));
    frames.push_back(padt(first, From::router));
    add(frames, pap_connected(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"aborted-by-terminate", "connected", frames,
                   "ended,ended_by=router,lcp_up=false,end_reason=null,end_reason_binary=null;"
                   "connected,calls=1"});
  }

  // A session running when the capture began, which the router ends with
  // a PADT, and dials again.
  {
    const Link old = running_session();
    Frames frames = ipv4_traffic(old);
    add(frames, {echo_request(3, old), echo_reply(3, old), padt(old, From::router)});
    add(frames, pap_connected());
    add(frames, ipv4_traffic());
    out.push_back({"running-session-then-redial", "connected", frames,
                   "ended,began_before_capture=true,calls=0,max_payload_tag=null,ended_by=router,"
                   "echo_requests=1,echo_unanswered=0,traffic_packets=4,mru.router=null;"
                   "connected,began_before_capture=false,calls=1,traffic_packets=4"});
  }

  // Five attempts, each with the password refused three times before the
  // server hangs up, first with LCP, then with a PADT.
  {
    Frames frames;
    for (std::uint16_t i = 0; i < 5; ++i) {
      const Link link = session_link(static_cast<std::uint16_t>(0x2a01 + i));
      add(frames, discovery(dial_on(link)));
      add(frames, lcp_up(dump_builder::lcp_auth_pap(), link));
      for (std::uint8_t id = 1; id <= 3; ++id) {
        add(frames, pap_try(link, id, kUserName, kPassword, dump_builder::kPapNak,
                            id < 3 ? kPapRejected : kPapRejectedLast));
      }
      add(frames, terminate(link, From::server, bytes_of(kLoginFailed)));
      frames.push_back(padt(link, From::server));
    }
    out.push_back({"pap-rejected-five-times", "login_rejected", frames,
                   "login_rejected,auth_protocol=pap,auth=rejected,auth_failures=3,"
                   "auth_message=Authentication failure: too many attempts,ended_by=server,"
                   "end_reason=Authentication failed*5"});
  }

  // Seven attempts with CHAP's Failure, each ended by the server's PADT;
  // two access servers answer in turn, and the fourth attempt only at the
  // router's second call.
  {
    Frames frames;
    const Bytes error =
        dump_builder::pppoe_tag(dump_builder::kTagGenericError, bytes_of(kLoginFailed));
    for (std::uint16_t i = 0; i < 7; ++i) {
      const auto session = static_cast<std::uint16_t>(0x3c01 + i);
      const Link link = i % 2 == 0 ? session_link(session) : other_server(session);
      Dial dial = dial_on(link);
      dial.calls = i == 3 ? 2 : 1;
      dial.ac = i % 2 == 0 ? kAcName : kOtherAcName;
      add(frames, discovery(dial));
      add(frames, lcp_up(dump_builder::lcp_auth_chap_md5(), link));
      add(frames, chap_login(dump_builder::kChapFailure, kChapIllegalUser, link));
      frames.push_back(padt(link, From::server, {error}));
    }
    const std::string refused =
        "login_rejected,auth_protocol=chap_md5,auth=rejected,auth_failures=1,"
        "auth_message=Illegal User or password.,auth_error=null,ended_by=server,"
        "end_reason=Authentication failed,";
    const std::string first = refused + "ac_name=FRA-BRAS-07,calls=1,unanswered_calls=0;";
    const std::string other = refused + "ac_name=FRA-BRAS-08,calls=1,unanswered_calls=0;";
    out.push_back({"chap-rejected-seven-times", "login_rejected", frames,
                   first + other + first + refused +
                       "ac_name=FRA-BRAS-08,calls=2,unanswered_calls=1;" + first + other + refused +
                       "ac_name=FRA-BRAS-07"});
  }

  // The server asks for CHAP; the router will only do PAP and says so with
  // a Configure-Nak, and the server hangs up.
  out.push_back({"auth-nak-pap", "auth_refused",
                 login_refused(dump_builder::lcp_auth_chap_md5(), dump_builder::kConfigureNak,
                               dump_builder::lcp_auth_pap()),
                 "auth_refused,auth_protocol=chap_md5,auth_refused=true,auth=none,"
                 "auth_failures=0,user_name=null,lcp_up=false,ended_by=server,"
                 "end_reason=No authentication protocol agreed"});

  // The router's Configure-Nak proposes PAP, the server takes it, and the
  // router logs in.
  {
    Frames frames = login_answered(dump_builder::lcp_auth_chap_md5(), dump_builder::kConfigureNak,
                                   dump_builder::lcp_auth_pap());
    const Bytes server = server_lcp_options(dump_builder::lcp_auth_pap());
    add(frames, {lcp(From::server, control(dump_builder::kConfigureRequest, 2, server)),
                 lcp(From::router, control(dump_builder::kConfigureAck, 2, server))});
    add(frames, pap_login(dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up());
    add(frames, ipv4_traffic());
    out.push_back({"auth-nak-then-pap", "connected", frames,
                   "connected,auth_protocol=pap,auth_refused=true,auth=accepted,lcp_up=true"});
  }

  // The router, with no login set up, rejects the option outright.
  out.push_back({"auth-rejected", "auth_refused",
                 login_refused(dump_builder::lcp_auth_pap(), dump_builder::kConfigureReject,
                               dump_builder::lcp_auth_pap()),
                 "auth_refused,auth_protocol=pap,auth_refused=true,auth=none,lcp_up=false,"
                 "ended_by=server,end_reason=No authentication protocol agreed"});

  // MS-CHAPv2 refused, and the server's Terminate-Request carries bytes
  // that are no text.
  {
    Frames frames = discovery();
    add(frames, lcp_up(dump_builder::lcp_auth_ms_chap_v2()));
    add(frames, chap_exchange(Link{}, chap_challenge_value(), ms_chap_v2_response_value(),
                              dump_builder::kChapFailure, kMsChapV2Failure));
    add(frames, terminate(Link{}, From::server, binary_reason()));
    out.push_back({"ms-chap-v2-rejected", "login_rejected", frames,
                   "login_rejected,auth_protocol=ms_chap_v2,auth_failures=1,"
                   "auth_error.code=691,user_name=anna.lindqvist@example.net,ended_by=server,"
                   "end_reason=null,end_reason_binary=12"});
  }

  // MS-CHAP refused twice: no permission to dial in, then a code the RFCs
  // do not name.
  {
    Frames frames;
    const char* failures[] = {kMsChapNoDialin, kMsChapUnknown};
    for (std::uint16_t i = 0; i < 2; ++i) {
      const Link link = session_link(static_cast<std::uint16_t>(0x2a01 + i));
      add(frames, discovery(dial_on(link)));
      add(frames, lcp_up(dump_builder::lcp_auth_ms_chap(), link));
      add(frames, chap_exchange(link, ms_chap_challenge_value(), ms_chap_response_value(),
                                dump_builder::kChapFailure, failures[i]));
      frames.push_back(padt(link, From::server));
    }
    out.push_back({"ms-chap-rejected", "login_rejected", frames,
                   "login_rejected,auth_protocol=ms_chap,auth_error.code=649,ended_by=server;"
                   "login_rejected,auth_protocol=ms_chap,auth_error.code=718,"
                   "auth_error.text=null,ended_by=server"});
  }

  // A capture that begins inside a working session and holds nothing else.
  {
    const Link link = running_session();
    Frames frames = ipv4_traffic(link);
    add(frames, {echo_request(1, link), echo_reply(1, link)});
    add(frames, ipv4_traffic(link));
    out.push_back({"inside-a-session", "connected", frames,
                   "connected,began_before_capture=true,calls=0,echo_requests=1,"
                   "echo_unanswered=0,traffic_packets=8,mru.router=null,mru.server=null,"
                   "ended=false,ended_by=null,address=null"});
  }

  // Damaged calls amid a working session's traffic: no calls, no attempt.
  {
    const Link link = running_session();
    const Frames bad = malformed_calls(link);
    Frames frames = ipv4_traffic(link);
    add(frames, {bad[0], echo_request(1, link), echo_reply(1, link), bad[1]});
    add(frames, ipv4_traffic(link));
    out.push_back({"malformed-calls-in-session", "connected", frames,
                   "connected,began_before_capture=true,calls=0,unanswered_calls=0,"
                   "max_payload_tag=null"});
    out.push_back({"malformed-calls-only", "no_bring_up", bad, "-"});
  }

  // Two access concentrators answer one call; the router takes the
  // second's offer.
  {
    const Link second = other_server(dump_builder::kSessionId);
    Frames frames = {padi(), discovery(dial_on(Link{}))[1]};
    Dial dial = dial_on(second);
    dial.ac = kOtherAcName;
    const Frames taken = discovery(dial);
    frames.insert(frames.end(), taken.begin() + 1, taken.end());
    add(frames, lcp_up(dump_builder::lcp_auth_pap(), second));
    add(frames, pap_try(second, 1, kUserName, kPassword, dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"two-offers", "connected", frames,
                   "connected,calls=1,unanswered_calls=0,ac_name=FRA-BRAS-07,mru.server=1492"});
  }

  // The MRU: 1500 both ways with RFC 4638's tag asked and answered; 1500
  // with no tag, the router's request leaving the option out; and a router
  // asking for 1500, with the tag unanswered, talked down to 1492 by the
  // server's Configure-Nak.
  {
    Dial dial = dial_on(Link{});
    dial.max_payload_asked = true;
    dial.max_payload_answered = true;
    Frames frames = discovery(dial);
    add(frames, lcp_agreed(router_lcp_options(kFullMru),
                           server_lcp_options(dump_builder::lcp_auth_pap(), kFullMru), Link{}));
    add(frames, pap_login(dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up());
    add(frames, ipv4_traffic());
    out.push_back({"mru-1500-max-payload", "connected", frames,
                   "connected,max_payload_tag=true,mru.router=1500,mru.server=1500"});
  }
  {
    Frames frames = discovery();
    add(frames, lcp_agreed(router_lcp_options(0),
                           server_lcp_options(dump_builder::lcp_auth_pap(), kFullMru), Link{}));
    add(frames, pap_login(dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up());
    add(frames, ipv4_traffic());
    out.push_back({"mru-1500-no-tag", "connected", frames,
                   "connected,max_payload_tag=false,mru.router=1500,mru.server=1500"});
  }
  {
    Dial dial = dial_on(Link{});
    dial.max_payload_asked = true;
    Frames frames = discovery(dial);
    const Bytes server = server_lcp_options(dump_builder::lcp_auth_pap());
    add(frames,
        {lcp(From::router,
             control(dump_builder::kConfigureRequest, 1, router_lcp_options(kFullMru))),
         lcp(From::server, control(dump_builder::kConfigureRequest, 1, server)),
         lcp(From::server,
             control(dump_builder::kConfigureNak, 1, dump_builder::lcp_mru(kPppoeMru))),
         lcp(From::router, control(dump_builder::kConfigureAck, 1, server)),
         lcp(From::router, control(dump_builder::kConfigureRequest, 2, router_lcp_options())),
         lcp(From::server, control(dump_builder::kConfigureAck, 2, router_lcp_options()))});
    add(frames, pap_login(dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up());
    add(frames, ipv4_traffic());
    out.push_back({"mru-1500-nakked", "connected", frames,
                   "connected,max_payload_tag=false,mru.router=1492,mru.server=1492"});
  }

  // The server rejects the name-server options (RFC 1877) and gives an
  // address alone.
  {
    const Bytes unknown = {0, 0, 0, 0};
    const Bytes dns = dump_builder::options(
        {address_option(kPrimaryDnsOption, unknown), address_option(kSecondaryDnsOption, unknown)});
    const Bytes given = address_option(kAddressOption, router_address());
    const Bytes server = address_option(kAddressOption, server_address());
    Frames frames = discovery();
    add(frames, lcp_up(dump_builder::lcp_auth_pap()));
    add(frames, pap_login(dump_builder::kPapAck, kPapAccepted));
    add(frames, {ipcp(From::router, dump_builder::kConfigureRequest, 1,
                      dump_builder::concat({address_option(kAddressOption, unknown), dns})),
                 ipcp(From::server, dump_builder::kConfigureRequest, 1, server),
                 ipcp(From::router, dump_builder::kConfigureAck, 1, server),
                 ipcp(From::server, dump_builder::kConfigureReject, 1, dns),
                 ipcp(From::router, dump_builder::kConfigureRequest, 2,
                      address_option(kAddressOption, unknown)),
                 ipcp(From::server, dump_builder::kConfigureNak, 2, given),
                 ipcp(From::router, dump_builder::kConfigureRequest, 3, given),
                 ipcp(From::server, dump_builder::kConfigureAck, 3, given)});
    add(frames, ipv4_traffic());
    out.push_back({"dns-rejected", "connected", frames,
                   "connected,address=198.51.100.7,dns=[],dns_rejected=true"});
  }

  // IPv6CP refused: the server's LCP answers it with a Protocol-Reject.
  {
    Frames frames = pap_connected();
    const Bytes request =
        control(dump_builder::kConfigureRequest, 1, interface_id_of(From::router));
    add(frames,
        {dump_builder::ppp_session_frame(From::router, dump_builder::kIpv6cp, request),
         lcp(From::server, dump_builder::protocol_reject(10, dump_builder::kIpv6cp, request))});
    add(frames, ipv4_traffic());
    out.push_back({"ipv6cp-refused", "connected", frames,
                   "connected,ipv6cp=refused,address=198.51.100.7,dns_rejected=false"});
  }

  // IPv6CP asked for twice and never answered.
  {
    Frames frames = pap_connected();
    const Bytes request =
        control(dump_builder::kConfigureRequest, 1, interface_id_of(From::router));
    add(frames, {dump_builder::ppp_session_frame(From::router, dump_builder::kIpv6cp, request),
                 dump_builder::ppp_session_frame(From::router, dump_builder::kIpv6cp, request)});
    add(frames, ipv4_traffic());
    out.push_back({"ipv6cp-unanswered", "connected", frames, "connected,ipv6cp=tried"});
  }

  // Both IPCP and IPv6CP up, a router advertisement, and a prefix
  // delegated by DHCPv6.
  {
    Frames frames = discovery();
    add(frames, lcp_up(dump_builder::lcp_auth_chap_md5()));
    add(frames, chap_login(dump_builder::kChapSuccess, kChapAccepted));
    add(frames, ipcp_up());
    add(frames, ipv6cp_up());
    add(frames, ipv6_setup());
    add(frames, ipv6_traffic());
    out.push_back({"ipv6-prefix-delegated", "connected", frames,
                   "connected,ipv6cp=up,ipv6_prefix=2001:db8:4711:c00::/56,"
                   "router_advertisement=true,address=198.51.100.7"});
  }

  // The line stops answering the router's echoes, and the router sends a
  // PADT.
  {
    Frames frames = pap_connected();
    add(frames, ipv4_traffic());
    add(frames, {echo_request(20), echo_reply(20)});
    for (std::uint8_t id = 21; id < 25; ++id) frames.push_back(echo_request(id));
    frames.push_back(padt(Link{}, From::router));
    out.push_back({"echo-unanswered-then-padt", "echo_unanswered", frames,
                   "echo_unanswered,echo_requests=5,echo_unanswered=4,ended=true,"
                   "ended_by=router,end_reason=null"});
  }

  // The same with no PADT: the router calls again over the lost session,
  // which its next attempt ends.
  {
    const Link second = session_link(0x2a02);
    Frames frames = pap_connected();
    add(frames, ipv4_traffic());
    for (std::uint8_t id = 21; id < 25; ++id) frames.push_back(echo_request(id));
    add(frames, pap_connected(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"echo-lost-then-redial", "connected", frames,
                   "echo_unanswered,echo_unanswered=4,ended=false,ended_by=null;"
                   "connected,calls=1,echo_requests=0"});
  }

  {
    Frames frames = discovery();
    add(frames, lcp_up(dump_builder::lcp_auth_eap()));
    add(frames, eap_login());
    add(frames, ipcp_up());
    add(frames, ipv4_traffic());
    out.push_back({"eap-connected", "connected", frames,
                   "connected,auth_protocol=eap,auth=accepted,auth_failures=0,"
                   "user_name=anna.lindqvist@example.net"});
  }
  {
    Frames frames = discovery();
    add(frames, lcp_up(dump_builder::lcp_auth_eap()));
    Frames login = eap_login();
    login.back() = dump_builder::ppp_session_frame(
        From::server, dump_builder::kEap, dump_builder::eap_result(dump_builder::kEapFailure, 2));
    add(frames, login);
    add(frames, terminate(Link{}, From::server, bytes_of(kLoginFailed)));
    out.push_back({"eap-rejected", "login_rejected", frames,
                   "login_rejected,auth_protocol=eap,auth=rejected,auth_failures=1,"
                   "auth_message=null,auth_error=null,ended_by=server"});
  }

  // A session confirmed, LCP asked for by both ends and acknowledged by
  // neither when the capture ends.
  {
    Frames frames = discovery();
    add(frames,
        {lcp(From::router, control(dump_builder::kConfigureRequest, 1, router_lcp_options())),
         lcp(From::server, control(dump_builder::kConfigureRequest, 1,
                                   server_lcp_options(dump_builder::lcp_auth_pap())))});
    out.push_back({"incomplete", "incomplete", frames,
                   "incomplete,session_confirmed=true,lcp_up=false,mru.router=null,"
                   "mru.server=null,ended=false"});
  }

  // A running session ended by a PADT, with nothing to tell which end the
  // router is.
  {
    const Link link = running_session();
    Frames frames = ipv4_traffic(link);
    add(frames,
        {echo_request(1, link), echo_reply(1, link),
         padt(link, From::server,
              {dump_builder::pppoe_tag(dump_builder::kTagGenericError, bytes_of(kPadtError))})});
    out.push_back({"running-session-ended", "ended", frames,
                   "ended,began_before_capture=true,ended=true,ended_by=null,"
                   "end_reason=Administratively disconnected"});
  }

  // Two attempts with no discovery in the capture: each begins with LCP.
  {
    const Link first = session_link(0x2a01);
    const Link second = session_link(0x2a02);
    Frames frames = lcp_up(dump_builder::lcp_auth_pap(), first);
    add(frames, pap_try(first, 1, kUserName, kPassword, dump_builder::kPapNak, kPapRejected));
    add(frames, terminate(first, From::server, bytes_of(kLoginFailed)));
    add(frames, lcp_up(dump_builder::lcp_auth_pap(), second));
    add(frames, pap_try(second, 1, kUserName, kPassword, dump_builder::kPapAck, kPapAccepted));
    add(frames, ipcp_up(second));
    add(frames, ipv4_traffic(second));
    out.push_back({"lcp-only-redial", "connected", frames,
                   "login_rejected,calls=0,began_before_capture=false,max_payload_tag=null,"
                   "ac_name=null,ended_by=server,end_reason=Authentication failed;"
                   "connected,calls=0,began_before_capture=false,max_payload_tag=null"});
  }
  return out;
}

inline std::vector<Fixture> all_fixtures() {
  std::vector<Fixture> out = fixtures();
  std::vector<Fixture> more = attempt_fixtures();
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  return out;
}

// A router redialling `count` times, refused each time: PADI, PADO, PADR,
// PADS, a PAP request and the server's Nak, the server's PADT, each time
// in a session of another number.
inline Frames redials(std::size_t count) {
  Frames out;
  for (std::size_t i = 0; i < count; ++i) {
    const Link link = dump_builder::session_link(static_cast<std::uint16_t>(0x1000 + i % 0xe000));
    add(out, discovery(dial_on(link)));
    add(out, pap_try(link, 1, kUserName, kPassword, dump_builder::kPapNak, kPapRejected));
    out.push_back(padt(link, From::server));
  }
  return out;
}

// The frames as an AVM dump: the header, each frame in its blocks.
inline Bytes dump_of(const Frames& frames) {
  std::vector<Bytes> packets(frames.size());
  std::transform(frames.begin(), frames.end(), packets.begin(), dump_builder::packet);
  return dump_builder::dump(packets);
}

}  // namespace ppp_fixtures

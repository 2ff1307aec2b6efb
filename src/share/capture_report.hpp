// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What a capture shows, worked out from the records trovik writes, in the
// same pass: each dial-in attempt in order (its PPPoE discovery, its PPP
// bring-up and login, what it was given, how it ended and who ended it,
// one verdict resting on records it names), and what the capture holds of
// the user's (their login and their own traffic). Fixed-size values only:
// nothing is allocated per record, every text is kept up to a limit, and
// however many attempts a capture holds, only the first and the last
// kKeptAttempts are kept whole, with the count of those between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/record_consumer.hpp"
#include "share/ppp_frame.hpp"

namespace trovik {

// PAP's texts and PPPoE's tags have one-byte or two-byte lengths; what a
// person reads of a server's message fits in 255 bytes, and a longer one is
// kept to that with `cut` set.
constexpr std::size_t kReportTextMax = 255;

struct ReportText {
  std::uint8_t bytes[kReportTextMax] = {};
  std::size_t size = 0;
  bool cut = false;
  bool present = false;
};

enum class Verdict {
  no_answer,        // the router called (PADI), no access server answered
  no_session,       // an access server offered (PADO), no session was confirmed
  login_rejected,   // PAP Authenticate-Nak, CHAP or EAP Failure
  auth_refused,     // the router would not authenticate as the server asked
  connected,        // IPCP gave an address, IPv6CP came up, or traffic went
  ended,            // a Terminate-Request or PADT ended the connection
  echo_unanswered,  // the line stopped answering LCP echo requests
  incomplete,       // a session began, but the connection did not come up
  no_bring_up,      // nothing of a bring-up: no session at all
};

// The login the server asked for (LCP's Authentication-Protocol option),
// or, where the capture lacks the request, the one the login packets use:
// `chap` is CHAP whose algorithm the capture does not show.
enum class AuthProtocol { none, pap, chap, chap_md5, ms_chap, ms_chap_v2, eap, other };
enum class AuthOutcome { none, accepted, rejected };
// Which end of the PPP link sent a packet: the user's router, or the
// provider's access server. Known from the discovery or the login.
enum class Side { unknown, router, server };
enum class Ipv6cpState { none, tried, up, refused };

// A router that has sent three echo requests without an answer has lost its
// line; pppd's default lcp-echo-failure is 4 and routers use 3 to 5.
constexpr std::int64_t kEchoUnansweredLimit = 3;

constexpr std::size_t kMaxAcNames = 4;
constexpr std::size_t kMaxDiscoveryErrors = 4;
// An attempt keeps fewer: its own discovery rarely holds more than one.
constexpr std::size_t kMaxAttemptErrors = 2;
constexpr std::size_t kMaxEvidence = 4;
constexpr std::size_t kIpv4Size = 4;
constexpr std::size_t kIpv6Size = 16;
// A router redialling all night makes thousands of attempts; the first and
// the last hundred tell how it began and how it ends, and what is between
// is counted. Two hundred attempts are about 300 KiB.
constexpr std::size_t kKeptAttempts = 100;
// The MRU a Configure-Request without the option stands for (RFC 1661).
constexpr std::uint16_t kDefaultMru = 1500;
// The MRU that fits PPPoE in a 1500-byte Ethernet payload (RFC 2516);
// above it, RFC 4638's PPP-Max-Payload tag must be agreed.
constexpr std::uint16_t kPppoeMru = 1492;

struct DiscoveryError {
  std::uint16_t tag = 0;
  ReportText text;
};

// One dial-in attempt: from its first call, or its first LCP packet, to its
// ending (PADT, LCP Terminate), the next attempt or the end of the capture.
struct Attempt {
  std::int64_t first_record = 0;
  std::int64_t last_record = 0;
  Verdict verdict = Verdict::no_bring_up;
  std::int64_t evidence[kMaxEvidence] = {};
  std::size_t evidence_count = 0;
  bool began_before_capture = false;  // its first packets are not in the capture

  // Discovery.
  std::int64_t calls = 0;             // well-formed PADIs
  std::int64_t unanswered_calls = 0;  // of them, those no offer answered
  ReportText ac_name;                 // the first access concentrator that offered
  DiscoveryError discovery_errors[kMaxAttemptErrors];
  std::size_t discovery_error_count = 0;
  bool session_confirmed = false;
  std::uint16_t session_id = 0;
  bool has_session_id = false;
  // RFC 4638: the router's PADI or PADR asked for a larger payload, and the
  // server's PADO or PADS answered it. Unknown without a discovery.
  bool max_payload_asked = false;
  bool max_payload_answered = false;

  // LCP and the login.
  bool lcp_up = false;
  std::uint16_t mru_router = 0;  // 0: no acknowledged request of that end
  std::uint16_t mru_server = 0;
  AuthProtocol auth_protocol = AuthProtocol::none;
  bool auth_refused = false;      // Configure-Nak or -Reject of the login option
  bool auth_refused_nak = false;  // a Nak, proposing another login
  bool login_sent = false;        // a PAP request, CHAP or EAP response
  AuthOutcome auth = AuthOutcome::none;
  std::int64_t auth_failures = 0;
  ReportText auth_message;
  int auth_error_code = 0;  // MS-CHAP's E=, 0 where none
  ReportText user_name;

  // What the connection was given.
  bool ipcp_up = false;
  bool has_address = false;
  std::uint8_t address[kIpv4Size] = {};
  std::uint8_t dns[2][kIpv4Size] = {};
  std::size_t dns_count = 0;
  bool dns_rejected = false;  // the server rejected the name-server options
  Ipv6cpState ipv6cp = Ipv6cpState::none;
  bool has_prefix = false;  // DHCPv6 delegated a prefix (IA_PD)
  std::uint8_t prefix[kIpv6Size] = {};
  std::uint8_t prefix_length = 0;
  bool router_advertisement = false;

  // Its ending.
  bool ended = false;
  Side ended_by = Side::unknown;
  ReportText end_text;         // a Terminate-Request's data or a PADT's error tag, where text
  std::size_t end_binary = 0;  // where it is not text: how many bytes

  std::int64_t echo_requests = 0;
  // Requests with no reply since the last reply, when it ended.
  std::int64_t echo_unanswered = 0;
  std::int64_t traffic_packets = 0;
};

struct Report {
  // The file read, whether it ended in damage after `damaged_after`
  // records, and how often it held each kind of what the copy leaves out.
  InputFormat format = InputFormat::dump;
  bool damaged = false;
  std::int64_t damaged_after = 0;
  std::int64_t left_out[kLeftOutKinds] = {};

  std::int64_t records = 0;
  std::int64_t invalidated = 0;  // empty records of damaged packets
  std::int64_t malformed = 0;    // PPP or PPPoE packets cut short or with options past their end

  std::int64_t padi = 0, pado = 0, padr = 0, pads = 0, padt = 0;
  std::int64_t unanswered_calls = 0;  // PADIs since the last PADO
  ReportText ac_names[kMaxAcNames];
  std::size_t ac_name_count = 0;
  DiscoveryError discovery_errors[kMaxDiscoveryErrors];
  std::size_t discovery_error_count = 0;

  // The attempts in capture order: the first kKeptAttempts, then the last
  // kKeptAttempts, with `attempts_left_out` between them.
  std::vector<Attempt> attempts;
  std::int64_t attempt_count = 0;
  std::int64_t attempts_left_out = 0;

  // The last attempt's, as the verdict is: what the user cares about.
  bool session_confirmed = false;
  bool lcp_up = false;
  AuthProtocol auth_asked = AuthProtocol::none;
  AuthOutcome auth = AuthOutcome::none;
  ReportText auth_message;
  bool ipcp_up = false;
  bool has_address = false;
  std::uint8_t address[kIpv4Size] = {};
  std::uint8_t dns[2][kIpv4Size] = {};
  std::size_t dns_count = 0;
  bool ipv6cp_up = false;
  bool terminated = false;
  Side terminated_by = Side::unknown;
  ReportText terminate_text;
  Verdict verdict = Verdict::no_bring_up;
  std::int64_t evidence[kMaxEvidence] = {};
  std::size_t evidence_count = 0;

  std::int64_t echo_requests = 0;
  std::int64_t echo_unanswered = 0;  // requests with no reply since the last reply

  // The user's login: the name, and what of the secret the capture holds.
  ReportText user_name;
  bool password_plain = false;
  bool chap_response = false;

  // The user's own traffic: IPv4 and IPv6 inside the session.
  std::int64_t traffic_packets = 0;
  std::int64_t traffic_bytes = 0;

  bool holds_login() const { return user_name.present || password_plain || chap_response; }
  const Attempt* last_attempt() const { return attempts.empty() ? nullptr : &attempts.back(); }
};

class CaptureReport final : public RecordConsumer {
 public:
  CaptureReport();
  void record(std::int64_t number, const CaptureRecord& record, const std::uint8_t* bytes) override;
  void invalidated(std::int64_t number) override;
  void input_format(InputFormat format) override { report_.format = format; }
  void left_out(LeftOut what) override { ++report_.left_out[static_cast<std::size_t>(what)]; }
  void damaged(std::int64_t records) override {
    report_.damaged = true;
    report_.damaged_after = records;
  }

  // The report of every record seen so far, its verdicts decided.
  const Report& finish();

 private:
  // Configure-Ack senders per control protocol, by address: up once two
  // different ends have acknowledged.
  struct AckedBy {
    std::uint8_t first[kMacSize] = {};
    bool any = false;
    bool both = false;
  };
  // What reading the current attempt needs beyond what it reports.
  struct Reading {
    bool offered = false;
    bool call_waiting = false;   // the latest call has had no offer yet
    bool session_begun = false;  // a PADR or PADS, or any PPP packet
    AckedBy lcp, ipcp, ipv6cp;
    bool echo_answered = false;
    std::int64_t first_unanswered_padi = 0, last_padi = 0, last_pado = 0, last_pads = 0;
    std::int64_t first_control = 0, refused_record = 0, auth_record = 0, connected_record = 0;
    std::int64_t end_record = 0, first_unanswered_echo = 0, last_unanswered_echo = 0;
    std::int64_t echo_unanswered_at_end = 0;
  };
  // The ends of an attempt's link are known only once the capture says
  // which is which, which may be later than the packets they sent: who
  // ended it and whose acknowledgement carried each MRU are kept by
  // address until then.
  struct Senders {
    std::uint8_t end[kMacSize] = {};
    bool end_known = false;
    std::uint8_t mru_ack[2][kMacSize] = {};
    std::uint16_t mru[2] = {};
    std::size_t mru_count = 0;
  };
  struct Kept {
    Attempt attempt;
    Senders senders;
  };

  Side side_of(const std::uint8_t* mac) const;
  Side resolve(const std::uint8_t* mac, const std::uint8_t* other) const;
  void learn_side(const std::uint8_t* frame, Side side);
  void begin_attempt(std::int64_t number, bool before_capture);
  void close_attempt();
  void discovery(std::int64_t number, const std::uint8_t* frame, const PppoeFrame& pppoe);
  bool in_attempt(std::int64_t number, std::uint16_t session_id, bool starts_link);
  void session(std::int64_t number, const std::uint8_t* frame, const PppoeFrame& pppoe);
  void link_control(std::int64_t number, const std::uint8_t* frame, std::uint16_t protocol,
                    const ControlPacket& packet);
  void login(std::int64_t number, const std::uint8_t* frame, std::uint16_t protocol,
             const ControlPacket& packet);
  void traffic(std::int64_t number, const std::uint8_t* frame, const PppoeFrame& pppoe);
  void end_attempt(std::int64_t number, const std::uint8_t* frame, const std::uint8_t* text,
                   std::size_t size);
  void decide(Attempt& attempt) const;
  void resolve_ends(Kept& kept) const;
  Kept* kept_attempt(std::int64_t number);

  Report report_;
  // The two ends, by Ethernet source address, once known.
  std::uint8_t router_mac_[kMacSize] = {};
  std::uint8_t server_mac_[kMacSize] = {};
  bool router_known_ = false;
  bool server_known_ = false;

  bool have_current_ = false;
  Kept current_;
  Reading reading_;
  // The sessions of ended attempts, most recent first, whose late packets
  // neither end nor split the attempt being read. A few suffice: a late
  // packet trails its session's end by seconds.
  static constexpr std::size_t kEndedSessions = 4;
  struct EndedSession {
    std::uint16_t id = 0;
    std::int64_t attempt = 0;  // its attempt's number, from 1
  };
  EndedSession ended_sessions_[kEndedSessions] = {};
  std::size_t ended_session_count_ = 0;
  // The kept attempts: the first kKeptAttempts, and the latest ones in a
  // ring, its oldest at last_next_ once full. Reserved once, up front.
  std::vector<Kept> first_;
  std::vector<Kept> last_;
  std::size_t last_next_ = 0;
  std::int64_t attempt_count_ = 0;
};

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What a capture shows, worked out from the records trovik writes, in the
// same pass: the PPPoE discovery, the PPP bring-up and its outcome, one
// verdict resting on records it names, and what the capture holds of the
// user's (their login and their own traffic). Fixed-size values only:
// nothing is allocated per record, and every text is kept up to a limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppp_frame.hpp"
#include "record_consumer.hpp"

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
  login_rejected,   // PAP Authenticate-Nak or CHAP Failure
  connected,        // IPCP gave an address (or IPv6CP came up)
  ended,            // a Terminate-Request or PADT ended the connection
  echo_unanswered,  // the line stopped answering LCP echo requests
  incomplete,       // a session began, but the connection did not come up
  no_bring_up,      // nothing of a bring-up: only traffic, or nothing at all
};

enum class AuthProtocol { none, pap, chap, other };
enum class AuthOutcome { none, accepted, rejected };
// Which end of the PPP link sent a packet: the user's router, or the
// provider's access server. Known from the discovery or the login.
enum class Side { unknown, router, server };

// A router that has sent three echo requests without an answer has lost its
// line; pppd's default lcp-echo-failure is 4 and routers use 3 to 5.
constexpr std::int64_t kEchoUnansweredLimit = 3;

constexpr std::size_t kMaxAcNames = 4;
constexpr std::size_t kMaxDiscoveryErrors = 4;
constexpr std::size_t kMaxEvidence = 4;
constexpr std::size_t kIpv4Size = 4;

struct DiscoveryError {
  std::uint16_t tag = 0;
  ReportText text;
};

struct Report {
  std::int64_t records = 0;
  std::int64_t invalidated = 0;  // empty records of damaged packets
  std::int64_t malformed = 0;    // PPP or PPPoE packets cut short or with options past their end

  std::int64_t padi = 0, pado = 0, padr = 0, pads = 0, padt = 0;
  std::int64_t unanswered_calls = 0;  // PADIs since the last PADO
  ReportText ac_names[kMaxAcNames];
  std::size_t ac_name_count = 0;
  DiscoveryError discovery_errors[kMaxDiscoveryErrors];
  std::size_t discovery_error_count = 0;
  bool session_confirmed = false;  // a PADS with a session identifier

  bool lcp_up = false;  // Configure-Ack from both ends
  AuthProtocol auth_asked = AuthProtocol::none;
  AuthOutcome auth = AuthOutcome::none;
  ReportText auth_message;

  bool ipcp_up = false;
  bool has_address = false;
  std::uint8_t address[kIpv4Size] = {};
  std::uint8_t dns[2][kIpv4Size] = {};
  std::size_t dns_count = 0;
  bool ipv6cp_up = false;

  bool terminated = false;  // a Terminate-Request or PADT, the last one here
  Side terminated_by = Side::unknown;
  ReportText terminate_text;

  std::int64_t echo_requests = 0;
  std::int64_t echo_unanswered = 0;  // requests with no reply since the last reply

  // The user's login: the name, and what of the secret the capture holds.
  ReportText user_name;
  bool password_plain = false;
  bool chap_response = false;

  // The user's own traffic: IPv4 and IPv6 inside the session.
  std::int64_t traffic_packets = 0;
  std::int64_t traffic_bytes = 0;

  Verdict verdict = Verdict::no_bring_up;
  std::int64_t evidence[kMaxEvidence] = {};
  std::size_t evidence_count = 0;

  bool holds_login() const { return user_name.present || password_plain || chap_response; }
};

class CaptureReport final : public RecordConsumer {
 public:
  void record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) override;
  void invalidated(std::int64_t number) override;

  // The report of every record seen so far, its verdict decided.
  const Report& finish();

 private:
  Side side_of(const std::uint8_t* frame) const;
  void learn_side(const std::uint8_t* frame, Side side);
  void discovery(std::int64_t number, const std::uint8_t* frame, const PppoeFrame& pppoe);
  void session(std::int64_t number, const std::uint8_t* frame, const PppoeFrame& pppoe);
  void link_control(std::int64_t number, const std::uint8_t* frame, std::uint16_t protocol,
                    const ControlPacket& packet);
  void pap(std::int64_t number, const std::uint8_t* frame, const ControlPacket& packet);
  void chap(std::int64_t number, const std::uint8_t* frame, const ControlPacket& packet);
  void set_evidence(std::int64_t a, std::int64_t b = 0);

  Report report_;
  // The two ends, by Ethernet source address, once known.
  std::uint8_t router_mac_[kMacSize] = {};
  std::uint8_t server_mac_[kMacSize] = {};
  bool router_known_ = false;
  bool server_known_ = false;
  // Configure-Ack senders per control protocol, by address: up once two
  // different ends have acknowledged.
  struct AckedBy {
    std::uint8_t first[kMacSize] = {};
    bool any = false;
    bool both = false;
  };
  AckedBy lcp_acks_, ipcp_acks_, ipv6cp_acks_;
  // Record numbers the verdict may point to.
  std::int64_t first_unanswered_padi_ = 0, last_padi_ = 0, last_pado_ = 0, last_pads_ = 0;
  // The first packet of a PPP bring-up: a Configure packet or a login.
  std::int64_t first_control_ = 0;
  std::int64_t auth_record_ = 0, connected_record_ = 0, terminate_record_ = 0;
  std::int64_t first_unanswered_echo_ = 0, last_unanswered_echo_ = 0;
};

}  // namespace trovik

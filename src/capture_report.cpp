// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "capture_report.hpp"

#include <cstring>

#include "coding.hpp"

namespace trovik {

namespace {

constexpr std::uint8_t kBroadcast[kMacSize] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr std::size_t kEthernetDestinationOffset = 0;
constexpr std::size_t kAuthProtocolSize = 2;
constexpr std::size_t kChapAlgorithmOffset = 2;

bool same_mac(const std::uint8_t* a, const std::uint8_t* b) {
  return std::memcmp(a, b, kMacSize) == 0;
}

void keep_text(ReportText& text, const std::uint8_t* frame, Span span) {
  text.present = true;
  text.cut = span.size > kReportTextMax;
  text.size = text.cut ? kReportTextMax : span.size;
  std::memcpy(text.bytes, frame + span.at, text.size);
}

bool same_text(const ReportText& text, const std::uint8_t* frame, Span span) {
  return text.size == (span.size > kReportTextMax ? kReportTextMax : span.size) &&
         std::memcmp(text.bytes, frame + span.at, text.size) == 0;
}

// A text behind a one-byte length (PAP's Peer-ID and Message), bounded by
// the packet: gives where the text ends.
std::size_t counted_text(const std::uint8_t* frame, std::size_t at, std::size_t end,
                         ReportText* into) {
  if (at >= end) return end;
  const std::size_t size = frame[at++];
  const std::size_t n = size < end - at ? size : end - at;
  if (into != nullptr) keep_text(*into, frame, Span{at, n});
  return at + n;
}

}  // namespace

Side CaptureReport::side_of(const std::uint8_t* frame) const {
  const std::uint8_t* source = frame + kEthernetSourceOffset;
  if (server_known_ && same_mac(source, server_mac_)) return Side::server;
  if (router_known_ && same_mac(source, router_mac_)) return Side::router;
  return Side::unknown;
}

// Learns the sender's end, and the receiver's as the other end where the
// frame was sent to it alone.
void CaptureReport::learn_side(const std::uint8_t* frame, Side side) {
  const std::uint8_t* source = frame + kEthernetSourceOffset;
  const std::uint8_t* destination = frame + kEthernetDestinationOffset;
  const bool from_router = side == Side::router;
  std::uint8_t* sender = from_router ? router_mac_ : server_mac_;
  std::uint8_t* receiver = from_router ? server_mac_ : router_mac_;
  bool& sender_known = from_router ? router_known_ : server_known_;
  bool& receiver_known = from_router ? server_known_ : router_known_;
  if (!sender_known) {
    std::memcpy(sender, source, kMacSize);
    sender_known = true;
  }
  if (!receiver_known && !same_mac(destination, kBroadcast) && !same_mac(destination, sender)) {
    std::memcpy(receiver, destination, kMacSize);
    receiver_known = true;
  }
}

void CaptureReport::record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) {
  ++report_.records;
  const PppoeFrame pppoe = parse_pppoe_frame(frame, length);
  if (pppoe.kind == FrameKind::discovery) discovery(number, frame, pppoe);
  if (pppoe.kind == FrameKind::session) session(number, frame, pppoe);
}

void CaptureReport::invalidated(std::int64_t /*number*/) {
  ++report_.records;
  ++report_.invalidated;
}

void CaptureReport::discovery(std::int64_t number, const std::uint8_t* frame,
                              const PppoeFrame& pppoe) {
  switch (pppoe.code) {
    case kPadi:
      ++report_.padi;
      if (report_.unanswered_calls++ == 0) first_unanswered_padi_ = number;
      last_padi_ = number;
      learn_side(frame, Side::router);
      break;
    case kPado:
      ++report_.pado;
      report_.unanswered_calls = 0;
      last_pado_ = number;
      learn_side(frame, Side::server);
      break;
    case kPadr:
      ++report_.padr;
      learn_side(frame, Side::router);
      break;
    case kPads:
      ++report_.pads;
      last_pads_ = number;
      learn_side(frame, Side::server);
      if (pppoe.session_id != 0) report_.session_confirmed = true;
      break;
    case kPadt:
      ++report_.padt;
      report_.terminated = true;
      report_.terminated_by = side_of(frame);
      report_.terminate_text = ReportText{};
      terminate_record_ = number;
      break;
    default:
      break;
  }
  TagWalker tags(frame, pppoe.payload);
  std::uint16_t type = 0;
  Span value;
  while (tags.next(type, value)) {
    if (type == kTagAcName && (pppoe.code == kPado || pppoe.code == kPads)) {
      bool known = false;
      for (std::size_t i = 0; i < report_.ac_name_count; ++i) {
        known = known || same_text(report_.ac_names[i], frame, value);
      }
      if (!known && report_.ac_name_count < kMaxAcNames) {
        keep_text(report_.ac_names[report_.ac_name_count++], frame, value);
      }
    }
    if (type == kTagServiceNameError || type == kTagAcSystemError || type == kTagGenericError) {
      if (pppoe.code == kPadt) keep_text(report_.terminate_text, frame, value);
      bool known = false;
      for (std::size_t i = 0; i < report_.discovery_error_count; ++i) {
        const DiscoveryError& error = report_.discovery_errors[i];
        known = known || (error.tag == type && same_text(error.text, frame, value));
      }
      if (!known && report_.discovery_error_count < kMaxDiscoveryErrors) {
        DiscoveryError& error = report_.discovery_errors[report_.discovery_error_count++];
        error.tag = type;
        keep_text(error.text, frame, value);
      }
    }
  }
  if (tags.malformed()) ++report_.malformed;
}

void CaptureReport::session(std::int64_t number, const std::uint8_t* frame,
                            const PppoeFrame& pppoe) {
  switch (pppoe.protocol) {
    case kProtocolIpv4:
    case kProtocolIpv6:
      ++report_.traffic_packets;
      report_.traffic_bytes += static_cast<std::int64_t>(pppoe.information.size);
      return;
    case kProtocolLcp:
    case kProtocolIpcp:
    case kProtocolIpv6cp:
    case kProtocolPap:
    case kProtocolChap:
      break;
    default:
      return;
  }
  const ControlPacket packet = parse_control_packet(frame, pppoe.information);
  if (packet.cut_short) ++report_.malformed;
  if (!packet.present) return;
  if (pppoe.protocol == kProtocolPap) {
    pap(number, frame, packet);
  } else if (pppoe.protocol == kProtocolChap) {
    chap(number, frame, packet);
  } else {
    link_control(number, frame, pppoe.protocol, packet);
  }
}

void CaptureReport::link_control(std::int64_t number, const std::uint8_t* frame,
                                 std::uint16_t protocol, const ControlPacket& packet) {
  const bool lcp = protocol == kProtocolLcp;
  switch (packet.code) {
    case kConfigureRequest:
    case kConfigureAck:
    case kConfigureNak:
      break;
    case kTerminateRequest:
      if (lcp) {
        report_.terminated = true;
        report_.terminated_by = side_of(frame);
        keep_text(report_.terminate_text, frame, packet.body);
        terminate_record_ = number;
      }
      return;
    case kEchoRequest:
      if (lcp) {
        ++report_.echo_requests;
        if (report_.echo_unanswered++ == 0) first_unanswered_echo_ = number;
        last_unanswered_echo_ = number;
      }
      return;
    case kEchoReply:
      if (lcp) report_.echo_unanswered = 0;
      return;
    default:
      return;
  }
  if (first_control_ == 0) first_control_ = number;

  OptionWalker options(frame, packet.body);
  std::uint8_t type = 0;
  Span value;
  bool has_address = false;
  bool has_dns = false;
  bool has_primary_dns = false;
  std::uint8_t address[kIpv4Size] = {};
  std::uint8_t dns[2][kIpv4Size] = {};
  std::size_t dns_count = 0;
  while (options.next(type, value)) {
    if (lcp && type == kLcpOptionAuthProtocol && value.size >= kAuthProtocolSize &&
        packet.code != kConfigureNak) {
      const std::uint16_t asked = decode_fixed16_be(frame + value.at);
      if (asked == kProtocolPap) {
        report_.auth_asked = AuthProtocol::pap;
      } else if (asked == kProtocolChap && value.size > kChapAlgorithmOffset &&
                 frame[value.at + kChapAlgorithmOffset] == kChapAlgorithmMd5) {
        report_.auth_asked = AuthProtocol::chap;
      } else {
        // MS-CHAP and the like: not what the RFCs this report reads define.
        report_.auth_asked = AuthProtocol::other;
      }
    }
    if (protocol == kProtocolIpcp && value.size == kIpv4Size) {
      if (type == kIpcpOptionAddress) {
        has_address = true;
        std::memcpy(address, frame + value.at, kIpv4Size);
      }
      if (type == kIpcpOptionPrimaryDns || type == kIpcpOptionSecondaryDns) {
        has_dns = true;
        has_primary_dns = has_primary_dns || type == kIpcpOptionPrimaryDns;
        std::memcpy(dns[type == kIpcpOptionPrimaryDns ? 0 : 1], frame + value.at, kIpv4Size);
        dns_count = type == kIpcpOptionSecondaryDns || dns_count == 2 ? 2 : 1;
      }
    }
  }
  // A secondary name server given alone is the only one, not the second.
  if (dns_count == 2 && !has_primary_dns) {
    std::memcpy(dns[0], dns[1], kIpv4Size);
    dns_count = 1;
  }
  if (options.malformed()) ++report_.malformed;
  if (packet.code != kConfigureAck) return;

  AckedBy& acks = lcp ? lcp_acks_ : (protocol == kProtocolIpcp ? ipcp_acks_ : ipv6cp_acks_);
  const std::uint8_t* source = frame + kEthernetSourceOffset;
  if (!acks.any) {
    std::memcpy(acks.first, source, kMacSize);
    acks.any = true;
  } else if (!same_mac(acks.first, source)) {
    acks.both = true;
  }
  report_.lcp_up = lcp_acks_.both;
  report_.ipcp_up = ipcp_acks_.both;
  report_.ipv6cp_up = ipv6cp_acks_.both;
  if (protocol == kProtocolIpv6cp && acks.both && connected_record_ == 0)
    connected_record_ = number;

  // The router's address is the one the server acknowledges; where the ends
  // are not known, the request that also asked for name servers is the
  // router's, since a server has no need of them.
  const Side side = side_of(frame);
  const bool routers_options =
      side == Side::server || (side == Side::unknown && (has_dns || !report_.has_address));
  if (protocol == kProtocolIpcp && has_address && routers_options) {
    report_.has_address = true;
    std::memcpy(report_.address, address, kIpv4Size);
    std::memcpy(report_.dns, dns, sizeof dns);
    report_.dns_count = dns_count;
    connected_record_ = number;
  }
}

void CaptureReport::pap(std::int64_t number, const std::uint8_t* frame,
                        const ControlPacket& packet) {
  if (report_.auth_asked == AuthProtocol::none) report_.auth_asked = AuthProtocol::pap;
  if (first_control_ == 0) first_control_ = number;
  const std::size_t end = packet.body.end();
  switch (packet.code) {
    case kPapRequest: {
      learn_side(frame, Side::router);
      const std::size_t after_name = counted_text(frame, packet.body.at, end, &report_.user_name);
      // The Passwd-Length byte is there: the password, however long, is in
      // plain text.
      if (after_name < end) report_.password_plain = true;
      break;
    }
    case kPapAck:
    case kPapNak:
      learn_side(frame, Side::server);
      report_.auth = packet.code == kPapAck ? AuthOutcome::accepted : AuthOutcome::rejected;
      report_.auth_message = ReportText{};
      counted_text(frame, packet.body.at, end, &report_.auth_message);
      auth_record_ = number;
      break;
    default:
      break;
  }
}

void CaptureReport::chap(std::int64_t number, const std::uint8_t* frame,
                         const ControlPacket& packet) {
  if (report_.auth_asked == AuthProtocol::none) report_.auth_asked = AuthProtocol::chap;
  if (first_control_ == 0) first_control_ = number;
  const std::size_t end = packet.body.end();
  switch (packet.code) {
    case kChapChallenge:
      learn_side(frame, Side::server);
      break;
    case kChapResponse: {
      learn_side(frame, Side::router);
      if (packet.body.size == 0) break;
      const std::size_t value_size = frame[packet.body.at];
      if (value_size > 0) report_.chap_response = true;
      const std::size_t name_at =
          value_size < end - packet.body.at - 1 ? packet.body.at + 1 + value_size : end;
      if (end > name_at) keep_text(report_.user_name, frame, Span{name_at, end - name_at});
      break;
    }
    case kChapSuccess:
    case kChapFailure:
      learn_side(frame, Side::server);
      report_.auth = packet.code == kChapSuccess ? AuthOutcome::accepted : AuthOutcome::rejected;
      keep_text(report_.auth_message, frame, packet.body);
      auth_record_ = number;
      break;
    default:
      break;
  }
}

void CaptureReport::set_evidence(std::int64_t a, std::int64_t b) {
  report_.evidence_count = 0;
  if (a != 0) report_.evidence[report_.evidence_count++] = a;
  if (b != 0 && b != a) report_.evidence[report_.evidence_count++] = b;
}

const Report& CaptureReport::finish() {
  Report& r = report_;
  const bool connected = connected_record_ != 0;
  const bool echo_lost = r.echo_unanswered >= kEchoUnansweredLimit;
  // The router calling again, after all else, with no answer: the last
  // thing the capture shows, whatever came before.
  const bool calls_unanswered = r.unanswered_calls > 0 && last_padi_ > connected_record_ &&
                                last_padi_ > auth_record_ && last_padi_ > terminate_record_;
  if (calls_unanswered) {
    r.verdict = Verdict::no_answer;
    set_evidence(first_unanswered_padi_, last_padi_);
  } else if (r.auth == AuthOutcome::rejected) {
    r.verdict = Verdict::login_rejected;
    set_evidence(auth_record_);
  } else if (connected && !(r.terminated && terminate_record_ > connected_record_)) {
    r.verdict = echo_lost ? Verdict::echo_unanswered : Verdict::connected;
    if (echo_lost) {
      set_evidence(first_unanswered_echo_, last_unanswered_echo_);
    } else {
      set_evidence(connected_record_);
    }
  } else if (r.terminated) {
    r.verdict = Verdict::ended;
    set_evidence(terminate_record_);
  } else if (r.pado > 0 && !r.session_confirmed && first_control_ == 0) {
    r.verdict = Verdict::no_session;
    set_evidence(last_pado_, last_pads_);
  } else if (echo_lost) {
    r.verdict = Verdict::echo_unanswered;
    set_evidence(first_unanswered_echo_, last_unanswered_echo_);
  } else if (r.session_confirmed || first_control_ != 0) {
    r.verdict = Verdict::incomplete;
    set_evidence(last_pads_ != 0 ? last_pads_ : first_control_);
  } else {
    r.verdict = Verdict::no_bring_up;
    set_evidence(0);
  }
  return r;
}

}  // namespace trovik

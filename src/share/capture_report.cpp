// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/capture_report.hpp"

#include <cstring>

#include "common/coding.hpp"

namespace trovik {

namespace {

constexpr std::uint8_t kBroadcast[kMacSize] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
// The options by which the two ends' Configure packets differ where the
// link tells no sender: LCP's Magic-Number, which RFC 1661 (6.4) has each
// end choose apart from the other's, IPCP's address and IPv6CP's interface
// identifier (RFC 5072, 4.1), each end's own.
constexpr std::uint8_t kLcpOptionMagicNumber = 5;
constexpr std::size_t kAuthProtocolSize = 2;
constexpr std::size_t kChapAlgorithmOffset = 2;
constexpr std::size_t kMruSize = 2;

// What of an IPv6 datagram tells of the connection: a DHCPv6 Reply from
// the server's port to the client's, or an ICMPv6 router advertisement,
// right after the fixed header.
constexpr std::uint8_t kIcmpv6RouterAdvertisement = 134;
constexpr std::size_t kUdpHeaderSize = 8;
constexpr std::uint16_t kDhcpv6ServerPort = 547;
constexpr std::uint16_t kDhcpv6ClientPort = 546;
// RFC 8415: a message is its type, a 3-byte transaction id, then options,
// each a 2-byte code and a 2-byte length. IA_PD holds IAID, T1 and T2
// before its own options; IA Prefix holds two lifetimes, the prefix length
// and the prefix.
constexpr std::uint8_t kDhcpv6Reply = 7;
constexpr std::size_t kDhcpv6HeaderSize = 4;
constexpr std::size_t kDhcpv6OptionHeaderSize = 4;
constexpr std::uint16_t kDhcpv6OptionIaPd = 25;
constexpr std::uint16_t kDhcpv6OptionIaPrefix = 26;
constexpr std::size_t kIaPdFixedSize = 12;
constexpr std::size_t kIaPrefixValidLifetimeOffset = 4;
constexpr std::size_t kIaPrefixLengthOffset = 8;
constexpr std::size_t kIaPrefixAddressOffset = 9;
constexpr std::size_t kIaPrefixFixedSize = 25;
constexpr std::uint8_t kMaxPrefixLength = 128;

// MS-CHAP's Failure packet begins "E=" and the error code (RFC 2433, 2759).
constexpr char kMsChapErrorField[] = "E=";
constexpr int kMaxMsChapErrorDigits = 9;

bool same_mac(const std::uint8_t* a, const std::uint8_t* b) {
  return std::memcmp(a, b, kMacSize) == 0;
}

std::uint8_t end_option(std::uint16_t protocol) {
  if (protocol == kProtocolLcp) return kLcpOptionMagicNumber;
  if (protocol == kProtocolIpcp) return kIpcpOptionAddress;
  return kIpv6cpOptionInterfaceId;
}

void keep_bytes(ReportText& text, const std::uint8_t* bytes, std::size_t size) {
  text.present = true;
  text.cut = size > kReportTextMax;
  text.size = text.cut ? kReportTextMax : size;
  std::memcpy(text.bytes, bytes, text.size);
}

void keep_text(ReportText& text, const std::uint8_t* frame, Span span) {
  keep_bytes(text, frame + span.at, span.size);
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

// Whether a reason for an ending is text a person can read: no control
// byte but a NUL that ends it, as some servers send.
bool readable_text(const std::uint8_t* bytes, std::size_t& size) {
  while (size > 0 && bytes[size - 1] == 0) --size;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] < 0x20 || bytes[i] == 0x7f) return false;
  }
  return size > 0;
}

// The number after "E=" at the start of an MS-CHAP Failure's message.
int ms_chap_error(const ReportText& message) {
  const std::size_t field = sizeof kMsChapErrorField - 1;
  if (message.size <= field || std::memcmp(message.bytes, kMsChapErrorField, field) != 0) return 0;
  int code = 0;
  int digits = 0;
  for (std::size_t i = field; i < message.size && message.bytes[i] >= '0' &&
                              message.bytes[i] <= '9' && digits < kMaxMsChapErrorDigits;
       ++i, ++digits) {
    code = code * 10 + (message.bytes[i] - '0');
  }
  return code;
}

AuthProtocol auth_protocol_asked(const std::uint8_t* frame, Span value) {
  if (value.size < kAuthProtocolSize) return AuthProtocol::other;
  switch (decode_fixed16_be(frame + value.at)) {
    case kProtocolPap:
      return AuthProtocol::pap;
    case kProtocolEap:
      return AuthProtocol::eap;
    case kProtocolChap:
      if (value.size <= kChapAlgorithmOffset) return AuthProtocol::chap;
      switch (frame[value.at + kChapAlgorithmOffset]) {
        case kChapAlgorithmMd5:
          return AuthProtocol::chap_md5;
        case kChapAlgorithmMsChap:
          return AuthProtocol::ms_chap;
        case kChapAlgorithmMsChapV2:
          return AuthProtocol::ms_chap_v2;
        default:
          return AuthProtocol::other;
      }
    default:
      return AuthProtocol::other;
  }
}

bool is_ms_chap(AuthProtocol protocol) {
  return protocol == AuthProtocol::ms_chap || protocol == AuthProtocol::ms_chap_v2;
}

void set_evidence(Attempt& a, std::int64_t first, std::int64_t second = 0) {
  a.evidence_count = 0;
  if (first != 0) a.evidence[a.evidence_count++] = first;
  if (second != 0 && second != first) a.evidence[a.evidence_count++] = second;
}

// The delegated prefix of a DHCPv6 Reply's options, if any: the first IA
// Prefix with a valid lifetime inside an IA_PD.
bool delegated_prefix(const std::uint8_t* frame, std::size_t at, std::size_t end,
                      Attempt& attempt) {
  while (end - at >= kDhcpv6OptionHeaderSize) {
    const std::uint16_t code = decode_fixed16_be(frame + at);
    const std::size_t size = decode_fixed16_be(frame + at + 2);
    const std::size_t value = at + kDhcpv6OptionHeaderSize;
    if (size > end - value) return false;
    if (code == kDhcpv6OptionIaPd && size >= kIaPdFixedSize &&
        delegated_prefix(frame, value + kIaPdFixedSize, value + size, attempt)) {
      return true;
    }
    if (code == kDhcpv6OptionIaPrefix && size >= kIaPrefixFixedSize &&
        decode_fixed32_be(frame + value + kIaPrefixValidLifetimeOffset) != 0 &&
        frame[value + kIaPrefixLengthOffset] <= kMaxPrefixLength) {
      attempt.has_prefix = true;
      attempt.prefix_length = frame[value + kIaPrefixLengthOffset];
      std::memcpy(attempt.prefix, frame + value + kIaPrefixAddressOffset, kIpv6Size);
      return true;
    }
    at = value + size;
  }
  return false;
}

// A well-formed discovery packet (RFC 2516, 5): the session identifier
// each code must carry, tags that end within the packet, and a PADI's
// Service-Name. A damaged one is no call and no answer.
bool well_formed(const std::uint8_t* frame, const PppoeFrame& pppoe) {
  switch (pppoe.code) {
    case kPadi:
    case kPado:
    case kPadr:
      if (pppoe.session_id != 0) return false;
      break;
    case kPadt:
      if (pppoe.session_id == 0) return false;
      break;
    case kPads:
      break;
    default:
      return false;
  }
  TagWalker tags(frame, pppoe.payload);
  std::uint16_t type = 0;
  Span value;
  bool service_name = false;
  while (tags.next(type, value)) service_name = service_name || type == kTagServiceName;
  return !tags.malformed() && (pppoe.code != kPadi || service_name);
}

}  // namespace

CaptureReport::CaptureReport() {
  first_.reserve(kKeptAttempts);
  last_.reserve(kKeptAttempts);
}

namespace {

bool same_sender(const CaptureReport::Sender& a, const CaptureReport::Sender& b) {
  return a.by_direction == b.by_direction && a.size == b.size &&
         std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

// Two senders the capture tells apart: both known, told the same way.
bool different_ends(const CaptureReport::Sender& a, const CaptureReport::Sender& b) {
  return a.size != 0 && b.size != 0 && a.by_direction == b.by_direction && !same_sender(a, b);
}

}  // namespace

// The capturing host is the router: it dials, and the access server is
// never where a user captures.
CaptureReport::Sender CaptureReport::sender_of(const std::uint8_t* frame, const LinkFrame& link) {
  Sender sender;
  if (link.direction != Direction::unknown) {
    sender.by_direction = true;
    sender.size = 1;
    sender.bytes[0] = link.direction == Direction::sent ? 1 : 0;
  } else if (link.source.size > 0) {
    sender.size = link.source.size < kSenderMax ? link.source.size : kSenderMax;
    std::memcpy(sender.bytes, frame + link.source.at, sender.size);
  }
  return sender;
}

Side CaptureReport::side_of(const Sender& sender) const {
  if (sender.by_direction) return sender.bytes[0] != 0 ? Side::router : Side::server;
  if (sender.size == 0) return Side::unknown;
  if (server_known_ && same_sender(sender, server_)) return Side::server;
  if (router_known_ && same_sender(sender, router_)) return Side::router;
  return Side::unknown;
}

// The end that sent as `sender`; where it is not known, but the other
// sender `other` (null where there is none) is, the other end: a PPPoE
// session has just the two. Unknown where the link tells no sender.
Side CaptureReport::resolve(const Sender& sender, const Sender* other) const {
  const Side side = side_of(sender);
  if (side != Side::unknown || sender.size == 0) return side;
  if (other != nullptr && different_ends(sender, *other)) {
    const Side other_side = side_of(*other);
    if (other_side == Side::router) return Side::server;
    if (other_side == Side::server) return Side::router;
  }
  // A session runs between the router and one access concentrator, which
  // may be another than the one learnt first: any other sender in it is
  // the server.
  if (router_known_) return Side::server;
  if (server_known_) return Side::router;
  return Side::unknown;
}

// Learns the sender's end, and the receiver's as the other end where the
// frame was sent to it alone.
// Where the record's direction tells its end, or the link holds no
// address, there is nothing to learn.
void CaptureReport::learn_side(const std::uint8_t* frame, Side side) {
  if (sender_.size == 0 || sender_.by_direction) return;
  const bool from_router = side == Side::router;
  Sender& sender = from_router ? router_ : server_;
  bool& sender_known = from_router ? router_known_ : server_known_;
  bool& receiver_known = from_router ? server_known_ : router_known_;
  if (!sender_known) {
    sender = sender_;
    sender_known = true;
  }
  if (receiver_known || link_.destination.size != kMacSize) return;
  const std::uint8_t* destination = frame + link_.destination.at;
  if (!same_mac(destination, kBroadcast) &&
      !(sender.size == kMacSize && same_mac(destination, sender.bytes))) {
    Sender& receiver = from_router ? server_ : router_;
    receiver = Sender{};
    receiver.size = kMacSize;
    std::memcpy(receiver.bytes, destination, kMacSize);
    receiver_known = true;
  }
}

void CaptureReport::begin_attempt(std::int64_t number, bool before_capture) {
  if (have_current_) close_attempt();
  have_current_ = true;
  current_ = Kept{};
  reading_ = Reading{};
  current_.attempt.first_record = number;
  current_.attempt.last_record = number;
  current_.attempt.began_before_capture = before_capture;
  current_.first_time = stamp();
  current_.last_time = current_.first_time;
  moments_ = Moments{};
  ++attempt_count_;
}

void CaptureReport::close_attempt() {
  if (!have_current_) return;
  have_current_ = false;
  Attempt& a = current_.attempt;
  decide(a);
  time_moments(current_);
  if (a.ended && a.has_session_id) {
    const std::size_t n =
        ended_session_count_ < kEndedSessions ? ended_session_count_++ : kEndedSessions - 1;
    std::memmove(ended_sessions_ + 1, ended_sessions_, n * sizeof ended_sessions_[0]);
    ended_sessions_[0] = EndedSession{a.session_id, attempt_count_};
  }
  if (first_.size() < kKeptAttempts) {
    first_.push_back(current_);
  } else if (last_.size() < kKeptAttempts) {
    last_.push_back(current_);
  } else {
    last_[last_next_] = current_;
    last_next_ = (last_next_ + 1) % kKeptAttempts;
  }
}

// The kept attempt numbered `number` (from 1) among those closed, or null
// where it is one of those left out.
CaptureReport::Kept* CaptureReport::kept_attempt(std::int64_t number) {
  const auto kept = static_cast<std::int64_t>(kKeptAttempts);
  if (number <= 0) return nullptr;
  if (number <= kept) {
    return number <= static_cast<std::int64_t>(first_.size())
               ? &first_[static_cast<std::size_t>(number - 1)]
               : nullptr;
  }
  const std::int64_t closed = have_current_ ? attempt_count_ - 1 : attempt_count_;
  if (number > closed || closed - number >= static_cast<std::int64_t>(last_.size())) return nullptr;
  return &last_[static_cast<std::size_t>((number - kept - 1) % kept)];
}

void CaptureReport::record(std::int64_t number, const CaptureRecord& record,
                           const std::uint8_t* frame) {
  ++report_.records;
  clock_.see(number, record);
  if (!readable_link_type(record.link_type)) {
    ++report_.unreadable;
    return;
  }
  if (record.cut || record.captured < record.original) ++report_.cut;
  link_ = parse_link_frame(record, frame);
  sender_ = sender_of(frame, link_);
  const PppoeFrame& pppoe = link_.packet;
  if (pppoe.kind == FrameKind::discovery) discovery(number, frame, pppoe);
  if (pppoe.kind == FrameKind::session) session(number, frame, pppoe);
}

void CaptureReport::invalidated(std::int64_t /*number*/) {
  ++report_.records;
  ++report_.invalidated;
}

void CaptureReport::discovery(std::int64_t number, const std::uint8_t* frame,
                              const PppoeFrame& pppoe) {
  if (!well_formed(frame, pppoe)) {
    ++report_.malformed;
    return;
  }
  Attempt* a = have_current_ ? &current_.attempt : nullptr;
  const bool first = attempt_count_ == 0;
  switch (pppoe.code) {
    case kPadi:
      ++report_.padi;
      ++report_.unanswered_calls;
      learn_side(frame, Side::router);
      // Calls with no answer between them are one attempt's; any other
      // call begins a new attempt.
      if (a == nullptr || reading_.offered || reading_.session_begun || a->ended ||
          reading_.first_control != 0 || a->traffic_packets > 0) {
        begin_attempt(number, false);
        a = &current_.attempt;
      }
      if (!reading_.call_waiting) reading_.first_unanswered_padi = number;
      if (a->calls == 0) moments_.first_call = stamp();
      moments_.last_call = stamp();
      ++a->calls;
      ++a->unanswered_calls;
      reading_.call_waiting = true;
      reading_.last_padi = number;
      break;
    case kPado:
      ++report_.pado;
      report_.unanswered_calls = 0;
      learn_side(frame, Side::server);
      // An access concentrator's offer that comes late, after another's
      // was taken, is still the same attempt's.
      if (a == nullptr || a->ended || reading_.first_control != 0 || a->traffic_packets > 0) {
        begin_attempt(number, first);
        a = &current_.attempt;
      }
      if (!reading_.offered) moments_.first_offer = stamp();
      reading_.offered = true;
      // The offer answers the latest call; the calls before it went
      // unanswered, each in its turn.
      if (reading_.call_waiting) --a->unanswered_calls;
      reading_.call_waiting = false;
      reading_.last_pado = number;
      break;
    case kPadr:
    case kPads:
      if (pppoe.code == kPadr) {
        ++report_.padr;
      } else {
        ++report_.pads;
      }
      learn_side(frame, pppoe.code == kPadr ? Side::router : Side::server);
      if (a == nullptr || a->ended || reading_.first_control != 0 || a->traffic_packets > 0) {
        begin_attempt(number, first);
        a = &current_.attempt;
      }
      reading_.session_begun = true;
      if (pppoe.code == kPads) {
        reading_.last_pads = number;
        if (pppoe.session_id != 0) {
          a->session_confirmed = true;
          a->session_id = pppoe.session_id;
          a->has_session_id = true;
        }
      }
      break;
    case kPadt:
      ++report_.padt;
      if (!in_attempt(number, pppoe, false)) return;
      a = &current_.attempt;
      break;
    default:
      return;
  }
  a->last_record = number;
  reached(current_);

  TagWalker tags(frame, pppoe.payload);
  std::uint16_t type = 0;
  Span value;
  const bool from_server = pppoe.code == kPado || pppoe.code == kPads;
  bool ended_here = false;
  while (tags.next(type, value)) {
    if (type == kTagPppMaxPayload) {
      (from_server ? a->max_payload_answered : a->max_payload_asked) = true;
    }
    if (type == kTagAcName && from_server) {
      if (!a->ac_name.present) keep_text(a->ac_name, frame, value);
      bool known = false;
      for (std::size_t i = 0; i < report_.ac_name_count; ++i) {
        known = known || same_text(report_.ac_names[i], frame, value);
      }
      if (!known && report_.ac_name_count < kMaxAcNames) {
        keep_text(report_.ac_names[report_.ac_name_count++], frame, value);
      }
    }
    if (type == kTagServiceNameError || type == kTagAcSystemError || type == kTagGenericError) {
      if (pppoe.code == kPadt && !ended_here) {
        end_attempt(number, frame + value.at, value.size);
        ended_here = true;
      }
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
      if (a->discovery_error_count < kMaxAttemptErrors) {
        DiscoveryError& error = a->discovery_errors[a->discovery_error_count++];
        error.tag = type;
        keep_text(error.text, frame, value);
      }
    }
  }
  if (pppoe.code == kPadt && !ended_here) end_attempt(number, nullptr, 0);
}

// Finds the attempt a session's packet belongs to, beginning one where it
// begins a new one: true where that is the current attempt, false for a
// late packet of a session that has ended.
// A PPP link's own packets have no session: all are the current attempt's.
bool CaptureReport::in_attempt(std::int64_t number, const PppoeFrame& pppoe, bool starts_link) {
  const std::uint16_t session_id = pppoe.session_id;
  const bool sessionless = !pppoe.has_session_id;
  const bool own = sessionless || (have_current_ && current_.attempt.has_session_id &&
                                   current_.attempt.session_id == session_id);
  for (std::size_t i = 0; i < ended_session_count_ && !own; ++i) {
    if (ended_sessions_[i].id != session_id) continue;
    // It still belongs to its own attempt, which it reaches to.
    Kept* ended = kept_attempt(ended_sessions_[i].attempt);
    if (ended != nullptr) ended->attempt.last_record = number;
    if (ended != nullptr) reached(*ended);
    return false;
  }
  if (!have_current_) {
    // The capture's first attempt: one whose link is already up began
    // before the capture did.
    begin_attempt(number, !starts_link);
  } else {
    const Attempt& a = current_.attempt;
    const bool own_session = sessionless || (a.has_session_id && a.session_id == session_id);
    const bool only_calls = a.calls > 0 && !reading_.offered && !reading_.session_begun;
    if ((a.has_session_id && !own_session) || only_calls || (a.ended && starts_link)) {
      begin_attempt(number, false);
    }
  }
  Attempt& a = current_.attempt;
  if (!a.has_session_id && !sessionless) {
    a.session_id = session_id;
    a.has_session_id = true;
  }
  a.last_record = number;
  reached(current_);
  reading_.session_begun = true;
  return true;
}

void CaptureReport::session(std::int64_t number, const std::uint8_t* frame,
                            const PppoeFrame& pppoe) {
  switch (pppoe.protocol) {
    case kProtocolIpv4:
    case kProtocolIpv6:
      ++report_.traffic_packets;
      report_.traffic_bytes += static_cast<std::int64_t>(pppoe.information.size);
      if (in_attempt(number, pppoe, false)) traffic(number, frame, pppoe);
      return;
    case kProtocolLcp:
    case kProtocolIpcp:
    case kProtocolIpv6cp:
    case kProtocolPap:
    case kProtocolChap:
    case kProtocolEap:
      break;
    default:
      in_attempt(number, pppoe, false);
      return;
  }
  const ControlPacket packet = parse_control_packet(frame, pppoe.information);
  if (packet.cut_short) ++report_.malformed;
  if (!packet.present) return;
  const bool starts_link = pppoe.protocol == kProtocolLcp && packet.code == kConfigureRequest;
  if (!in_attempt(number, pppoe, starts_link)) {
    // A late packet still counts among the echoes of the whole capture.
    if (pppoe.protocol == kProtocolLcp && packet.code == kEchoRequest) ++report_.echo_requests;
    return;
  }
  if (pppoe.protocol == kProtocolLcp || pppoe.protocol == kProtocolIpcp ||
      pppoe.protocol == kProtocolIpv6cp) {
    link_control(number, frame, pppoe.protocol, packet);
  } else {
    login(number, frame, pppoe.protocol, packet);
  }
}

void CaptureReport::traffic(std::int64_t number, const std::uint8_t* frame,
                            const PppoeFrame& pppoe) {
  Attempt& a = current_.attempt;
  if (a.traffic_packets++ == 0 && reading_.connected_record == 0) {
    reading_.connected_record = number;
  }
  if (pppoe.protocol != kProtocolIpv6) return;
  const Span ip = pppoe.information;
  if (ip.size <= kIpv6HeaderSize || (frame[ip.at] >> 4) != 6) return;
  const std::size_t payload = ip.at + kIpv6HeaderSize;
  const std::size_t end = ip.end();
  const std::uint8_t next = frame[ip.at + kIpv6NextHeaderOffset];
  if (next == kIpProtocolIcmpv6 && frame[payload] == kIcmpv6RouterAdvertisement) {
    a.router_advertisement = true;
  }
  if (next != kIpProtocolUdp || end - payload < kUdpHeaderSize + kDhcpv6HeaderSize) return;
  if (decode_fixed16_be(frame + payload) != kDhcpv6ServerPort ||
      decode_fixed16_be(frame + payload + 2) != kDhcpv6ClientPort) {
    return;
  }
  const std::size_t message = payload + kUdpHeaderSize;
  if (frame[message] != kDhcpv6Reply) return;
  delegated_prefix(frame, message + kDhcpv6HeaderSize, end, a);
}

void CaptureReport::end_attempt(std::int64_t number, const std::uint8_t* text, std::size_t size) {
  Attempt& a = current_.attempt;
  if (a.ended) return;
  a.ended = true;
  reading_.end_record = number;
  reading_.echo_unanswered_at_end = a.echo_unanswered;
  moments_.unanswered_echo_at_end = moments_.unanswered_echo;
  current_.senders.end = sender_;
  current_.senders.end_known = sender_.size != 0;
  if (size == 0) return;
  std::size_t readable = size;
  if (readable_text(text, readable)) {
    keep_bytes(a.end_text, text, readable);
  } else {
    a.end_binary = size;
  }
}

void CaptureReport::link_control(std::int64_t number, const std::uint8_t* frame,
                                 std::uint16_t protocol, const ControlPacket& packet) {
  Attempt& a = current_.attempt;
  const bool lcp = protocol == kProtocolLcp;
  switch (packet.code) {
    case kConfigureRequest:
      if (protocol == kProtocolIpv6cp && a.ipv6cp == Ipv6cpState::none) {
        a.ipv6cp = Ipv6cpState::tried;
      }
      break;
    case kConfigureAck:
    case kConfigureNak:
    case kConfigureReject:
      break;
    case kTerminateRequest:
      if (lcp) end_attempt(number, frame + packet.body.at, packet.body.size);
      return;
    case kEchoRequest:
      if (lcp) {
        ++report_.echo_requests;
        ++a.echo_requests;
        if (report_.echo_unanswered++ == 0) reading_.first_unanswered_echo = number;
        if (a.echo_unanswered == 0) moments_.unanswered_echo = stamp();
        ++a.echo_unanswered;
        reading_.last_unanswered_echo = number;
      }
      return;
    case kEchoReply:
      if (lcp) {
        report_.echo_unanswered = 0;
        a.echo_unanswered = 0;
        reading_.echo_answered = true;
      }
      return;
    case kProtocolReject:
      // RFC 1661, 5.7: the rejected protocol's number comes first.
      if (lcp && packet.body.size >= kProtocolNumberSize &&
          decode_fixed16_be(frame + packet.body.at) == kProtocolIpv6cp &&
          a.ipv6cp != Ipv6cpState::up) {
        a.ipv6cp = Ipv6cpState::refused;
      }
      return;
    default:
      return;
  }
  if (reading_.first_control == 0) reading_.first_control = number;

  OptionWalker options(frame, packet.body);
  std::uint8_t type = 0;
  Span value;
  bool has_address = false;
  bool has_dns = false;
  bool has_primary_dns = false;
  std::uint16_t mru = kDefaultMru;
  std::uint8_t address[kIpv4Size] = {};
  std::uint8_t dns[2][kIpv4Size] = {};
  std::size_t dns_count = 0;
  Sender by_options;
  const bool refusal = packet.code == kConfigureNak || packet.code == kConfigureReject;
  while (options.next(type, value)) {
    if (type == end_option(protocol) && value.size <= kSenderMax && by_options.size == 0) {
      by_options.size = value.size;
      std::memcpy(by_options.bytes, frame + value.at, value.size);
    }
    if (lcp && type == kLcpOptionAuthProtocol) {
      if (refusal) {
        // Only the server asks for a login, so only the router refuses one.
        a.auth_refused = true;
        a.auth_refused_nak = packet.code == kConfigureNak;
        reading_.refused_record = number;
      } else {
        a.auth_protocol = auth_protocol_asked(frame, value);
      }
    }
    if (lcp && type == kLcpOptionMru && value.size == kMruSize) {
      mru = decode_fixed16_be(frame + value.at);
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
  // The router asks for name servers, the server has none to ask for: a
  // Configure-Reject of them is the server's.
  if (protocol == kProtocolIpcp && packet.code == kConfigureReject && has_dns) {
    a.dns_rejected = true;
  }
  if (packet.code != kConfigureAck) return;

  AckedBy& acks =
      lcp ? reading_.lcp : (protocol == kProtocolIpcp ? reading_.ipcp : reading_.ipv6cp);
  // An acknowledgement repeats the request it acknowledges, and so the
  // requesting end's own option, where the link tells no sender.
  const Sender& acked_by = sender_.size != 0 ? sender_ : by_options;
  if (!acks.any) {
    acks.first = acked_by;
    acks.any = acked_by.size != 0;
  } else if (different_ends(acks.first, acked_by)) {
    acks.both = true;
  }
  a.lcp_up = reading_.lcp.both;
  a.ipcp_up = reading_.ipcp.both;
  if (protocol == kProtocolIpv6cp && acks.both && a.ipv6cp != Ipv6cpState::up) {
    a.ipv6cp = Ipv6cpState::up;
    if (reading_.connected_record == 0) reading_.connected_record = number;
  }
  // An acknowledgement repeats the request it acknowledges: the MRU in it
  // is the other end's.
  if (lcp && sender_.size != 0) {
    Senders& senders = current_.senders;
    std::size_t slot = 0;
    while (slot < senders.mru_count && !same_sender(senders.mru_ack[slot], sender_)) ++slot;
    if (slot < 2) {
      senders.mru_ack[slot] = sender_;
      senders.mru[slot] = mru;
      if (slot == senders.mru_count) ++senders.mru_count;
    }
  }

  // The router's address is the one the server acknowledges; where the ends
  // are not known, the request that also asked for name servers is the
  // router's, since a server has no need of them. The first address
  // acknowledged stands for it only where the link tells senders apart,
  // which a PPP link does not.
  const Side side = side_of(sender_);
  const bool routers_options =
      side == Side::server ||
      (side == Side::unknown && (has_dns || (!a.has_address && sender_.size != 0)));
  if (protocol == kProtocolIpcp && has_address && routers_options) {
    a.has_address = true;
    std::memcpy(a.address, address, kIpv4Size);
    std::memcpy(a.dns, dns, sizeof dns);
    a.dns_count = dns_count;
    reading_.connected_record = number;
  }
}

void CaptureReport::login(std::int64_t number, const std::uint8_t* frame, std::uint16_t protocol,
                          const ControlPacket& packet) {
  Attempt& a = current_.attempt;
  if (reading_.first_control == 0) reading_.first_control = number;
  const std::size_t end = packet.body.end();
  bool outcome = false;
  bool accepted = false;
  if (protocol == kProtocolPap) {
    if (a.auth_protocol == AuthProtocol::none) a.auth_protocol = AuthProtocol::pap;
    if (packet.code == kPapRequest) {
      learn_side(frame, Side::router);
      a.login_sent = true;
      const std::size_t after_name = counted_text(frame, packet.body.at, end, &a.user_name);
      report_.user_name = a.user_name;
      // The Passwd-Length byte is there: the password, however long, is in
      // plain text.
      if (after_name < end) report_.password_plain = true;
    } else if (packet.code == kPapAck || packet.code == kPapNak) {
      learn_side(frame, Side::server);
      outcome = true;
      accepted = packet.code == kPapAck;
      a.auth_message = ReportText{};
      counted_text(frame, packet.body.at, end, &a.auth_message);
    }
  } else if (protocol == kProtocolChap) {
    if (a.auth_protocol == AuthProtocol::none) a.auth_protocol = AuthProtocol::chap;
    if (packet.code == kChapChallenge) {
      learn_side(frame, Side::server);
    } else if (packet.code == kChapResponse) {
      learn_side(frame, Side::router);
      a.login_sent = true;
      if (packet.body.size > 0) {
        const std::size_t value_size = frame[packet.body.at];
        if (value_size > 0) report_.chap_response = true;
        const std::size_t name_at =
            value_size < end - packet.body.at - 1 ? packet.body.at + 1 + value_size : end;
        if (end > name_at) {
          keep_text(a.user_name, frame, Span{name_at, end - name_at});
          report_.user_name = a.user_name;
        }
      }
    } else if (packet.code == kChapSuccess || packet.code == kChapFailure) {
      learn_side(frame, Side::server);
      outcome = true;
      accepted = packet.code == kChapSuccess;
      keep_text(a.auth_message, frame, packet.body);
    }
  } else {
    if (a.auth_protocol == AuthProtocol::none) a.auth_protocol = AuthProtocol::eap;
    if (packet.code == kEapRequest) {
      learn_side(frame, Side::server);
    } else if (packet.code == kEapResponse) {
      learn_side(frame, Side::router);
      a.login_sent = true;
      if (packet.body.size > 1 && frame[packet.body.at] == kEapTypeIdentity) {
        keep_text(a.user_name, frame, Span{packet.body.at + 1, packet.body.size - 1});
        report_.user_name = a.user_name;
      }
    } else if (packet.code == kEapSuccess || packet.code == kEapFailure) {
      learn_side(frame, Side::server);
      outcome = true;
      accepted = packet.code == kEapSuccess;
      a.auth_message = ReportText{};
    }
  }
  if (!outcome) return;
  a.auth = accepted ? AuthOutcome::accepted : AuthOutcome::rejected;
  if (!accepted) ++a.auth_failures;
  a.auth_error_code = !accepted && is_ms_chap(a.auth_protocol) ? ms_chap_error(a.auth_message) : 0;
  reading_.auth_record = number;
}

// An attempt's verdict, from what it showed when it closed. Traffic is
// proof that the session was up, and no verdict contradicts it.
void CaptureReport::decide(Attempt& a) const {
  const Reading& r = reading_;
  const bool connected = r.connected_record != 0 || a.ipv6cp == Ipv6cpState::up ||
                         a.traffic_packets > 0 || (a.began_before_capture && r.echo_answered);
  const std::int64_t unanswered_echoes = a.ended ? r.echo_unanswered_at_end : a.echo_unanswered;
  a.echo_unanswered = unanswered_echoes;
  const bool echo_lost = unanswered_echoes >= kEchoUnansweredLimit;
  if (a.auth == AuthOutcome::rejected && a.traffic_packets == 0) {
    a.verdict = Verdict::login_rejected;
    set_evidence(a, r.auth_record);
  } else if (a.auth_refused && !a.login_sent && !connected) {
    a.verdict = Verdict::auth_refused;
    set_evidence(a, r.refused_record, r.end_record);
  } else if (!connected && a.calls > 0 && !r.offered && !r.session_begun) {
    a.verdict = Verdict::no_answer;
    set_evidence(a, r.first_unanswered_padi, r.last_padi);
  } else if (!connected && r.offered && !a.session_confirmed && r.first_control == 0 && !a.ended) {
    a.verdict = Verdict::no_session;
    set_evidence(a, r.last_pado, r.last_pads);
  } else if (echo_lost) {
    a.verdict = Verdict::echo_unanswered;
    set_evidence(a, r.first_unanswered_echo, r.last_unanswered_echo);
  } else if (a.ended) {
    a.verdict = Verdict::ended;
    set_evidence(a, r.end_record);
  } else if (connected) {
    a.verdict = Verdict::connected;
    set_evidence(a, r.connected_record != 0 ? r.connected_record : a.first_record);
  } else {
    a.verdict = Verdict::incomplete;
    set_evidence(a, r.last_pads != 0 ? r.last_pads
                                     : (r.first_control != 0 ? r.first_control : a.first_record));
  }
}

void CaptureReport::resolve_ends(Kept& kept) const {
  Attempt& a = kept.attempt;
  const Senders& s = kept.senders;
  if (s.end_known) a.ended_by = resolve(s.end, nullptr);
  for (std::size_t i = 0; i < s.mru_count; ++i) {
    const bool other = s.mru_count == 2;
    const Side acked_by = resolve(s.mru_ack[i], other ? &s.mru_ack[1 - i] : nullptr);
    if (acked_by == Side::server) a.mru_router = s.mru[i];
    if (acked_by == Side::router) a.mru_server = s.mru[i];
  }
}

CaptureReport::Stamp CaptureReport::stamp() const { return Stamp{clock_.now(), clock_.jumps()}; }

// The current record is `kept`'s last, as far as it reaches.
void CaptureReport::reached(Kept& kept) const { kept.last_time = stamp(); }

// The time between two moments where the clock did not jump between them.
CaptureTime CaptureReport::steady_between(const Stamp& from, const Stamp& to) {
  return from.jumps == to.jumps ? time_between(from.time, to.time) : CaptureTime{};
}

// The times of the calls and of the echoes of the attempt being closed,
// from what was read of it.
void CaptureReport::time_moments(Kept& kept) const {
  Attempt& a = kept.attempt;
  const Moments& m = moments_;
  if (a.calls > 0 && reading_.offered) a.call_wait = steady_between(m.first_call, m.first_offer);
  if (a.calls > 0 && !reading_.offered) {
    a.calling_unanswered = steady_between(m.first_call, m.last_call);
  }
  // decide() has left the echoes unanswered when it ended.
  if (a.echo_unanswered >= kEchoUnansweredLimit) {
    a.echo_stop =
        steady_between(kept.first_time, a.ended ? m.unanswered_echo_at_end : m.unanswered_echo);
  }
}

// An attempt's start, and its duration where the clock held steady from
// its first record to its last, late packets of its session among them.
void CaptureReport::time_span(Kept& kept) {
  Attempt& a = kept.attempt;
  a.start = kept.first_time.time;
  if (!a.start.known) return;
  if (kept.last_time.jumps != kept.first_time.jumps) {
    a.clock = Clock::jumped;
    return;
  }
  a.clock = clock_not_set(a.start) ? Clock::not_set : Clock::steady;
  a.duration = steady_between(kept.first_time, kept.last_time);
}

const Report& CaptureReport::finish() {
  close_attempt();
  Report& r = report_;
  r.attempts.clear();
  r.attempts.reserve(first_.size() + last_.size());
  for (Kept& kept : first_) {
    resolve_ends(kept);
    time_span(kept);
    r.attempts.push_back(kept.attempt);
  }
  for (std::size_t i = 0; i < last_.size(); ++i) {
    Kept& kept = last_[(last_next_ + i) % last_.size()];
    resolve_ends(kept);
    time_span(kept);
    r.attempts.push_back(kept.attempt);
  }
  r.attempt_count = attempt_count_;
  r.attempts_left_out = attempt_count_ - static_cast<std::int64_t>(r.attempts.size());

  const Attempt last = r.attempts.empty() ? Attempt{} : r.attempts.back();
  r.verdict = r.attempts.empty() ? Verdict::no_bring_up : last.verdict;
  std::memcpy(r.evidence, last.evidence, sizeof r.evidence);
  r.evidence_count = last.evidence_count;
  r.session_confirmed = last.session_confirmed;
  r.lcp_up = last.lcp_up;
  r.auth_asked = last.auth_protocol;
  r.auth = last.auth;
  r.auth_message = last.auth_message;
  r.ipcp_up = last.ipcp_up;
  r.has_address = last.has_address;
  std::memcpy(r.address, last.address, sizeof r.address);
  std::memcpy(r.dns, last.dns, sizeof r.dns);
  r.dns_count = last.dns_count;
  r.ipv6cp_up = last.ipv6cp == Ipv6cpState::up;
  r.terminated = last.ended;
  r.terminated_by = last.ended_by;
  r.terminate_text = last.end_text;
  r.echo_unanswered = last.echo_unanswered;
  r.clock = clock_.clock();
  r.clock_jumps = clock_.jumps();
  r.first_clock_jump = clock_.first_jump_record();
  return r;
}

}  // namespace trovik

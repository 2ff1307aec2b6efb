// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share_copy.hpp"

#include <cstring>

#include "ethereal_dump.hpp"
#include "ppp_frame.hpp"

namespace trovik {

namespace {

// Fills what is left of `count` bytes from `at` on, up to `end`, and gives
// where they stop: a length that claims more than the packet holds hides
// what there is.
std::size_t fill(std::uint8_t* frame, std::size_t at, std::size_t count, std::size_t end,
                 std::uint8_t with) {
  if (at >= end) return end;
  const std::size_t n = count < end - at ? count : end - at;
  std::memset(frame + at, with, n);
  return at + n;
}

// PAP Authenticate-Request (RFC 1334, 2.2.1): Peer-ID length and Peer-ID,
// Passwd-Length and Password.
void hide_pap(std::uint8_t* frame, Span body, bool keep_user_name) {
  const std::size_t end = body.end();
  std::size_t at = body.at;
  if (at >= end) return;
  const std::size_t name_size = frame[at++];
  at = keep_user_name ? (name_size < end - at ? at + name_size : end)
                      : fill(frame, at, name_size, end, kHiddenByte);
  if (at >= end) return;
  const std::size_t password_size = frame[at++];
  fill(frame, at, password_size, end, kHiddenByte);
}

// CHAP Response (RFC 1994, 4.1): Value-Size, Value, then the Name to the
// end of the packet.
void hide_chap(std::uint8_t* frame, Span body, bool keep_user_name) {
  const std::size_t end = body.end();
  std::size_t at = body.at;
  if (at >= end) return;
  const std::size_t value_size = frame[at++];
  at = fill(frame, at, value_size, end, 0);
  if (!keep_user_name) fill(frame, at, end - at, end, kHiddenByte);
}

// The packet of a record that holds a secret, a PAP Authenticate-Request
// or a CHAP Response, found without changing a byte, so that a record
// without one is written to the copy straight from the capture's buffer.
struct Secret {
  std::uint16_t protocol = 0;  // none where 0
  Span body;
};

Secret find_secret(const std::uint8_t* frame, const PppoeFrame& pppoe) {
  if (pppoe.kind != FrameKind::session) return {};
  if (pppoe.protocol != kProtocolPap && pppoe.protocol != kProtocolChap) return {};
  const ControlPacket packet = parse_control_packet(frame, pppoe.information);
  if (!packet.present) return {};
  const std::uint8_t wanted = pppoe.protocol == kProtocolPap ? kPapRequest : kChapResponse;
  if (packet.code != wanted) return {};
  // A length field that ends the packet early does not make the rest of a
  // secret padding: each is hidden as far as its own length and the record go.
  return {pppoe.protocol, Span{packet.body.at, pppoe.information.end() - packet.body.at}};
}

void hide(std::uint8_t* frame, const Secret& secret, bool keep_user_name) {
  if (secret.protocol == kProtocolPap) hide_pap(frame, secret.body, keep_user_name);
  if (secret.protocol == kProtocolChap) hide_chap(frame, secret.body, keep_user_name);
}

std::uint32_t kept_length(const std::uint8_t* frame, std::uint32_t length,
                          const PppoeFrame& pppoe) {
  if (pppoe.kind != FrameKind::session) return length;
  if (pppoe.protocol != kProtocolIpv4 && pppoe.protocol != kProtocolIpv6) return length;
  const std::size_t kept =
      pppoe.information.at + ip_headers_size(frame, pppoe.information, pppoe.protocol);
  return static_cast<std::uint32_t>(kept);
}

}  // namespace

std::uint32_t length_to_send(const std::uint8_t* frame, std::uint32_t length) {
  return kept_length(frame, length, parse_pppoe_frame(frame, length));
}

bool hide_secrets(std::uint8_t* frame, std::uint32_t length, bool keep_user_name) {
  const Secret secret = find_secret(frame, parse_pppoe_frame(frame, length));
  hide(frame, secret, keep_user_name);
  return secret.protocol != 0;
}

ShareCopy::ShareCopy(OutputStream& out, bool keep_user_name, bool hold_back_shared)
    : out_(out), keep_user_name_(keep_user_name), holding_(hold_back_shared) {
  if (holding_) {
    held_back_ = kFileHeaderSize;
    return;
  }
  failed_ = !write_file_header(out_);
}

void ShareCopy::record(std::int64_t /*number*/, const std::uint8_t* frame, std::uint32_t length) {
  if (failed_) return;
  const PppoeFrame pppoe = parse_pppoe_frame(frame, length);
  const std::uint32_t kept = kept_length(frame, length, pppoe);
  // Only IP is cut, and it holds no secret: a secret's packet is kept whole.
  const Secret secret = find_secret(frame, pppoe);
  if (holding_ && kept == length && secret.protocol == 0) {
    held_back_ += kRecordHeaderSize + length;
    return;
  }
  holding_ = false;
  const std::uint8_t* sent = frame;
  if (secret.protocol != 0) {
    std::memcpy(copy_.data(), frame, kept);
    hide(copy_.data(), secret, keep_user_name_);
    sent = copy_.data();
  }
  failed_ = write_cut_record(out_, kept, length, sent) != RecordWriteResult::written;
}

void ShareCopy::invalidated(std::int64_t /*number*/) {
  if (failed_) return;
  if (holding_) {
    held_back_ += kRecordHeaderSize;
    return;
  }
  failed_ = !write_invalidation_record(out_);
}

}  // namespace trovik

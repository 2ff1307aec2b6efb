// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The copy of a capture that is safe to send: the same records in the same
// order, with the PAP password replaced by as many '*' as it had bytes, a
// CHAP response's value by zeros, the user name by '*' unless it is kept,
// and the user's own IPv4 and IPv6 traffic cut after its IP and TCP, UDP or
// ICMP headers (a captured length below the original, as `tcpdump -s`
// writes). Everything else stays byte for byte as the capture has it.
#pragma once

#include <cstdint>

#include "packet_buffer.hpp"
#include "record_consumer.hpp"
#include "stream.hpp"

namespace trovik {

constexpr std::uint8_t kHiddenByte = '*';

class ShareCopy final : public RecordConsumer {
 public:
  // Writes the file header at once; failed() tells if it was refused.
  ShareCopy(OutputStream& out, bool keep_user_name);

  void record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) override;
  void invalidated(std::int64_t number) override;

  // A write fell short: the copy is incomplete, and nothing more is written.
  bool failed() const { return failed_; }

 private:
  OutputStream& out_;
  bool keep_user_name_;
  bool failed_ = false;
  // The record as sent, changed in place; one for the whole run.
  PacketBuffer copy_{};
};

// How many of a record's `length` bytes the copy keeps: all, but for the
// user's own traffic, which keeps its headers.
std::uint32_t length_to_send(const std::uint8_t* frame, std::uint32_t length);

// Replaces the login's secrets in the `length` bytes of `frame`, in place:
// the PAP password, the CHAP response's value, and the user name unless it
// is kept.
void hide_secrets(std::uint8_t* frame, std::uint32_t length, bool keep_user_name);

}  // namespace trovik

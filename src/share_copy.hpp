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
  // Writes the file header at once; failed() tells if it was refused. With
  // `hold_back_shared`, where the capture is kept whole beside the copy,
  // written in the same pass, the copy's beginning that is the capture's
  // bytes unchanged is not written a second time: `out` gets the copy from
  // its first record that differs on, and held_back() tells how much of the
  // capture goes before it. The page joins the copy so, where writing a
  // large capture twice takes as long again.
  ShareCopy(OutputStream& out, bool keep_user_name, bool hold_back_shared = false);

  void record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) override;
  void invalidated(std::int64_t number) override;

  // A write fell short: the copy is incomplete, and nothing more is written.
  bool failed() const { return failed_; }

  // How many of the copy's first bytes, the capture's own, `out` was not
  // given.
  std::uint64_t held_back() const { return held_back_; }

 private:
  OutputStream& out_;
  bool keep_user_name_;
  bool failed_ = false;
  // A record that holds a secret, as sent, its secret hidden in place; one
  // for the whole run. Every other record is sent from the capture's own.
  PacketBuffer copy_{};
  // Whether every byte of the copy so far is the capture's, held back.
  bool holding_;
  std::uint64_t held_back_ = 0;
};

// How many of a record's `length` bytes the copy keeps: all, but for the
// user's own traffic, which keeps its headers.
std::uint32_t length_to_send(const std::uint8_t* frame, std::uint32_t length);

// Replaces the login's secrets in the `length` bytes of `frame`, in place:
// the PAP password, the CHAP response's value, and the user name unless it
// is kept. False where the record holds no login, and is left as it was.
bool hide_secrets(std::uint8_t* frame, std::uint32_t length, bool keep_user_name);

}  // namespace trovik

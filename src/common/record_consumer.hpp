// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What reads the records a run writes, in the same pass, beside the writer:
// the report of what a capture shows, and the copy that is safe to send.
#pragma once

#include <cstdint>

namespace trovik {

class RecordConsumer {
 public:
  virtual ~RecordConsumer() = default;

  // Record `number` (from 1, as the capture counts frames) holds the
  // `length` bytes of `frame`, exactly as the capture has them.
  virtual void record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) = 0;

  // Record `number` is the empty record of a packet the run invalidated.
  virtual void invalidated(std::int64_t number) = 0;
};

// Two consumers fed from one run, in turn.
class ConsumerPair final : public RecordConsumer {
 public:
  ConsumerPair(RecordConsumer& first, RecordConsumer& second) : first_(first), second_(second) {}
  void record(std::int64_t number, const std::uint8_t* frame, std::uint32_t length) override {
    first_.record(number, frame, length);
    second_.record(number, frame, length);
  }
  void invalidated(std::int64_t number) override {
    first_.invalidated(number);
    second_.invalidated(number);
  }

 private:
  RecordConsumer& first_;
  RecordConsumer& second_;
};

}  // namespace trovik

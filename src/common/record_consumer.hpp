// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What reads the records a run writes, in the same pass, beside the writer:
// the report of what a capture shows, and the copy that is safe to send.
#pragma once

#include <cstdint>

#include "common/capture_record.hpp"

namespace trovik {

class RecordConsumer {
 public:
  virtual ~RecordConsumer() = default;

  // Record `number` (from 1, as the capture counts frames) is `record`,
  // its `record.captured` bytes at `bytes`, exactly as the capture has them.
  virtual void record(std::int64_t number, const CaptureRecord& record,
                      const std::uint8_t* bytes) = 0;

  // Record `number` is the empty record of a packet the run invalidated.
  virtual void invalidated(std::int64_t number) = 0;
};

// Two consumers fed from one run, in turn.
class ConsumerPair final : public RecordConsumer {
 public:
  ConsumerPair(RecordConsumer& first, RecordConsumer& second) : first_(first), second_(second) {}
  void record(std::int64_t number, const CaptureRecord& record,
              const std::uint8_t* bytes) override {
    first_.record(number, record, bytes);
    second_.record(number, record, bytes);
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

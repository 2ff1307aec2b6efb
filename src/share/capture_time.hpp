// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The times a capture's records carry, as the report tells them: a moment
// or a stretch of time, and a reading of the capture's clock record by
// record, which tells where it was not yet set and where it jumped, so that
// no duration is ever taken across a jump. A dump's records carry no time:
// nothing here is known for it.
#pragma once

#include <cstdint>

#include "common/capture_record.hpp"

namespace trovik {

constexpr std::uint32_t kNanosecondsPerSecond = 1000000000;

// A moment since 1970-01-01 00:00 UTC, or a stretch of time; `known` is
// false where the capture does not tell it.
struct CaptureTime {
  bool known = false;
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
};

// What a capture's clock was like: `none` where its records carry no time.
enum class Clock { none, steady, not_set, jumped };

// A router keeps no time over a power cut: it counts from 1970 until it has
// asked a time server, which needs the very line being dialled. PPPoE came
// in 1999 (RFC 2516), so no capture of it was made before 2000: a time
// before 2000-01-01 is a clock not yet set.
constexpr std::int64_t kClockSetSince = 946684800;

// A capture's records follow each other in time, but a pcapng file's
// interfaces hand over their packets in turns, a little out of order: a
// step back of up to a second is that, not the clock.
constexpr std::int64_t kBackwardToleranceNs = 1000000000;
// Many providers end a session every 24 hours, and a capture of the
// discovery alone shows nothing between: a step forward is the clock being
// set only where it is longer than two such days...
constexpr std::int64_t kForwardJumpFloorNs = 2LL * 24 * 3600 * 1000000000;
// ...and far longer than any step before it: a capture that shows days
// between its packets shows a step of days again, while a clock set from
// its firmware's date steps months at once.
constexpr std::int64_t kForwardJumpFactor = 100;

// The time from `from` to `to`, unknown where either is; a step back of a
// capture read as steady (kBackwardToleranceNs) is no time at all.
CaptureTime time_between(const CaptureTime& from, const CaptureTime& to);

// Reads the capture's clock from each record's time in turn.
class ClockReading {
 public:
  // Reads record `number`'s time: a record of none steps nowhere, and is
  // of no time (`now` unknown).
  void see(std::int64_t number, const CaptureRecord& record);

  // The time of the record seen last.
  const CaptureTime& now() const { return now_; }
  // The jumps seen so far: times of the same count are on steady time.
  std::int64_t jumps() const { return jumps_; }
  std::int64_t first_jump_record() const { return first_jump_record_; }
  // What the clock was like over every record seen.
  Clock clock() const;

 private:
  CaptureTime now_;
  CaptureTime last_;  // the latest known time
  std::int64_t largest_step_ns_ = 0;
  std::int64_t jumps_ = 0;
  std::int64_t first_jump_record_ = 0;
  bool any_not_set_ = false;
};

// Whether `time` is one of a clock that was not yet set.
inline bool clock_not_set(const CaptureTime& time) {
  return time.known && time.seconds < kClockSetSince;
}

}  // namespace trovik

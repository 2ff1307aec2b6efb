// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/capture_time.hpp"

#include <limits>

namespace trovik {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kSecond = kNanosecondsPerSecond;

// b - a, held at the ends of int64 where it would not fit: a record's
// seconds may be anything a file can state.
std::int64_t difference(std::int64_t a, std::int64_t b) {
  if (a < 0 && b > kMax + a) return kMax;
  if (a > 0 && b < kMin + a) return kMin;
  return b - a;
}

// From `from` to `to` in nanoseconds, held at the ends of int64 (292
// years either way, past any step a jump is told apart by).
std::int64_t nanoseconds_between(const CaptureTime& from, const CaptureTime& to) {
  const std::int64_t seconds = difference(from.seconds, to.seconds);
  if (seconds > kMax / kSecond - 1) return kMax;
  if (seconds < kMin / kSecond + 1) return kMin;
  return seconds * kSecond +
         (static_cast<std::int64_t>(to.nanoseconds) - static_cast<std::int64_t>(from.nanoseconds));
}

}  // namespace

CaptureTime time_between(const CaptureTime& from, const CaptureTime& to) {
  CaptureTime out;
  if (!from.known || !to.known) return out;
  out.known = true;
  std::int64_t seconds = difference(from.seconds, to.seconds);
  std::int64_t nanoseconds =
      static_cast<std::int64_t>(to.nanoseconds) - static_cast<std::int64_t>(from.nanoseconds);
  if (nanoseconds < 0) {
    nanoseconds += kSecond;
    seconds = seconds == kMin ? kMin : seconds - 1;
  }
  if (seconds < 0) return out;
  out.seconds = seconds;
  out.nanoseconds = static_cast<std::uint32_t>(nanoseconds);
  return out;
}

void ClockReading::see(std::int64_t number, const CaptureRecord& record) {
  now_ = CaptureTime{};
  if (!record.has_time) return;
  now_ = CaptureTime{true, record.seconds, record.nanoseconds};
  const bool not_set = clock_not_set(now_);
  any_not_set_ = any_not_set_ || not_set;
  if (last_.known) {
    const std::int64_t step = nanoseconds_between(last_, now_);
    const std::int64_t far =
        largest_step_ns_ > kMax / kForwardJumpFactor ? kMax : largest_step_ns_ * kForwardJumpFactor;
    // A clock set from 1970, or back to it, is a jump however short the
    // capture's own steps.
    const bool jump = not_set != clock_not_set(last_) || step < -kBackwardToleranceNs ||
                      (step > kForwardJumpFloorNs && step > far);
    if (jump) {
      if (jumps_++ == 0) first_jump_record_ = number;
    } else if (step > largest_step_ns_) {
      largest_step_ns_ = step;
    }
  }
  last_ = now_;
}

Clock ClockReading::clock() const {
  if (!last_.known) return Clock::none;
  if (jumps_ > 0) return Clock::jumped;
  return any_not_set_ ? Clock::not_set : Clock::steady;
}

}  // namespace trovik

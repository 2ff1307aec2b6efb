// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "captures/capture_file.hpp"

#include <initializer_list>
#include <iterator>
#include <limits>

namespace trovik {

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
// 10^19 is the largest power of ten a uint64_t holds.
constexpr unsigned kLargestPowerOfTen = 19;
constexpr unsigned kDigitsOfNanoseconds = 9;
constexpr std::uint8_t kBinaryResolution = 0x80;
constexpr std::uint8_t kResolutionExponent = 0x7f;
constexpr unsigned kHalfWord = 32;
constexpr std::uint64_t kLowHalf = 0xffffffff;
constexpr unsigned kWord = 64;

// 10^0 to 10^kLargestPowerOfTen, looked up: split_time runs for every
// record, and multiplying them out took 6 per cent of trovik-share's
// instructions on a pcap.
constexpr std::uint64_t kPowersOfTen[] = {
    1U,
    10U,
    100U,
    1000U,
    10000U,
    100000U,
    1000000U,
    10000000U,
    100000000U,
    1000000000U,
    10000000000U,
    100000000000U,
    1000000000000U,
    10000000000000U,
    100000000000000U,
    1000000000000000U,
    10000000000000000U,
    100000000000000000U,
    1000000000000000000U,
    10000000000000000000U,
};
static_assert(std::size(kPowersOfTen) == kLargestPowerOfTen + 1, "a power for every exponent");

std::uint64_t power_of_ten(unsigned n) { return kPowersOfTen[n]; }

// floor(fraction * 10^9 / 2^n) for fraction below 2^n (or any, where n is
// 64 or more), in halves so that nothing overflows: the low half's product
// carries into the high half's, and below the low 32 bits nothing reaches
// the result.
std::uint64_t binary_fraction_in_nanoseconds(std::uint64_t fraction, unsigned n) {
  if (n < kHalfWord) return (fraction * kNanosecondsPerSecond) >> n;
  std::uint64_t high = (fraction >> kHalfWord) * kNanosecondsPerSecond;
  const std::uint64_t low = (fraction & kLowHalf) * kNanosecondsPerSecond;
  high += low >> kHalfWord;
  const unsigned shift = n - kHalfWord;
  return shift < kWord ? high >> shift : 0;
}

}  // namespace

CaptureFormat format_of(const std::uint8_t* first, std::size_t n) {
  if (n < kFormatMagicSize) return CaptureFormat::neither;
  for (const bool big_endian : {false, true}) {
    const std::uint32_t magic = decode_fixed32(first, big_endian);
    if (magic == kPcapMagicMicroseconds || magic == kPcapMagicNanoseconds) {
      return CaptureFormat::pcap;
    }
  }
  if (decode_fixed32_be(first) == kPcapngSectionType) return CaptureFormat::pcapng;
  return CaptureFormat::neither;
}

bool skip_bytes(InputStream& in, std::uint64_t n) {
  while (n > 0) {
    if (!in.fill()) return false;
    const std::size_t take = in.held() < n ? in.held() : static_cast<std::size_t>(n);
    in.consume(take);
    n -= take;
  }
  return true;
}

bool split_time(std::uint64_t units, std::uint8_t resolution, std::int64_t& seconds,
                std::uint32_t& nanoseconds) {
  const unsigned n = resolution & kResolutionExponent;
  std::uint64_t whole = 0;
  std::uint64_t fraction_ns = 0;
  if ((resolution & kBinaryResolution) != 0) {
    whole = n < kWord ? units >> n : 0;
    const std::uint64_t fraction = n < kWord ? units & ((std::uint64_t{1} << n) - 1) : units;
    fraction_ns = binary_fraction_in_nanoseconds(fraction, n);
  } else if (n <= kLargestPowerOfTen) {
    const std::uint64_t per_second = power_of_ten(n);
    whole = units / per_second;
    const std::uint64_t fraction = units % per_second;
    fraction_ns = n <= kDigitsOfNanoseconds ? fraction * power_of_ten(kDigitsOfNanoseconds - n)
                                            : fraction / power_of_ten(n - kDigitsOfNanoseconds);
  } else {
    // Every count is below 2^64 < 10^20, so below one second.
    const unsigned finer = n - kDigitsOfNanoseconds;
    fraction_ns = finer <= kLargestPowerOfTen ? units / power_of_ten(finer) : 0;
  }
  if (whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  seconds = static_cast<std::int64_t>(whole);
  nanoseconds = static_cast<std::uint32_t>(fraction_ns);
  return true;
}

}  // namespace trovik

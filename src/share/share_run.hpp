// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// trovik-share's run, whichever capture it is given: a dump goes through
// the conversion exactly as `trovik` runs it, a pcap or pcapng file through
// its reader, and the records of either to the report and the copy to send,
// in one pass with fixed buffers. The format is known from the file's first
// bytes, never from its name. The streams are the caller's, so that the
// command line and the page run the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "captures/capture_file.hpp"
#include "common/capture_structure.hpp"
#include "common/messages.hpp"
#include "common/record_consumer.hpp"
#include "common/stream.hpp"
#include "convert/conversion.hpp"

namespace trovik {

// How much of a file's start tells its format: a pcapng file's first four
// bytes start many a text file too, and only its byte-order magic, behind
// the Section Header Block's type and length, makes it pcapng, as its
// reader holds too.
constexpr std::size_t kFormatPeekSize = 12;

// The input of a run: `in`, whose first bytes have been read to tell its
// format, delivering them all the same before the rest.
class ShareInput final : public InputStream {
 public:
  explicit ShareInput(InputStream& in);
  InputFormat format() const { return format_; }
  bool close() override { return in_.close(); }

 protected:
  bool refill() override;

 private:
  InputStream& in_;
  std::uint8_t first_[kFormatPeekSize] = {};
  std::size_t first_size_ = 0;
  bool first_given_ = false;
  InputFormat format_ = InputFormat::dump;
};

struct ShareOutcome {
  InputFormat format = InputFormat::dump;
  // Records read: of a dump, its packets found and lost, as trovik's
  // summary counts them; of a capture file, its records (none lost).
  PacketCounts counts;
  // A capture file ended in damage: its records up to there were read.
  bool damaged = false;
  bool read_failed = false;
};

// Runs `in` to `consumer`: a dump as convert() does, writing its capture to
// `capture` with trovik's messages, a pcap or pcapng file through its reader,
// saying on `messages` only where it is damaged or could not be read, and
// writing nothing to `capture`. Closes `in` and `capture`. The paths are
// for the messages only. Returns the exit status: kExitFailure where a
// read or, for a dump, a write failed.
int run_share(ShareInput& in, OutputStream& capture, const char* in_path, const char* out_path,
              MessageSink& messages, RecordConsumer& consumer, ShareOutcome& outcome);

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/share_run.hpp"

#include <cinttypes>

#include "captures/pcap_file.hpp"
#include "captures/pcapng_file.hpp"
#include "common/coding.hpp"
#include "common/packet_buffer.hpp"

namespace trovik {

namespace {

constexpr std::size_t kPcapngMagicOffset = 8;

InputFormat format_of_start(const std::uint8_t* first, std::size_t n) {
  switch (format_of(first, n)) {
    case CaptureFormat::pcap:
      return InputFormat::pcap;
    case CaptureFormat::pcapng: {
      if (n < kFormatPeekSize) return InputFormat::pcapng;
      const std::uint8_t* magic = first + kPcapngMagicOffset;
      const bool magic_found = decode_fixed32_le(magic) == kPcapngByteOrderMagic ||
                               decode_fixed32_be(magic) == kPcapngByteOrderMagic;
      return magic_found ? InputFormat::pcapng : InputFormat::dump;
    }
    case CaptureFormat::neither:
      break;
  }
  return InputFormat::dump;
}

template <class Reader>
void read_records(Reader& reader, ShareInput& in, const char* in_path, MessageSink& messages,
                  RecordConsumer& consumer, ShareOutcome& outcome) {
  const CaptureOpen opened = reader.open(in);
  CaptureRead last = CaptureRead::damaged;
  if (opened == CaptureOpen::read_error) last = CaptureRead::read_error;
  // Value-initialised, as the conversion's: bytes no read has reached are zeros.
  PacketBuffer buffer{};
  CaptureRecord record;
  std::int64_t records = 0;
  if (opened == CaptureOpen::opened) {
    while ((last = reader.next(record, buffer)) == CaptureRead::record) {
      consumer.record(++records, record, buffer.data());
    }
  }
  outcome.counts.found = records;
  if (last == CaptureRead::read_error) {
    outcome.read_failed = true;
    messages.print("Error while reading '%s'\n", in_path);
  } else if (last == CaptureRead::damaged) {
    outcome.damaged = true;
    consumer.damaged(records);
    messages.print("'%s' is damaged after %" PRId64
                   " records; what was read up to there is in the report and the copy\n",
                   in_path, records);
  }
}

}  // namespace

ShareInput::ShareInput(InputStream& in) : in_(in) {
  first_size_ = in_.read(first_, kFormatPeekSize);
  format_ = format_of_start(first_, first_size_);
}

bool ShareInput::refill() {
  if (!first_given_) {
    first_given_ = true;
    if (first_size_ > 0) return deliver(first_, static_cast<std::ptrdiff_t>(first_size_));
  }
  // The inner stream's chunk is lent on whole, and consumed there at once:
  // it stays in place until the inner stream is asked for the next.
  if (!in_.fill()) return deliver(nullptr, in_.error() ? -1 : 0);
  const std::uint8_t* chunk = in_.held_bytes();
  const std::size_t size = in_.held();
  in_.consume(size);
  return deliver(chunk, static_cast<std::ptrdiff_t>(size));
}

int run_share(ShareInput& in, OutputStream& capture, const char* in_path, const char* out_path,
              MessageSink& messages, RecordConsumer& consumer, ShareOutcome& outcome) {
  outcome = ShareOutcome{};
  outcome.format = in.format();
  consumer.input_format(outcome.format);
  if (outcome.format == InputFormat::dump) {
    const int status = convert(in, capture, in_path, out_path, messages, outcome.counts, &consumer);
    outcome.read_failed = in.error();
    return status;
  }
  if (outcome.format == InputFormat::pcap) {
    PcapReader reader(&consumer);
    read_records(reader, in, in_path, messages, consumer, outcome);
  } else {
    PcapngReader reader(&consumer);
    read_records(reader, in, in_path, messages, consumer, outcome);
  }
  in.close();
  capture.close();
  return outcome.read_failed ? kExitFailure : kExitSuccess;
}

}  // namespace trovik

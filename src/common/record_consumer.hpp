// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What reads the records a run writes, in the same pass, beside the writer:
// the report of what a capture shows, and the copy that is safe to send.
#pragma once

#include <cstdint>

#include "common/capture_record.hpp"
#include "common/capture_structure.hpp"

namespace trovik {

// Told of the file's structure too, where it is a capture file: each event
// before the records it concerns. A consumer that needs none of it leaves
// the hooks empty.
class RecordConsumer : public CaptureStructure {
 public:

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
  void input_format(InputFormat format) override {
    first_.input_format(format);
    second_.input_format(format);
  }
  void pcap_header(const PcapHeader& header) override {
    first_.pcap_header(header);
    second_.pcap_header(header);
  }
  void pcapng_section(const PcapngSection& section) override {
    first_.pcapng_section(section);
    second_.pcapng_section(section);
  }
  void pcapng_interface(const PcapngInterface& interface) override {
    first_.pcapng_interface(interface);
    second_.pcapng_interface(interface);
  }
  void left_out(LeftOut what) override {
    first_.left_out(what);
    second_.left_out(what);
  }
  void damaged(std::int64_t records) override {
    first_.damaged(records);
    second_.damaged(records);
  }

 private:
  RecordConsumer& first_;
  RecordConsumer& second_;
};

}  // namespace trovik

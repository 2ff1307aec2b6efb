// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Reader of pcap files (libpcap's classic format, as tcpdump and older
// routers save it): a 24-byte file header, then records of a 16-byte header
// and the packet's bytes, all in the byte order of the writing host, with
// microsecond or nanosecond times as the magic says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "captures/capture_file.hpp"
#include "common/capture_structure.hpp"
#include "common/packet_buffer.hpp"
#include "common/stream.hpp"

namespace trovik {

constexpr std::size_t kPcapFileHeaderSize = 24;
constexpr std::size_t kPcapRecordHeaderSize = 16;

// libpcap's largest snapshot length (MAXIMUM_SNAPLEN). No capturing tool
// writes a longer record, so a record header that states one is damage,
// not a record: libpcap calls such a file a bad dump file, and skipping by
// that length would only lose the record grid further.
constexpr std::uint32_t kPcapMaxCapturedLength = 262144;

class PcapReader {
 public:
  // `structure`, where given, is told of the file header once it is read.
  explicit PcapReader(CaptureStructure* structure = nullptr) : structure_(structure) {}

  // Reads the file header from `in`, which the reader then reads on from
  // until it is done with it.
  CaptureOpen open(InputStream& in);

  // Reads the next record into `record` and `buffer`, its time words as the
  // file holds them in time_high (seconds) and time_low (the fraction). A record longer than
  // kPcapMaxCapturedLength is damage. One longer than the file's snapshot
  // length is cut to it, as libpcap does, and one longer than the buffer to
  // the buffer; the rest of either is read and dropped.
  CaptureRead next(CaptureRecord& record, PacketBuffer& buffer);

  const PcapHeader& header() const { return header_; }
  std::uint32_t link_type() const { return link_type_; }
  // As the file header states it; 0 where the writer gave none.
  std::uint32_t snapshot_length() const { return snapshot_length_; }
  bool nanosecond_times() const { return nanosecond_times_; }

 private:
  CaptureRead stop(CaptureRead why) { return state_ = why; }

  CaptureStructure* structure_;
  PcapHeader header_;
  InputStream* in_ = nullptr;
  bool big_endian_ = false;
  bool nanosecond_times_ = false;
  std::uint32_t link_type_ = 0;
  std::uint32_t snapshot_length_ = 0;
  // What records are cut to: the snapshot length where the header gives a
  // usable one, as libpcap takes it.
  std::uint32_t record_limit_ = kPcapMaxCapturedLength;
  CaptureRead state_ = CaptureRead::damaged;
};

}  // namespace trovik

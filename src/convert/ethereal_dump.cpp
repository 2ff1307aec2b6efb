// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "convert/ethereal_dump.hpp"

#include "common/coding.hpp"

namespace trovik {

namespace {

bool write_whole(OutputStream& out, const std::uint8_t* bytes, std::size_t n) {
  return out.write(bytes, n) == n;
}

void put_record_header(std::uint8_t* header, std::uint32_t captured_length,
                       std::uint32_t original_length) {
  encode_fixed32_le(header + 0, 0);                 // ts_sec
  encode_fixed32_le(header + 4, 0);                 // ts_usec
  encode_fixed32_le(header + 8, captured_length);   // incl_len
  encode_fixed32_le(header + 12, original_length);  // orig_len
}

bool write_record_header(OutputStream& out, std::uint32_t captured_length,
                         std::uint32_t original_length) {
  std::uint8_t header[kRecordHeaderSize];
  put_record_header(header, captured_length, original_length);
  return write_whole(out, header, kRecordHeaderSize);
}

}  // namespace

bool write_file_header(OutputStream& out) { return write_whole(out, kFileHeader, kFileHeaderSize); }

RecordWriteResult write_record(OutputStream& out, std::uint32_t record_length,
                               const PacketBuffer& buffer) {
  return write_cut_record(out, record_length, record_length, buffer.data());
}

RecordWriteResult write_cut_record(OutputStream& out, std::uint32_t captured_length,
                                   std::uint32_t original_length, const std::uint8_t* data) {
  if (captured_length > kPacketBufferSize || captured_length > original_length) {
    return RecordWriteResult::record_header_short;
  }
  if (!write_record_header(out, captured_length, original_length)) {
    return RecordWriteResult::record_header_short;
  }
  if (!write_whole(out, data, captured_length)) return RecordWriteResult::data_short;
  return RecordWriteResult::written;
}

RecordWriteResult write_cut_record_in_parts(OutputStream& out, std::uint32_t captured_length,
                                            std::uint32_t original_length, std::uint8_t* start,
                                            std::uint32_t head_length, const std::uint8_t* rest) {
  if (captured_length > kPacketBufferSize || captured_length > original_length ||
      head_length > captured_length) {
    return RecordWriteResult::record_header_short;
  }
  put_record_header(start, captured_length, original_length);
  const std::size_t accepted = out.write(start, kRecordHeaderSize + head_length);
  if (accepted < kRecordHeaderSize) return RecordWriteResult::record_header_short;
  if (accepted < kRecordHeaderSize + head_length) return RecordWriteResult::data_short;
  // An empty rest is not handed on: a stream that lends no room may not
  // copy even nothing to where it has none.
  const std::uint32_t rest_length = captured_length - head_length;
  if (rest_length > 0 && !write_whole(out, rest, rest_length)) return RecordWriteResult::data_short;
  return RecordWriteResult::written;
}

bool write_invalidation_record(OutputStream& out) {
  const std::uint8_t header[kRecordHeaderSize] = {};
  return write_whole(out, header, kRecordHeaderSize);
}

}  // namespace trovik

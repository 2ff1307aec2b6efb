// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "captures/capture_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "captures/file_fields.hpp"
#include "captures/pcap_file.hpp"
#include "captures/pcapng_file.hpp"
#include "common/memory_stream.hpp"

namespace trovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kEthernet = 1;
constexpr std::uint32_t kLinuxCooked = 113;
constexpr std::uint32_t kSectionHeader = 0x0a0d0d0a;
constexpr std::uint32_t kInterfaceDescription = 1;
constexpr std::uint32_t kObsoletePacket = 2;
constexpr std::uint32_t kSimplePacket = 3;
constexpr std::uint32_t kEnhancedPacket = 6;
constexpr std::uint32_t kUnknownBlock = 0x0bad;
// Chunk sizes every reading is tried with: all at once, one byte at a time,
// and one that splits every field.
constexpr std::size_t kChunkSizes[] = {kNever, 1, 3};

using file_fields::Writer;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Packet bytes that show where they came from: `tag` then counting.
Bytes payload(std::size_t n, std::uint8_t tag) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(tag + i);
  return b;
}

Bytes pcap_header(bool big, std::uint32_t magic, std::uint32_t snaplen, std::uint32_t link_type,
                  unsigned major = 2) {
  Writer w{big, {}};
  w.u32(magic).u16(major).u16(4).u32(0).u32(0).u32(snaplen).u32(link_type);
  return w.bytes;
}

Bytes pcap_record(bool big, std::uint32_t seconds, std::uint32_t fraction, const Bytes& data,
                  std::uint32_t original) {
  Writer w{big, {}};
  w.u32(seconds).u32(fraction).u32(static_cast<std::uint32_t>(data.size())).u32(original).raw(data);
  return w.bytes;
}

// A block with its total length before and after the body, padded to
// four bytes; `trailing` other than 0 replaces the length behind it.
Bytes block(bool big, std::uint32_t type, const Bytes& body, std::uint32_t trailing = 0) {
  const auto total = static_cast<std::uint32_t>((body.size() + 3) / 4 * 4 + 12);
  Writer w{big, {}};
  w.u32(type).u32(total).raw(body).pad().u32(trailing != 0 ? trailing : total);
  return w.bytes;
}

Bytes section_header(bool big, unsigned major = 1) {
  Writer w{big, {}};
  w.u32(0x1a2b3c4d).u16(major).u16(0).u32(0xffffffff).u32(0xffffffff);
  return block(big, kSectionHeader, w.bytes);
}

// An interface description; a resolution of -1 gives no if_tsresol option.
Bytes interface_description(bool big, std::uint32_t link_type, std::uint32_t snaplen,
                            int resolution = -1) {
  Writer w{big, {}};
  w.u16(link_type).u16(0).u32(snaplen);
  // An if_name first, for an option the reader passes over.
  w.u16(2).u16(3).raw({'p', 'p', '0'}).pad();
  if (resolution >= 0) w.u16(9).u16(1).u8(static_cast<unsigned>(resolution)).pad();
  w.u16(0).u16(0);
  return block(big, kInterfaceDescription, w.bytes);
}

Bytes enhanced_packet(bool big, std::uint32_t interface, std::uint64_t time, const Bytes& data,
                      std::uint32_t original) {
  Writer w{big, {}};
  w.u32(interface).u32(static_cast<std::uint32_t>(time >> 32));
  w.u32(static_cast<std::uint32_t>(time)).u32(static_cast<std::uint32_t>(data.size()));
  // An opt_comment, passed over with the block.
  w.u32(original).raw(data).pad().u16(1).u16(2).raw({'h', 'i'}).pad().u16(0).u16(0);
  return block(big, kEnhancedPacket, w.bytes);
}

Bytes simple_packet(bool big, const Bytes& data, std::uint32_t original) {
  Writer w{big, {}};
  w.u32(original).raw(data).pad();
  return block(big, kSimplePacket, w.bytes);
}

Bytes obsolete_packet(bool big, unsigned interface, std::uint64_t time, const Bytes& data,
                      std::uint32_t original) {
  Writer w{big, {}};
  w.u16(interface).u16(0).u32(static_cast<std::uint32_t>(time >> 32));
  w.u32(static_cast<std::uint32_t>(time)).u32(static_cast<std::uint32_t>(data.size()));
  w.u32(original).raw(data).pad();
  return block(big, kObsoletePacket, w.bytes);
}

Bytes unknown_block(bool big, std::size_t body_size) {
  return block(big, kUnknownBlock, payload(body_size, 0x40));
}

// One record as a line, to compare whole records at once.
std::string line(std::uint32_t link_type, bool has_time, std::int64_t seconds,
                 std::uint32_t nanoseconds, std::uint32_t captured, std::uint32_t original,
                 std::uint32_t interface, bool cut) {
  std::string s = "link " + std::to_string(link_type) + " ";
  s += has_time ? std::to_string(seconds) + "." + std::to_string(nanoseconds) : "no time";
  s += " " + std::to_string(captured) + "/" + std::to_string(original) + " if " +
       std::to_string(interface) + (cut ? " cut" : "");
  return s;
}

std::string line(const CaptureRecord& r) {
  return line(r.link_type, r.has_time, r.seconds, r.nanoseconds, r.captured, r.original,
              r.interface, r.cut);
}

struct Reading {
  CaptureOpen open = CaptureOpen::damaged;
  std::vector<std::string> records;
  std::vector<Bytes> data;
  CaptureRead last = CaptureRead::record;
};

// Reads a whole file, as far as the reader goes, and once more past its
// last result to see that the result stays.
template <class Reader>
Reading read_all(const Bytes& file, std::size_t chunk = kNever, std::size_t fail_at = kNever) {
  MemoryInputStream in(file, chunk, fail_at);
  Reader reader;
  Reading r;
  r.open = reader.open(in);
  if (r.open != CaptureOpen::opened) return r;
  PacketBuffer buffer{};
  CaptureRecord record;
  // A bound far above any fixture's records, so that a reader that loops
  // fails the test instead of hanging it.
  for (int i = 0; i < 2000; ++i) {
    r.last = reader.next(record, buffer);
    if (r.last != CaptureRead::record) break;
    r.records.push_back(line(record));
    r.data.emplace_back(buffer.begin(), buffer.begin() + record.captured);
  }
  EXPECT_EQ(reader.next(record, buffer), r.last) << "a final result stays";
  return r;
}

TEST(CaptureFormat, IsToldByTheFirstFourBytes) {
  struct Case {
    Bytes first;
    CaptureFormat format;
  } const cases[] = {
      {{0xd4, 0xc3, 0xb2, 0xa1}, CaptureFormat::pcap},
      {{0xa1, 0xb2, 0xc3, 0xd4}, CaptureFormat::pcap},
      {{0x4d, 0x3c, 0xb2, 0xa1}, CaptureFormat::pcap},
      {{0xa1, 0xb2, 0x3c, 0x4d}, CaptureFormat::pcap},
      {{0x0a, 0x0d, 0x0d, 0x0a}, CaptureFormat::pcapng},
      // The modified pcap format of old Linux patches: not one we read.
      {{0x34, 0xcd, 0xb2, 0xa1}, CaptureFormat::neither},
      {{'d', 's', 'l', 0}, CaptureFormat::neither},
      {{0x0a, 0x0d, 0x0d}, CaptureFormat::neither},
      {{}, CaptureFormat::neither},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_of(c.first.data(), c.first.size()), c.format)
        << testing::PrintToString(c.first);
  }
}

TEST(CaptureTime, IsSplitExactlyOrTruncatedToTheNanosecond) {
  constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t units;
    unsigned resolution;
    bool fits;
    std::int64_t seconds;
    std::uint32_t nanoseconds;
  } const cases[] = {
      {1234567, 6, true, 1, 234567000},
      {1234567891, 9, true, 1, 234567891},
      {1500, 3, true, 1, 500000000},
      {5, 0, true, 5, 0},
      // Picoseconds: truncated.
      {1234567890123, 12, true, 1, 234567890},
      // 10^-25 s: every count below a second.
      {kAll, 25, true, 0, 1844},
      {kAll, 127, true, 0, 0},
      // 2^-10 s: 1 s and 1/1024 s, 976,562.5 ns.
      {1025, 0x80 | 10, true, 1, 976562},
      {(std::uint64_t{3} << 40) | (std::uint64_t{1} << 39), 0x80 | 40, true, 3, 500000000},
      {std::uint64_t{3} << 62, 0x80 | 63, true, 1, 500000000},
      {kAll, 0x80 | 64, true, 0, 999999999},
      {kAll, 0x80 | 127, true, 0, 0},
      // Whole seconds near 2^64 do not fit.
      {kAll, 0, false, 0, 0},
      {kAll, 0x80, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    const bool fits =
        split_time(c.units, static_cast<std::uint8_t>(c.resolution), seconds, nanoseconds);
    EXPECT_EQ(fits, c.fits) << c.units << " at " << c.resolution;
    if (!c.fits) continue;
    EXPECT_EQ(seconds, c.seconds) << c.units << " at " << c.resolution;
    EXPECT_EQ(nanoseconds, c.nanoseconds) << c.units << " at " << c.resolution;
  }
}

TEST(PcapReader, ReadsEitherByteOrderWithMicroOrNanoseconds) {
  struct Case {
    bool big;
    std::uint32_t magic;
    std::uint32_t fraction;
    std::uint32_t nanoseconds;
  } const cases[] = {
      {false, kPcapMagicMicroseconds, 250000, 250000000},
      {true, kPcapMagicMicroseconds, 250000, 250000000},
      {false, kPcapMagicNanoseconds, 250000001, 250000001},
      {true, kPcapMagicNanoseconds, 250000001, 250000001},
      // A fraction past a second's worth is carried into the seconds.
      {false, kPcapMagicMicroseconds, 1000001, 1000},
  };
  for (const Case& c : cases) {
    const Bytes file = concat({pcap_header(c.big, c.magic, 65535, kEthernet),
                               pcap_record(c.big, 1700000000, c.fraction, payload(5, 0x10), 60),
                               pcap_record(c.big, 1700000001, 0, payload(0, 0), 0)});
    const std::int64_t carried = c.fraction == 1000001 ? 1 : 0;
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE(testing::Message() << c.big << " " << c.magic << " chunk " << chunk);
      const Reading r = read_all<PcapReader>(file, chunk);
      ASSERT_EQ(r.open, CaptureOpen::opened);
      const std::vector<std::string> expected = {
          line(kEthernet, true, 1700000000 + carried, c.nanoseconds, 5, 60, 0, false),
          line(kEthernet, true, 1700000001, 0, 0, 0, 0, false)};
      EXPECT_EQ(r.records, expected);
      ASSERT_EQ(r.data.size(), 2U);
      EXPECT_EQ(r.data[0], payload(5, 0x10));
      EXPECT_EQ(r.last, CaptureRead::end);
    }
  }
}

TEST(PcapReader, KeepsTheHeadersLinkTypeAndSnapshotLength) {
  MemoryInputStream in(pcap_header(true, kPcapMagicNanoseconds, 1514, 0x04000000 | kLinuxCooked));
  PcapReader reader;
  ASSERT_EQ(reader.open(in), CaptureOpen::opened);
  EXPECT_EQ(reader.link_type(), kLinuxCooked) << "the frame check sequence bits are not the type";
  EXPECT_EQ(reader.snapshot_length(), 1514U);
  EXPECT_TRUE(reader.nanosecond_times());
}

TEST(PcapReader, CutsRecordsToTheSnapshotLengthAndTheBuffer) {
  struct Case {
    const char* name;
    std::uint32_t snaplen;
    std::size_t length;
    std::uint32_t captured;
  } const cases[] = {
      {"within both", 0, 1500, 1500},
      {"past the snapshot length", 64, 100, 64},
      {"past the buffer, no snapshot length", 0, 40000, kPacketBufferSize},
      {"past the buffer and within the snapshot length", 262144, 262144, kPacketBufferSize},
  };
  for (const Case& c : cases) {
    const Bytes file = concat({pcap_header(false, kPcapMagicMicroseconds, c.snaplen, kEthernet),
                               pcap_record(false, 1, 2, payload(c.length, 0x20), 70000),
                               pcap_record(false, 3, 4, payload(3, 0x90), 3)});
    const Reading r = read_all<PcapReader>(file, 7);
    SCOPED_TRACE(c.name);
    const bool cut = c.captured < c.length;
    const std::vector<std::string> expected = {
        line(kEthernet, true, 1, 2000, c.captured, 70000, 0, cut),
        line(kEthernet, true, 3, 4000, 3, 3, 0, false)};
    EXPECT_EQ(r.records, expected);
    ASSERT_EQ(r.data.size(), 2U);
    EXPECT_EQ(r.data[0], payload(c.captured, 0x20));
    EXPECT_EQ(r.data[1], payload(3, 0x90)) << "the record after a cut one is read whole";
    EXPECT_EQ(r.last, CaptureRead::end);
  }
}

TEST(PcapReader, TakesAnImpossibleLengthAsDamage) {
  Bytes file = concat({pcap_header(false, kPcapMagicMicroseconds, 0, kEthernet),
                       pcap_record(false, 1, 0, payload(4, 0), 4)});
  Writer w{false, file};
  w.u32(2).u32(0).u32(kPcapMaxCapturedLength + 1).u32(kPcapMaxCapturedLength + 1);
  w.raw(payload(64, 0));
  const Reading r = read_all<PcapReader>(w.bytes);
  EXPECT_EQ(r.records.size(), 1U);
  EXPECT_EQ(r.last, CaptureRead::damaged);
}

TEST(PcapReader, OpensOnlyPcap) {
  struct Case {
    const char* name;
    Bytes file;
    CaptureOpen open;
  } const cases[] = {
      {"empty", {}, CaptureOpen::other_format},
      {"pcapng", section_header(false), CaptureOpen::other_format},
      {"a dump", Bytes(128, 0), CaptureOpen::other_format},
      {"version 1", pcap_header(false, kPcapMagicMicroseconds, 0, kEthernet, 1),
       CaptureOpen::damaged},
      {"header only", pcap_header(true, kPcapMagicMicroseconds, 0, kEthernet), CaptureOpen::opened},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all<PcapReader>(c.file).open, c.open) << c.name;
  }
}

// Every file that is the start of a well-formed one, cut at each byte:
// `ends` are the offsets where a record or block ends, `record_ends` those
// of the records. Before the header is whole, the file is not opened; after
// it, the records wholly there are delivered, and the file is whole exactly
// where it ends at a boundary.
template <class Reader>
void check_every_truncation(const Bytes& file, std::size_t header_end,
                            const std::vector<std::size_t>& ends,
                            const std::vector<std::size_t>& record_ends) {
  ASSERT_EQ(ends.back(), file.size());
  for (std::size_t size = 0; size <= file.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "cut at " << size);
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    const Reading r = read_all<Reader>(cut, 1);
    if (size < kFormatMagicSize) {
      EXPECT_EQ(r.open, CaptureOpen::other_format);
      continue;
    }
    if (size < header_end) {
      EXPECT_EQ(r.open, CaptureOpen::damaged);
      continue;
    }
    ASSERT_EQ(r.open, CaptureOpen::opened);
    const auto whole = std::count_if(record_ends.begin(), record_ends.end(),
                                     [size](std::size_t end) { return end <= size; });
    EXPECT_EQ(r.records.size(), static_cast<std::size_t>(whole));
    const bool at_boundary =
        size == header_end || std::find(ends.begin(), ends.end(), size) != ends.end();
    EXPECT_EQ(r.last, at_boundary ? CaptureRead::end : CaptureRead::damaged);
  }
}

TEST(PcapReader, DeliversWhatCameBeforeACutAtEveryByte) {
  const Bytes header = pcap_header(true, kPcapMagicNanoseconds, 0, kEthernet);
  const Bytes first = pcap_record(true, 1, 2, payload(6, 1), 6);
  const Bytes second = pcap_record(true, 3, 4, payload(3, 2), 9);
  const std::size_t a = header.size() + first.size();
  const std::size_t b = a + second.size();
  check_every_truncation<PcapReader>(concat({header, first, second}), header.size(), {a, b},
                                     {a, b});
}

TEST(PcapReader, ReportsAReadErrorAfterTheRecordsBeforeIt) {
  const Bytes header = pcap_header(false, kPcapMagicMicroseconds, 0, kEthernet);
  const Bytes first = pcap_record(false, 1, 2, payload(6, 1), 6);
  const Bytes file = concat({header, first, pcap_record(false, 3, 4, payload(30, 2), 30)});
  for (const std::size_t fail_at : {header.size() + first.size(), file.size() - 1}) {
    const Reading r = read_all<PcapReader>(file, 5, fail_at);
    EXPECT_EQ(r.records.size(), 1U);
    EXPECT_EQ(r.last, CaptureRead::read_error);
  }
  EXPECT_EQ(read_all<PcapReader>(file, 5, 10).open, CaptureOpen::read_error);
}

TEST(PcapngReader, ReadsEveryPacketBlockInSectionsOfEitherByteOrder) {
  for (const bool big : {false, true}) {
    const bool other = !big;
    const Bytes file = concat({
        section_header(big),
        interface_description(big, kEthernet, 0),
        unknown_block(big, 10),
        interface_description(big, kLinuxCooked, 1500, 9),
        enhanced_packet(big, 0, 1700000000123456, payload(5, 0x10), 60),
        simple_packet(big, payload(7, 0x20), 7),
        obsolete_packet(big, 1, 1700000000123456789, payload(4, 0x30), 4),
        // A second section: its own byte order and its own interfaces.
        section_header(other),
        interface_description(other, kLinuxCooked, 0, 0x80 | 10),
        enhanced_packet(other, 0, (std::uint64_t{5} << 10) | 512, payload(2, 0x40), 2),
    });
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE(testing::Message() << "big " << big << " chunk " << chunk);
      const Reading r = read_all<PcapngReader>(file, chunk);
      ASSERT_EQ(r.open, CaptureOpen::opened);
      const std::vector<std::string> expected = {
          line(kEthernet, true, 1700000000, 123456000, 5, 60, 0, false),
          line(kEthernet, false, 0, 0, 7, 7, 0, false),
          line(kLinuxCooked, true, 1700000000, 123456789, 4, 4, 1, false),
          line(kLinuxCooked, true, 5, 500000000, 2, 2, 0, false)};
      EXPECT_EQ(r.records, expected);
      const std::vector<Bytes> data = {payload(5, 0x10), payload(7, 0x20), payload(4, 0x30),
                                       payload(2, 0x40)};
      EXPECT_EQ(r.data, data);
      EXPECT_EQ(r.last, CaptureRead::end);
    }
  }
}

TEST(PcapngReader, CutsPacketsToTheSnapshotLengthAndTheBuffer) {
  struct Case {
    const char* name;
    std::uint32_t snaplen;
    bool simple;
    std::size_t length;
    std::uint32_t original;
    std::uint32_t captured;
    bool cut;
  } const cases[] = {
      {"within both", 0, false, 1500, 70000, 1500, false},
      {"past the snapshot length", 64, false, 100, 70000, 64, true},
      {"past the buffer", 0, false, 40000, 70000, kPacketBufferSize, true},
      // A simple packet holds as much as the snapshot length allows: no cut.
      {"simple, within the snapshot length", 64, true, 64, 70000, 64, false},
      {"simple, past the buffer", 0, true, 40000, 40000, kPacketBufferSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = payload(c.length, 0x20);
    const Bytes packet = c.simple ? simple_packet(false, data, c.original)
                                  : enhanced_packet(false, 0, 7000000, data, c.original);
    const Bytes file = concat(
        {section_header(false), interface_description(false, kEthernet, c.snaplen), packet,
         unknown_block(false, 50000), enhanced_packet(false, 0, 1000000, payload(3, 0x90), 3)});
    const Reading r = read_all<PcapngReader>(file, 4096);
    ASSERT_EQ(r.records.size(), 2U);
    EXPECT_EQ(r.records[0], line(kEthernet, !c.simple, 7, 0, c.captured, c.original, 0, c.cut));
    EXPECT_EQ(r.data[0], payload(c.captured, 0x20));
    EXPECT_EQ(r.data[1], payload(3, 0x90)) << "the packet after a cut one is read whole";
    EXPECT_EQ(r.last, CaptureRead::end);
  }
}

// A file whose first packet is good, then a block as given.
Bytes good_start_then(const Bytes& rest) {
  return concat({section_header(false), interface_description(false, kEthernet, 0),
                 enhanced_packet(false, 0, 1, payload(4, 0), 4), rest});
}

Bytes with_length(std::uint32_t type, std::uint32_t leading, std::size_t body,
                  std::uint32_t trailing) {
  Writer w{false, {}};
  w.u32(type).u32(leading).raw(Bytes(body, 0)).u32(trailing);
  return w.bytes;
}

TEST(PcapngReader, TakesMalformedBlocksAsDamageAfterWhatCameBefore) {
  Bytes tsresol_of_two_bytes;
  {
    Writer w{false, {}};
    w.u16(kEthernet).u16(0).u32(0).u16(9).u16(2).u16(6).u16(0).u16(0).u16(0);
    tsresol_of_two_bytes = block(false, kInterfaceDescription, w.bytes);
  }
  Bytes past_its_block;
  {
    Writer w{false, {}};
    w.u32(0).u32(0).u32(0).u32(9).u32(9).raw(payload(4, 0));
    past_its_block = block(false, kEnhancedPacket, w.bytes);
  }
  Bytes too_many_interfaces;
  for (std::size_t i = 0; i < kPcapngMaxInterfaces; ++i) {
    too_many_interfaces = concat({too_many_interfaces, interface_description(false, kEthernet, 0)});
  }
  struct Case {
    const char* name;
    Bytes rest;
  } const cases[] = {
      {"lengths that disagree", block(false, kUnknownBlock, Bytes(8, 0), 24)},
      {"a length below the smallest block", with_length(kUnknownBlock, 8, 0, 8)},
      {"a length not a multiple of four", with_length(kUnknownBlock, 18, 2, 18)},
      {"an interface never described", enhanced_packet(false, 1, 1, payload(4, 0), 4)},
      {"a packet past its block", past_its_block},
      {"a block too short for its fields", block(false, kEnhancedPacket, Bytes(8, 0))},
      {"an if_tsresol of two bytes", tsresol_of_two_bytes},
      {"a simple packet in a section without interfaces",
       concat({section_header(false), simple_packet(false, payload(4, 0), 4)})},
      {"an interface of another section",
       concat({section_header(true), enhanced_packet(true, 0, 1, payload(4, 0), 4)})},
      {"a section of major version 2", section_header(false, 2)},
      {"a byte-order magic of neither order", with_length(kSectionHeader, 28, 16, 28)},
      {"more interfaces than a section may have", too_many_interfaces},
      {"a block longer than the file", with_length(kUnknownBlock, 0xfffffff0, 100, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading r = read_all<PcapngReader>(good_start_then(c.rest), 3);
    ASSERT_EQ(r.open, CaptureOpen::opened);
    EXPECT_EQ(r.records.size(), 1U);
    EXPECT_EQ(r.last, CaptureRead::damaged);
  }
  const Reading full = read_all<PcapngReader>(
      concat({section_header(false), too_many_interfaces,
              enhanced_packet(false, kPcapngMaxInterfaces - 1, 1, payload(4, 0), 4)}));
  EXPECT_EQ(full.records.size(), 1U) << "a section may have " << kPcapngMaxInterfaces;
  EXPECT_EQ(full.last, CaptureRead::end);
}

TEST(PcapngReader, OpensOnlyPcapng) {
  Bytes crlf_text(32, 'x');
  crlf_text[0] = 0x0a;
  crlf_text[1] = 0x0d;
  crlf_text[2] = 0x0d;
  crlf_text[3] = 0x0a;
  struct Case {
    const char* name;
    Bytes file;
    CaptureOpen open;
  } const cases[] = {
      {"empty", {}, CaptureOpen::other_format},
      {"pcap", pcap_header(false, kPcapMagicMicroseconds, 0, kEthernet), CaptureOpen::other_format},
      {"text that starts like pcapng", crlf_text, CaptureOpen::other_format},
      {"major version 2", section_header(true, 2), CaptureOpen::damaged},
      {"a section header only", section_header(true), CaptureOpen::opened},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all<PcapngReader>(c.file).open, c.open) << c.name;
  }
}

TEST(PcapngReader, DeliversWhatCameBeforeACutAtEveryByte) {
  const std::vector<Bytes> blocks = {section_header(true),
                                     interface_description(true, kEthernet, 0, 9),
                                     enhanced_packet(true, 0, 1, payload(5, 1), 5),
                                     unknown_block(true, 3), simple_packet(true, payload(2, 2), 2)};
  const bool is_record[] = {false, false, true, false, true};
  std::vector<std::size_t> ends;
  std::vector<std::size_t> record_ends;
  Bytes file;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    file = concat({file, blocks[i]});
    ends.push_back(file.size());
    if (is_record[i]) record_ends.push_back(file.size());
  }
  check_every_truncation<PcapngReader>(file, blocks[0].size(), ends, record_ends);
}

TEST(PcapngReader, ReportsAReadErrorAfterThePacketsBeforeIt) {
  const Bytes start = concat({section_header(false), interface_description(false, kEthernet, 0),
                              enhanced_packet(false, 0, 1, payload(4, 0), 4)});
  const Bytes file = concat({start, enhanced_packet(false, 0, 1, payload(40, 0), 40)});
  for (const std::size_t fail_at : {start.size(), start.size() + 9, file.size() - 1}) {
    const Reading r = read_all<PcapngReader>(file, 5, fail_at);
    EXPECT_EQ(r.records.size(), 1U);
    EXPECT_EQ(r.last, CaptureRead::read_error);
  }
  EXPECT_EQ(read_all<PcapngReader>(file, 5, 10).open, CaptureOpen::read_error);
}

#ifdef TROVIK_EDITCAP
// A pcap file of ours, made pcapng by Wireshark's editcap: both readers
// must see the same packets.
TEST(PcapngReader, ReadsWhatEditcapWrites) {
  for (const std::uint32_t magic : {kPcapMagicMicroseconds, kPcapMagicNanoseconds}) {
    const Bytes pcap = concat({pcap_header(false, magic, 0, kEthernet),
                               pcap_record(false, 1700000000, 123456, payload(60, 1), 60),
                               pcap_record(false, 1700000001, 999999, payload(1514, 2), 1514),
                               pcap_record(false, 1700000002, 0, payload(20, 3), 100)});
    const std::string in = testing::TempDir() + "trovik_capture_file_test.pcap";
    const std::string out = testing::TempDir() + "trovik_capture_file_test.pcapng";
    {
      std::ofstream f(in, std::ios::binary);
      f.write(reinterpret_cast<const char*>(pcap.data()),
              static_cast<std::streamsize>(pcap.size()));
    }
    std::string command = TROVIK_EDITCAP;
    command.append(" -F pcapng '").append(in).append("' '").append(out).append("'");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(out, std::ios::binary);
    const Bytes pcapng((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(format_of(pcapng.data(), pcapng.size()), CaptureFormat::pcapng);
    const Reading want = read_all<PcapReader>(pcap);
    const Reading got = read_all<PcapngReader>(pcapng, 1);
    EXPECT_EQ(got.records, want.records);
    EXPECT_EQ(got.data, want.data);
    EXPECT_EQ(got.last, CaptureRead::end);
    std::remove(in.c_str());
    std::remove(out.c_str());
  }
}
#endif

}  // namespace
}  // namespace trovik

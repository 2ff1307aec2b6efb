// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The run trovik-share makes of a pcap or pcapng file: the structure its
// reader tells, in order, and the copy framed in the input's own format.

#include "share/share_run.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "captures/file_fields.hpp"
#include "captures/pcap_file.hpp"
#include "captures/pcapng_file.hpp"
#include "common/memory_stream.hpp"
#include "share/share_copy.hpp"

namespace trovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

using file_fields::Writer;

// A block of `type` around `body`, in the body's byte order.
Bytes block(bool big, std::uint32_t type, const Bytes& body) {
  Writer w{big, {}};
  const auto length = static_cast<std::uint32_t>(body.size() + 12);
  w.u32(type).u32(length);
  w.bytes.insert(w.bytes.end(), body.begin(), body.end());
  w.u32(length);
  return w.bytes;
}

// An Ethernet frame that is a PPPoE discovery packet: nothing of it hidden
// but its stations' addresses.
Bytes frame() {
  Bytes f = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
             0x88, 0x63, 0x11, 0x09, 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00, 0x00};
  return f;
}

// A section of byte order `big`: its header with shb_os and a comment, an
// interface with if_name, if_tsresol 9 (nanoseconds) and if_tsoffset 100,
// a name resolution block, a packet of time 5.000000007 s with epb_flags
// and a comment, and a packet of an unknown link type on a second one.
Bytes section(bool big) {
  Writer shb{big, {}};
  shb.u32(0x1a2b3c4d).u16(1).u16(0).u32(0xffffffff).u32(0xffffffff);
  shb.option(3, "My Laptop OS").option(1, "a comment").u16(0).u16(0);
  Writer idb{big, {}};
  idb.u16(1).u16(0).u32(262144).option(2, "eth0-guid").u16(9).u16(1).u8(9).u8(0).u8(0).u8(0);
  idb.u16(14).u16(8);
  Writer offset{big, {}};
  offset.u32(0).u32(100);
  if (!big) offset = Writer{big, {}}.u32(100).u32(0);
  idb.bytes.insert(idb.bytes.end(), offset.bytes.begin(), offset.bytes.end());
  idb.u16(0).u16(0);
  Writer other{big, {}};
  other.u16(147).u16(0).u32(0);
  Writer nrb{big, {}};
  nrb.u16(1).u16(8).u8(192).u8(0).u8(2).u8(1).text("h").u16(0).u16(0);
  const Bytes f = frame();
  Writer epb{big, {}};
  epb.u32(0).u32(1).u32(705032711).u32(static_cast<std::uint32_t>(f.size())).u32(60);
  epb.bytes.insert(epb.bytes.end(), f.begin(), f.end());
  epb.option(1, "packet note").u16(2).u16(4).u32(2).u16(0).u16(0);
  Writer unknown{big, {}};
  unknown.u32(1).u32(0).u32(9).u32(4).u32(4).u32(0xdeadbeef);
  Bytes all = block(big, 0x0a0d0d0a, shb.bytes);
  for (const Bytes& b :
       {block(big, 1, idb.bytes), block(big, 1, other.bytes), block(big, 4, nrb.bytes),
        block(big, 6, epb.bytes), block(big, 6, unknown.bytes)}) {
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// What a consumer is told, in order, as text.
class Told final : public RecordConsumer {
 public:
  std::string events;
  std::vector<CaptureRecord> records;

  void record(std::int64_t number, const CaptureRecord& record,
              const std::uint8_t* /*bytes*/) override {
    events += "record " + std::to_string(number) + ";";
    records.push_back(record);
  }
  void invalidated(std::int64_t /*number*/) override { events += "invalidated;"; }
  void input_format(InputFormat format) override {
    events += "format " + std::to_string(static_cast<int>(format)) + ";";
  }
  void pcap_header(const PcapHeader& h) override {
    events += "pcap " + std::to_string(h.snapshot_length) + ";";
  }
  void pcapng_section(const PcapngSection& s) override {
    events += std::string("section ") + (s.big_endian ? "big" : "little") + ";";
  }
  void pcapng_interface(const PcapngInterface& i) override {
    events += "interface " + std::to_string(i.index) + " " + std::to_string(i.link_type) + " " +
              std::to_string(i.resolution) + " " + std::to_string(i.offset) + ";";
  }
  void left_out(LeftOut what) override {
    events += "left " + std::to_string(static_cast<int>(what)) + ";";
  }
  void damaged(std::int64_t before) override {
    events += "damaged " + std::to_string(before) + ";";
  }
};

struct Ran {
  int status;
  ShareOutcome outcome;
  std::string messages;
};

Ran run(const Bytes& file, RecordConsumer& consumer, std::size_t chunk = kNever) {
  MemoryInputStream in(file, chunk);
  ShareInput input(in);
  DiscardingOutputStream capture;
  MessageText messages;
  Ran r;
  r.status = run_share(input, capture, "in", "out", messages, consumer, r.outcome);
  r.messages = messages.text();
  return r;
}

TEST(ShareRun, TellsAPcapngFilesStructureBeforeItsRecords) {
  for (const bool big : {false, true}) {
    for (const std::size_t chunk : {kNever, std::size_t{1}}) {
      Told told;
      const Ran r = run(section(big), told, chunk);
      EXPECT_EQ(r.status, kExitSuccess);
      EXPECT_EQ(r.outcome.format, InputFormat::pcapng);
      EXPECT_EQ(told.events,
                std::string("format 2;left 2;left 0;section ") + (big ? "big" : "little") +
                    ";left 3;interface 0 1 9 100;interface 1 147 0 0;left 7;left 0;record "
                    "1;record 2;");
      ASSERT_EQ(told.records.size(), 2U);
      const CaptureRecord& first = told.records[0];
      EXPECT_EQ(first.time_high, 1U);
      EXPECT_EQ(first.time_low, 705032711U);
      // (2^32 + 705032711) ns = 5.000000007 s, moved by if_tsoffset.
      EXPECT_TRUE(first.has_time);
      EXPECT_EQ(first.seconds, 105);
      EXPECT_EQ(first.nanoseconds, 7U);
      EXPECT_TRUE(first.has_flags);
      EXPECT_EQ(first.flags, 2U);
      EXPECT_EQ(told.records[1].link_type, 147U);
    }
  }
}

TEST(ShareRun, SaysWhereAFileIsDamagedAndKeepsWhatCameBefore) {
  const Bytes whole = section(false);
  struct Case {
    const char* what;
    std::size_t cut;
    std::int64_t records;
  };
  // The second packet's block is the last 40 bytes.
  const Case cases[] = {{"inside the section header", 20, 0},
                        {"inside the last packet", whole.size() - 3, 1}};
  for (const Case& c : cases) {
    Told told;
    const Ran r =
        run(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.cut)), told);
    EXPECT_EQ(r.status, kExitSuccess) << c.what;
    EXPECT_TRUE(r.outcome.damaged) << c.what;
    EXPECT_EQ(r.outcome.counts.found, c.records) << c.what;
    EXPECT_NE(told.events.find("damaged " + std::to_string(c.records) + ";"), std::string::npos)
        << c.what;
    EXPECT_NE(r.messages.find("'in' is damaged after " + std::to_string(c.records) + " records"),
              std::string::npos)
        << c.what;
  }
}

// Cut at every byte, a file is read up to its cut: whole where the cut
// falls between blocks, damaged, and said so, everywhere else; never more
// records than before the cut, and the copy a whole file of what was read.
TEST(ShareRun, ReadsAFileCutAtEveryByteUpToItsCut) {
  Writer pcap{false, {}};
  pcap.u32(0xa1b2c3d4).u16(2).u16(4).u32(0).u32(0).u32(65535).u32(1);
  pcap.u32(1).u32(2).u32(4).u32(4).u32(0x01020304);
  for (const Bytes& whole : {section(false), section(true), pcap.bytes}) {
    std::int64_t records_before = 0;
    for (std::size_t cut = kFormatMagicSize; cut < whole.size(); ++cut) {
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      MemoryOutputStream out;
      ShareCopy copy(out, false, false,
                     whole == pcap.bytes ? InputFormat::pcap : InputFormat::pcapng);
      const Ran r = run(part, copy);
      EXPECT_EQ(r.status, kExitSuccess) << cut;
      EXPECT_EQ(r.outcome.damaged, !r.messages.empty()) << cut;
      EXPECT_GE(r.outcome.counts.found, records_before) << cut;
      records_before = r.outcome.counts.found;
      EXPECT_FALSE(copy.failed()) << cut;
    }
  }
}

// The copy of a pcapng section, read back: the section in its byte order,
// the interfaces with only what a reader needs, the packet with its time
// words and flags, the unknown link's packet with its lengths only, and
// nothing of the names, comments and host names.
TEST(ShareRun, CopiesAPcapngFileInItsOwnFraming) {
  for (const bool big : {false, true}) {
    MemoryOutputStream out;
    {
      ShareCopy copy(out, false, false, InputFormat::pcapng);
      const Ran r = run(section(big), copy);
      ASSERT_EQ(r.status, kExitSuccess);
      ASSERT_FALSE(copy.failed());
    }
    const Bytes& bytes = out.bytes();
    const std::string text(bytes.begin(), bytes.end());
    for (const char* gone : {"My Laptop", "a comment", "eth0-guid", "packet note"}) {
      EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    }
    MemoryInputStream in(bytes);
    Told told;
    PcapngReader reader(&told);
    ASSERT_EQ(reader.open(in), CaptureOpen::opened);
    PacketBuffer buffer{};
    CaptureRecord record;
    ASSERT_EQ(reader.next(record, buffer), CaptureRead::record);
    EXPECT_EQ(reader.big_endian(), big);
    EXPECT_EQ(record.time_high, 1U);
    EXPECT_EQ(record.time_low, 705032711U);
    EXPECT_EQ(record.seconds, 105);
    EXPECT_TRUE(record.has_flags);
    EXPECT_EQ(record.flags, 2U);
    EXPECT_EQ(record.captured, frame().size());
    EXPECT_EQ(record.original, 60U);
    // The broadcast stays, the station's address keeps its maker's part.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 9, frame().begin()));
    ASSERT_EQ(reader.next(record, buffer), CaptureRead::record);
    EXPECT_EQ(record.link_type, 147U);
    EXPECT_EQ(record.captured, 0U);
    EXPECT_EQ(record.original, 4U);
    EXPECT_EQ(reader.next(record, buffer), CaptureRead::end);
    EXPECT_EQ(told.events, std::string("section ") + (big ? "big" : "little") +
                               ";interface 0 1 9 100;interface 1 147 0 0;");
  }
}

// A pcap file's copy: its header as it was, each record's own time words.
TEST(ShareRun, CopiesAPcapFileWithItsHeaderAndTimes) {
  struct Case {
    bool big;
    std::uint32_t magic;
  };
  for (const Case c : {Case{false, 0xa1b2c3d4}, Case{true, 0xa1b2c3d4}, Case{false, 0xa1b23c4d},
                       Case{true, 0xa1b23c4d}}) {
    Writer w{c.big, {}};
    w.u32(c.magic).u16(2).u16(4).u32(0).u32(0).u32(65535).u32(1);
    const Bytes f = frame();
    w.u32(1765000000).u32(999999).u32(static_cast<std::uint32_t>(f.size())).u32(64);
    w.bytes.insert(w.bytes.end(), f.begin(), f.end());
    MemoryOutputStream out;
    ShareCopy copy(out, false, false, InputFormat::pcap);
    const Ran r = run(w.bytes, copy);
    ASSERT_EQ(r.status, kExitSuccess);
    ASSERT_EQ(out.bytes().size(), w.bytes.size());
    // All but the station's replaced address is as the input has it.
    EXPECT_TRUE(std::equal(out.bytes().begin(), out.bytes().begin() + 40 + 9, w.bytes.begin()));
  }
}

// A dump runs through the conversion, its copy as ShareCopy always wrote it.
TEST(ShareRun, RunsADumpAsTheConversionDoes) {
  Bytes dump(128, 0);
  Told told;
  const Ran r = run(dump, told);
  EXPECT_EQ(r.outcome.format, InputFormat::dump);
  EXPECT_EQ(r.messages,
            "0 DSL packets found and translated. 0 lost due to garbage in input file\nDone\n");
  EXPECT_EQ(told.events, "format 0;");
}

}  // namespace
}  // namespace trovik

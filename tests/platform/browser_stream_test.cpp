// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The browser backing, with the host calls that the page's worker makes
// played by the test: slices of the dump in, chunks of the capture file out.
#include "platform/browser_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/memory_stream.hpp"
#include "convert/conversion.hpp"
#include "dump_builder.hpp"

namespace {

using dump_builder::Bytes;

// What the worker holds and does, for one run.
struct Host {
  Bytes dump;
  std::size_t read_at = 0;
  std::size_t unreadable_from = trovik::kNever;  // a read reaching here fails
  std::size_t chunks_taken = trovik::kNever;     // chunks accepted before a refusal
  std::vector<Bytes> chunks;
  int refused_writes = 0;
  bool keeps_file = true;  // what the close answers
  int closes = 0;
  std::string messages;
  // The file the run writes into; a host call for the other is a fault.
  trovik::BrowserFile file = trovik::BrowserFile::capture;
  int calls_for_the_other_file = 0;
};
Host host;

bool take_chunk(const std::uint8_t* src, std::uint32_t n) {
  if (host.chunks.size() >= host.chunks_taken) {
    ++host.refused_writes;
    return false;
  }
  host.chunks.emplace_back(src, src + n);
  return true;
}

bool end_file() {
  ++host.closes;
  return host.keeps_file;
}

}  // namespace

extern "C" std::int32_t trovik_host_read(std::uint8_t* dst, std::uint32_t n) {
  if (host.read_at + n > host.unreadable_from && host.read_at < host.dump.size()) return -1;
  std::size_t take = std::min<std::size_t>(n, host.dump.size() - host.read_at);
  std::copy_n(host.dump.begin() + static_cast<std::ptrdiff_t>(host.read_at), take, dst);
  host.read_at += take;
  return static_cast<std::int32_t>(take);
}

extern "C" bool trovik_host_write(const std::uint8_t* src, std::uint32_t n) {
  if (host.file != trovik::BrowserFile::capture) ++host.calls_for_the_other_file;
  return take_chunk(src, n);
}

extern "C" bool trovik_host_close() {
  if (host.file != trovik::BrowserFile::capture) ++host.calls_for_the_other_file;
  return end_file();
}

extern "C" bool trovik_host_copy_write(const std::uint8_t* src, std::uint32_t n) {
  if (host.file != trovik::BrowserFile::copy) ++host.calls_for_the_other_file;
  return take_chunk(src, n);
}

extern "C" bool trovik_host_copy_close() {
  if (host.file != trovik::BrowserFile::copy) ++host.calls_for_the_other_file;
  return end_file();
}

extern "C" void trovik_host_report(const char* /*text*/, std::uint32_t /*n*/) {}

extern "C" void trovik_host_message(const char* text, std::uint32_t n) {
  host.messages.append(text, n);
}

namespace trovik {
namespace {

// A dump of several slices whose capture file fills several chunks.
Bytes several_slices() {
  std::vector<Bytes> packets;
  const Bytes payload(1480, 0x5a);
  while (packets.size() * 1520 < 3 * kBrowserSliceSize) {
    packets.push_back(dump_builder::packet(
        dump_builder::pppoe_frame(dump_builder::kPppoeSession, 0, 1, payload)));
  }
  packets.push_back(dump_builder::packet(Bytes(32, 0)));  // fails the frame check
  return dump_builder::dump(packets, Bytes(5, 1));
}

struct BrowserRun {
  int status;
  Bytes output;
};

BrowserRun convert_in_browser(const Bytes& dump, std::size_t unreadable_from,
                              std::size_t chunks_taken, bool keeps_file = true,
                              BrowserFile file = BrowserFile::capture) {
  host = Host{};
  host.file = file;
  host.dump = dump;
  host.unreadable_from = unreadable_from;
  host.chunks_taken = chunks_taken;
  host.keeps_file = keeps_file;
  BrowserInputStream in;
  BrowserOutputStream out(file);
  BrowserMessages messages;
  BrowserRun r{convert(in, out, "in", "out", messages), {}};
  for (const Bytes& chunk : host.chunks)
    r.output.insert(r.output.end(), chunk.begin(), chunk.end());
  return r;
}

struct Reference {
  int status;
  std::string messages;
  Bytes output;
};

Reference convert_in_memory(const Bytes& dump) {
  MemoryInputStream in(dump);
  MemoryOutputStream out;
  MessageText messages;
  int status = convert(in, out, "in", "out", messages);
  return {status, messages.text(), out.bytes()};
}

// The capture file and the copy to send each reach the browser through
// host calls of their own, in chunks of their own size.
TEST(BrowserStreams, ConvertAcrossSlicesAndChunksAsInMemory) {
  const Bytes dump = several_slices();
  const Reference want = convert_in_memory(dump);
  for (auto [file, chunk_size] : {std::pair{BrowserFile::capture, kBrowserChunkSize},
                                  std::pair{BrowserFile::copy, kBrowserCopyChunkSize}}) {
    BrowserRun got = convert_in_browser(dump, kNever, kNever, true, file);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.status, kExitSuccess);
    EXPECT_EQ(host.messages, want.messages);
    EXPECT_EQ(got.output, want.output);
    EXPECT_EQ(host.calls_for_the_other_file, 0);
    EXPECT_GT(host.chunks.size(), 2U);
    for (std::size_t i = 0; i + 1 < host.chunks.size(); ++i) {
      EXPECT_EQ(host.chunks[i].size(), chunk_size) << "chunk " << i;
    }
  }
}

TEST(BrowserStreams, AnUnreadableFileEndsTheRunAsAReadError) {
  const Bytes dump = several_slices();
  const Reference whole = convert_in_memory(dump);
  BrowserRun got = convert_in_browser(dump, 2 * kBrowserSliceSize, kNever);
  EXPECT_EQ(got.status, kExitFailure);
  EXPECT_NE(host.messages.find("Error while reading 'in'\n"), std::string::npos) << host.messages;
  ASSERT_LT(got.output.size(), whole.output.size());
  EXPECT_TRUE(std::equal(got.output.begin(), got.output.end(), whole.output.begin()));
}

TEST(BrowserStreams, ARefusedChunkFailsTheWriteAndNothingFollowsIt) {
  const Bytes dump = several_slices();
  BrowserRun got = convert_in_browser(dump, kNever, 1);
  EXPECT_EQ(got.status, kExitFailure);
  EXPECT_EQ(host.chunks.size(), 1U);
  EXPECT_EQ(host.refused_writes, 1) << "a chunk was offered again after a refusal";
  EXPECT_NE(host.messages.find(" occured!\n"), std::string::npos) << host.messages;
  EXPECT_EQ(host.messages.find("Garbage input"), std::string::npos) << "the run went on";
  EXPECT_EQ(host.closes, 1) << "the capture file must be ended after a failed write too";
}

TEST(BrowserStreams, ACaptureFileTheBrowserCannotKeepAtItsCloseIsAWriteError) {
  const Bytes dump = several_slices();
  const Reference whole = convert_in_memory(dump);
  BrowserRun got = convert_in_browser(dump, kNever, kNever, false);
  EXPECT_EQ(got.status, kExitFailure);
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(got.output, whole.output) << "every chunk was handed over before the close";
  const std::string tail = "Error while writing 'out'\nDone\n";
  ASSERT_GE(host.messages.size(), tail.size());
  EXPECT_EQ(host.messages.substr(host.messages.size() - tail.size()), tail) << host.messages;
}

}  // namespace
}  // namespace trovik

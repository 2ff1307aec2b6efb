// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Reader of pcapng files (what Wireshark, tcpdump and newer routers save):
// blocks of a type, a total length, a body and the total length again. A
// Section Header Block starts each section and gives its byte order;
// Interface Description Blocks describe the section's interfaces (link
// type, snapshot length, time resolution), and Enhanced, Simple and the
// obsolete Packet Blocks carry the packets. Every other block is passed
// over by its length.
//
// Where given a CaptureStructure, the reader tells it of each section and
// interface once its block is read, and of every option and block a copy to
// send leaves out as it meets it: all before the packets they concern.
//
// The reader never reads past the block it is in, and every block it
// passes over is at least 12 bytes, so a run over any input ends. A block
// is streamed through, never held whole: its size is bounded only by its
// 32-bit length. A packet is delivered only once its block's trailing
// length has been read and agrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "captures/capture_file.hpp"
#include "common/capture_structure.hpp"
#include "common/packet_buffer.hpp"
#include "common/stream.hpp"

namespace trovik {

// Interfaces a section may describe. A file holds one description for each
// interface its writer captured on: a router or a host has a handful, a
// busy capture host a few dozen. 256 leaves ample room while the reader
// keeps a fixed table with no allocation; a section with more is taken as
// damaged rather than read with packets whose interface is unknown.
constexpr std::size_t kPcapngMaxInterfaces = 256;

class PcapngReader {
 public:
  explicit PcapngReader(CaptureStructure* structure = nullptr) : structure_(structure) {}

  // Reads the first Section Header Block from `in`, which the reader then
  // reads on from until it is done with it.
  CaptureOpen open(InputStream& in);

  // Reads blocks up to and including the next packet's into `record` and
  // `buffer`. Damage: a block length below 12 or not a multiple of 4, a
  // trailing length that disagrees with the leading one, a field or a
  // packet that reaches past its block, a packet of an interface the section
  // has not described, more than kPcapngMaxInterfaces interfaces, a section
  // of another major version. A packet longer than its interface's snapshot
  // length is cut to it, as libpcap does, and one longer than the buffer to
  // the buffer; the rest of either is passed over with its block. A packet's
  // time has its interface's if_tsoffset added; time_high and time_low are
  // its block's time words, and an Enhanced Packet Block's epb_flags (an
  // obsolete Packet Block's pack_flags) go to has_flags and flags.
  CaptureRead next(CaptureRecord& record, PacketBuffer& buffer);

  // The current section's interfaces so far.
  std::size_t interface_count() const { return interface_count_; }
  bool big_endian() const { return big_endian_; }
  // The current section's header and its interface `index`, below
  // interface_count().
  const PcapngSection& current_section() const { return section_; }
  const PcapngInterface& described(std::size_t index) const { return interfaces_[index]; }

 private:
  // The blocks whose options are read, each with options of its own.
  enum class OptionsOf { section, interface, packet };

  // The rest of a Section Header Block, from behind its byte-order magic.
  bool read_section(const std::uint8_t* total_length, const std::uint8_t* byte_order_magic);
  bool begin_block(std::uint32_t total_length);
  bool take(std::uint8_t* dst, std::size_t n);
  bool pass(std::uint64_t n);
  bool finish_block();
  bool options(OptionsOf of, PcapngInterface* interface, CaptureRecord* record);
  bool option_value(std::uint16_t length, std::uint16_t expected, std::uint8_t* value);
  void tell(LeftOut what) {
    if (structure_ != nullptr) structure_->left_out(what);
  }
  bool interface_description();
  bool packet(std::uint32_t interface, const std::uint8_t* time, std::uint32_t captured,
              std::uint32_t original, CaptureRecord& record, PacketBuffer& buffer);
  bool enhanced_packet(CaptureRecord& record, PacketBuffer& buffer);
  bool simple_packet(CaptureRecord& record, PacketBuffer& buffer);
  bool obsolete_packet(CaptureRecord& record, PacketBuffer& buffer);
  bool fail(CaptureRead why) {
    state_ = why;
    return false;
  }

  CaptureStructure* structure_;
  InputStream* in_ = nullptr;
  bool big_endian_ = false;
  PcapngSection section_;
  std::array<PcapngInterface, kPcapngMaxInterfaces> interfaces_{};
  std::size_t interface_count_ = 0;
  // The current block's total length, and its bytes not yet read before its
  // trailing length.
  std::uint32_t block_length_ = 0;
  std::uint32_t block_left_ = 0;
  CaptureRead state_ = CaptureRead::damaged;
};

}  // namespace trovik

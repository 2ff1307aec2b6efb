// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// How a capture file is laid out around its records, as its reader meets
// it: a pcap file's header, a pcapng file's sections and interfaces, and
// what the file holds beside the packets. What reads the records (the
// report, the copy to send) is told of each before the records it concerns,
// so that a copy can be framed as the file was, and a report can say what
// the copy left out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trovik {

// The format a run read. A dump's records are framed by trovik's own pcap
// writer, whatever the dump held.
enum class InputFormat { dump, pcap, pcapng };

// A pcap file's 24-byte header, field by field as the file holds them.
struct PcapHeader {
  bool big_endian = false;
  bool nanosecond_times = false;
  std::uint16_t version_major = 0;
  std::uint16_t version_minor = 0;
  std::uint32_t time_zone = 0;
  std::uint32_t accuracy = 0;
  std::uint32_t snapshot_length = 0;
  // The whole field: the link type in its low bits, a frame check
  // sequence's presence and length above them.
  std::uint32_t link_type_field = 0;
};

// A pcapng Section Header Block: what a copy of the section needs.
struct PcapngSection {
  bool big_endian = false;
  std::uint16_t version_major = 0;
  std::uint16_t version_minor = 0;
};

// A pcapng Interface Description Block: its fields and the options a
// reader of its packets needs, each where the block gives it.
struct PcapngInterface {
  // The interface's number within its section, from 0.
  std::uint32_t index = 0;
  std::uint16_t link_type = 0;
  std::uint32_t snapshot_length = 0;
  bool has_resolution = false;
  std::uint8_t resolution = 0;  // if_tsresol
  bool has_offset = false;
  std::int64_t offset = 0;  // if_tsoffset, in seconds
  bool has_fcs_length = false;
  std::uint8_t fcs_length = 0;  // if_fcslen, in bits
};

// What a capture file holds that a copy to send leaves out, as it may name
// the user, their machine or their network, or holds text nothing vouches
// for.
enum class LeftOut {
  comment,            // opt_comment, in any block
  custom_option,      // custom options, in any block
  machine,            // shb_hardware, shb_os, shb_userappl, if_os, if_hardware
  interface_name,     // if_name, if_description
  interface_address,  // if_MACaddr, if_EUIaddr, if_IPv4addr, if_IPv6addr
  capture_filter,     // if_filter
  other_option,       // any other option but those a copy keeps
  name_resolution,    // Name Resolution Blocks: host names
  decryption_secrets, // Decryption Secrets Blocks: keys
  custom_block,
  other_block,  // statistics and blocks of other kinds
};
constexpr std::size_t kLeftOutKinds = static_cast<std::size_t>(LeftOut::other_block) + 1;

class CaptureStructure {
 public:
  virtual ~CaptureStructure() = default;

  // The file's format, before anything else of it.
  virtual void input_format(InputFormat /*format*/) {}
  virtual void pcap_header(const PcapHeader& /*header*/) {}
  // A section begins: its interfaces are described anew.
  virtual void pcapng_section(const PcapngSection& /*section*/) {}
  virtual void pcapng_interface(const PcapngInterface& /*interface*/) {}
  virtual void left_out(LeftOut /*what*/) {}
  // The file is not well formed after its first `records` records (0: its
  // header already); nothing more is read of it.
  virtual void damaged(std::int64_t /*records*/) {}
};

}  // namespace trovik

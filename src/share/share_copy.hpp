// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The copy of a capture that is safe to send: the same records in the same
// order, with the PAP password replaced by as many '*' as it had bytes, a
// CHAP or EAP-MD5 response's value by zeros, the user name (also an EAP
// identity) by '*' unless it is kept, every station's Ethernet address by
// another of the same maker, and the user's own IPv4 and IPv6 traffic cut
// after its IP and TCP, UDP or ICMP headers (a captured length below the
// original, as `tcpdump -s` writes). Everything else stays byte for byte as
// the capture has it.
//
// The copy is in its input's format. A dump's is trovik's pcap file, as
// the conversion writes it. A pcap file's has the same file header and
// each record's own time words. A pcapng file's has its sections (no
// options) and interfaces (only what reading their packets needs: link
// type, snapshot length, if_tsresol, if_tsoffset, if_fcslen) in their byte
// order, and each packet in an Enhanced Packet Block with its time words and
// epb_flags; every other block and option is left out, as the report says.
// A Simple Packet Block's packet, which the copy may cut and such a block
// cannot, goes as an Enhanced Packet Block of time 0; an obsolete Packet
// Block's as one of its own time and flags. A record of a link type the
// copy cannot read keeps only its lengths (captured length 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/capture_structure.hpp"
#include "common/packet_buffer.hpp"
#include "common/record_consumer.hpp"
#include "common/stream.hpp"
#include "convert/ethereal_dump.hpp"
#include "share/copy_framing.hpp"
#include "share/ppp_frame.hpp"

namespace trovik {

constexpr std::uint8_t kHiddenByte = '*';

// Numbers given to 64-bit keys, in a table of fixed size allocated once:
// open addressing, at most half of its slots in use, so that a key is found
// within a probe or two.
class NumberTable {
 public:
  explicit NumberTable(std::size_t entries);

  // The number `key` was given, or 0 where it has none.
  std::uint32_t find(std::uint64_t key) const;
  // Gives the key a number, which must not be 0; the key must have none yet
  // and the table must not be full.
  void add(std::uint64_t key, std::uint32_t number);
  bool full() const { return used_ == entries_; }

 private:
  // The slot that holds `key`, or the empty one where it would go.
  std::size_t slot_of(std::uint64_t key) const;

  std::size_t entries_;
  unsigned bits_;
  std::size_t mask_;
  std::size_t used_ = 0;
  std::unique_ptr<std::uint64_t[]> keys_;
  // 0 where a slot is empty.
  std::unique_ptr<std::uint32_t[]> numbers_;
};

// The stations' addresses in the copy. A station's Ethernet address keeps
// its maker's part, its first three bytes, and gets a number of the copy's
// as its last three: the first distinct address seen 00:00:01, the next
// 00:00:02 and so on, one count over all makers, so that two addresses are
// never given the same. A number that would give an address as it was, or
// one already seen in the capture, is passed over. Group addresses
// (broadcast, multicast) name no station and stay. Where an interface
// identifier (IPv6CP's, or an IPv6 address's last eight bytes) is the
// modified EUI-64 made from an Ethernet address, it becomes the one made
// from that address's replacement; IPv6CP's other identifiers but zero
// become numbers of their own, 00:00:00:00:00:00:00:01 on, and an IPv6
// address whose interface identifier IPv6CP gave earlier gets its
// replacement too. Of an address or identifier that a record holds only
// the start of, what would be replaced is zeroed. The same input gives the
// same copy, byte for byte, on every host, as every value is read and
// written byte by byte. One pass cannot know the addresses still to come:
// where a station seen later has the very address an earlier one got as
// its replacement, the copy holds that address, as the earlier one's.
class StationAddresses {
 public:
  // A capture of a DSL line holds two stations, the router and the access
  // server, and a few more where several access concentrators answer the
  // router's calls or a router passes its hosts' own PPPoE through. 4,096
  // entries leave room for a long capture of a busy line and for the
  // "addresses" of damaged records, in 96 KiB allocated once, which the
  // page's fixed memory holds. Once they are all given, every further new address gets
  // ff:ff:ff as its last three bytes (ff:ff:fe where it had those): still
  // hidden, but no longer told apart.
  static constexpr std::size_t kMacEntries = 4096;
  // Two identifiers a session, one for each end, and a new pair at each
  // dial-in where they are random: 128 sessions. Past them, every new one
  // becomes 00:00:00:00:ff:ff:ff:ff (or ...:ff:fe where it was that).
  static constexpr std::size_t kInterfaceIdEntries = 256;

  StationAddresses();

  // Replaces, in place, the addresses that the `length` bytes of `frame`, a
  // record as the capture has it, hold.
  void replace(std::uint8_t* frame, std::uint32_t length);
  // The same for a record already taken apart, touching none of its bytes
  // from `limit` on: those are not in the copy, or not in `frame`.
  void replace(std::uint8_t* frame, const PppoeFrame& pppoe, std::size_t limit);

 private:
  void replace_ethernet(std::uint8_t* frame, std::size_t limit);
  void replace_mac(std::uint8_t* mac);
  // An interface identifier: always in IPv6CP, and in an IPv6 address only
  // where IPv6CP gave it a number already (`numbered_only`).
  void replace_interface_id(std::uint8_t* id, bool numbered_only);
  void replace_in_ipv6cp(std::uint8_t* frame, Span information);
  void replace_in_ipv6(std::uint8_t* frame, std::size_t datagram, std::size_t limit);

  NumberTable macs_;
  NumberTable interface_ids_;
  std::uint32_t last_mac_ = 0;
  std::uint32_t last_interface_id_ = 0;

  // The last records' Ethernet addresses and what they became: a line's
  // records go to and fro between the same two stations, so that most are
  // replaced by a compare and a copy, not two look-ups. They start as
  // broadcast to broadcast, which stays as it is, as it must.
  static constexpr std::size_t kEthernetAddressesSize = 2 * kMacSize;
  static constexpr std::size_t kRecentPairs = 2;
  struct RecentAddresses {
    std::uint8_t was[kEthernetAddressesSize];
    std::uint8_t now[kEthernetAddressesSize];
  };
  RecentAddresses recent_[kRecentPairs]{};
  std::size_t next_recent_ = 0;
};

class ShareCopy final : public RecordConsumer {
 public:
  // Writes the file header at once; failed() tells if it was refused. With
  // `hold_back_shared`, where the capture is kept whole beside the copy,
  // written in the same pass, the copy's beginning that is the capture's
  // bytes unchanged is not written a second time: `out` gets the copy from
  // its first record that differs on, and held_back() tells how much of the
  // capture goes before it. The page joins the copy so, where writing a
  // large capture twice takes as long again.
  // A copy of a pcap or pcapng file (`format`) writes nothing until the
  // reader tells it of the file header or the first section; it holds
  // nothing back.
  ShareCopy(OutputStream& out, bool keep_user_name, bool hold_back_shared = false,
            InputFormat format = InputFormat::dump);

  void record(std::int64_t number, const CaptureRecord& record, const std::uint8_t* bytes) override;
  void invalidated(std::int64_t number) override;
  void pcap_header(const PcapHeader& header) override;
  void pcapng_section(const PcapngSection& section) override;
  void pcapng_interface(const PcapngInterface& interface) override;

  // A write fell short: the copy is incomplete, and nothing more is written.
  bool failed() const { return failed_; }

  // How many of the copy's first bytes, the capture's own, `out` was not
  // given.
  std::uint64_t held_back() const { return held_back_; }

 private:
  // Writes the copy's frame around the `kept` of its `sent` bytes, the
  // first `reach` of which are in copy_ behind the frame's room.
  void write_frame(const CaptureRecord& record, std::uint32_t kept, std::size_t reach,
                   const std::uint8_t* rest);
  void write_whole(const std::uint8_t* bytes, std::size_t n);

  OutputStream& out_;
  bool keep_user_name_;
  InputFormat format_;
  bool big_endian_ = false;
  bool failed_ = false;
  StationAddresses addresses_;
  // The start of a record as sent, up to its last byte the copy may change,
  // changed in place, behind room for its record header; one for the whole
  // run. The rest is sent from the capture's own: for most records, all but
  // the Ethernet addresses.
  static constexpr std::size_t kFrameRoom = kEnhancedPacketHeadSize;
  std::array<std::uint8_t, kFrameRoom + kPacketBufferSize> copy_{};
  // Whether every byte of the copy so far is the capture's, held back.
  bool holding_;
  std::uint64_t held_back_ = 0;
};

// How many of a record's `length` bytes the copy keeps: all, but for the
// user's own traffic, which keeps its headers.
std::uint32_t length_to_send(const std::uint8_t* frame, std::uint32_t length);

// Replaces the login's secrets in the `length` bytes of `frame`, in place:
// the PAP password, the CHAP and EAP-MD5 responses' values, and the user
// name (an EAP identity too) unless it is kept. False where the record holds
// no login, and is left as it was.
bool hide_secrets(std::uint8_t* frame, std::uint32_t length, bool keep_user_name);

}  // namespace trovik

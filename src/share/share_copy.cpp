// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/share_copy.hpp"

#include <cstring>

#include "common/coding.hpp"
#include "convert/ethereal_dump.hpp"

namespace trovik {

namespace {

constexpr std::size_t kOuiSize = 3;
constexpr std::uint8_t kGroupBit = 0x01;
// An EUI-64 identifier made from an Ethernet address (RFC 5072, 4.1): the
// maker's part with this bit flipped, ff fe, the address's last three bytes.
constexpr std::uint8_t kUniversalLocalBit = 0x02;
constexpr std::size_t kInterfaceIdSize = 8;
constexpr std::size_t kEui64FillerOffset = 3;
constexpr std::uint8_t kEui64Filler[2] = {0xff, 0xfe};
constexpr std::size_t kEui64LowOffset = 5;

// Where a full table sends every further address: past any number it gives.
constexpr std::uint32_t kMacWhenFull = 0xffffff;
constexpr std::uint64_t kInterfaceIdWhenFull = 0xffffffff;

// The IPv6 header's addresses and their interface identifiers.
constexpr std::size_t kIpv6SourceOffset = 8;
constexpr std::size_t kIpv6DestinationOffset = 24;
constexpr std::size_t kIpv6InterfaceIdOffset = 8;

bool is_station(std::uint8_t first_byte) { return (first_byte & kGroupBit) == 0; }

std::uint64_t big_endian(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value << 8 | bytes[i];
  return value;
}

void put_big_endian(std::uint8_t* bytes, std::size_t n, std::uint64_t value) {
  for (std::size_t i = n; i > 0; --i) {
    bytes[i - 1] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

// Whether the interface identifier at `id` is made from a station's
// Ethernet address.
bool is_station_eui64(const std::uint8_t* id) {
  return id[kEui64FillerOffset] == kEui64Filler[0] &&
         id[kEui64FillerOffset + 1] == kEui64Filler[1] &&
         is_station(static_cast<std::uint8_t>(id[0] ^ kUniversalLocalBit));
}

// A transport header whose checksum covers the IPv6 addresses (RFC 8200,
// 8.1), and where the checksum lies in it.
struct TransportChecksum {
  std::uint8_t next_header;
  std::size_t offset;
  bool zero_is_none;
};
constexpr TransportChecksum kTransportChecksums[] = {
    {kIpProtocolTcp, 16, false}, {kIpProtocolUdp, 6, true}, {kIpProtocolIcmpv6, 2, false}};

// What replacing the `n` bytes at `was` by those at `now` adds to a one's
// complement sum of 16-bit words (RFC 1624, 3): the new words, less the old.
std::uint32_t checksum_change(const std::uint8_t* was, const std::uint8_t* now, std::size_t n) {
  std::uint32_t change = 0;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const std::uint16_t old_word = decode_fixed16_be(was + i);
    const std::uint16_t new_word = decode_fixed16_be(now + i);
    if (old_word != new_word) change += static_cast<std::uint16_t>(~old_word) + new_word;
  }
  return change;
}

// The checksum `checksum` once its words changed by `change`:
// ~(~checksum + change), folded to 16 bits.
std::uint16_t adjusted_checksum(std::uint16_t checksum, std::uint32_t change) {
  std::uint32_t sum = static_cast<std::uint16_t>(~checksum) + change;
  while ((sum >> 16) != 0) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// How many bits number the slots: the smallest power of two at least twice
// `entries`, so that the table is at most half full.
unsigned slot_bits_for(std::size_t entries) {
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < 2 * entries) ++bits;
  return bits;
}

// Zeros [from, limit): the part of an address a record holds too little of
// to tell which it is.
void zero_to(std::uint8_t* frame, std::size_t from, std::size_t limit) {
  if (from < limit) std::memset(frame + from, 0, limit - from);
}

// Fills what is left of `count` bytes from `at` on, up to `end`, and gives
// where they stop: a length that claims more than the packet holds hides
// what there is.
std::size_t fill(std::uint8_t* frame, std::size_t at, std::size_t count, std::size_t end,
                 std::uint8_t with) {
  if (at >= end) return end;
  const std::size_t n = count < end - at ? count : end - at;
  std::memset(frame + at, with, n);
  return at + n;
}

// PAP Authenticate-Request (RFC 1334, 2.2.1): Peer-ID length and Peer-ID,
// Passwd-Length and Password.
void hide_pap(std::uint8_t* frame, Span body, bool keep_user_name) {
  const std::size_t end = body.end();
  std::size_t at = body.at;
  if (at >= end) return;
  const std::size_t name_size = frame[at++];
  at = keep_user_name ? (name_size < end - at ? at + name_size : end)
                      : fill(frame, at, name_size, end, kHiddenByte);
  if (at >= end) return;
  const std::size_t password_size = frame[at++];
  fill(frame, at, password_size, end, kHiddenByte);
}

// CHAP Response (RFC 1994, 4.1): Value-Size, Value, then the Name to the
// end of the packet.
void hide_chap(std::uint8_t* frame, Span body, bool keep_user_name) {
  const std::size_t end = body.end();
  std::size_t at = body.at;
  if (at >= end) return;
  const std::size_t value_size = frame[at++];
  at = fill(frame, at, value_size, end, 0);
  if (!keep_user_name) fill(frame, at, end - at, end, kHiddenByte);
}

// EAP Response (RFC 3748, 4.1): the type, then its data. An Identity's is
// the user name to the end of the packet; an MD5-Challenge's (5.4) is laid
// out as a CHAP Response's.
void hide_eap(std::uint8_t* frame, Span body, bool keep_user_name) {
  const std::size_t end = body.end();
  std::size_t at = body.at;
  if (at >= end) return;
  const std::uint8_t type = frame[at++];
  if (type == kEapTypeIdentity && !keep_user_name) fill(frame, at, end - at, end, kHiddenByte);
  if (type == kEapTypeMd5Challenge) hide_chap(frame, Span{at, end - at}, keep_user_name);
}

// The packet of a record that holds a secret, a PAP Authenticate-Request,
// a CHAP Response or an EAP Response, found without changing a byte.
struct Secret {
  std::uint16_t protocol = 0;  // none where 0
  Span body;
};

std::uint8_t code_with_secret(std::uint16_t protocol) {
  switch (protocol) {
    case kProtocolPap:
      return kPapRequest;
    case kProtocolChap:
      return kChapResponse;
    case kProtocolEap:
      return kEapResponse;
    default:
      return 0;
  }
}

Secret find_secret(const std::uint8_t* frame, const PppoeFrame& pppoe) {
  if (pppoe.kind != FrameKind::session) return {};
  const std::uint8_t wanted = code_with_secret(pppoe.protocol);
  if (wanted == 0) return {};
  const ControlPacket packet = parse_control_packet(frame, pppoe.information);
  if (!packet.present) return {};
  if (packet.code != wanted) return {};
  // A length field that ends the packet early does not make the rest of a
  // secret padding: each is hidden as far as its own length and the record go.
  return {pppoe.protocol, Span{packet.body.at, pppoe.information.end() - packet.body.at}};
}

void hide(std::uint8_t* frame, const Secret& secret, bool keep_user_name) {
  if (secret.protocol == kProtocolPap) hide_pap(frame, secret.body, keep_user_name);
  if (secret.protocol == kProtocolChap) hide_chap(frame, secret.body, keep_user_name);
  if (secret.protocol == kProtocolEap) hide_eap(frame, secret.body, keep_user_name);
}

std::uint32_t kept_length(const std::uint8_t* frame, std::uint32_t length,
                          const PppoeFrame& pppoe) {
  if (pppoe.kind != FrameKind::session) return length;
  if (pppoe.protocol != kProtocolIpv4 && pppoe.protocol != kProtocolIpv6) return length;
  const std::size_t kept =
      pppoe.information.at + ip_headers_size(frame, pppoe.information, pppoe.protocol);
  return static_cast<std::uint32_t>(kept);
}

// A PPP packet in a record: its protocol (none where 0), and what follows
// the protocol field.
struct PppPacket {
  std::uint16_t protocol = 0;
  Span information;
};

// The packet of a record whose addresses the copy replaces: the session's
// own IPv6CP or IPv6 packet, or the one an LCP Protocol-Reject (RFC 1661,
// 5.7) carries back after the rejected protocol's number, which holds the
// addresses it held when it was sent.
PppPacket addressed_packet(const std::uint8_t* frame, const PppoeFrame& pppoe) {
  if (pppoe.kind != FrameKind::session) return {};
  if (pppoe.protocol == kProtocolIpv6cp || pppoe.protocol == kProtocolIpv6) {
    return {pppoe.protocol, pppoe.information};
  }
  if (pppoe.protocol != kProtocolLcp) return {};
  const ControlPacket packet = parse_control_packet(frame, pppoe.information);
  if (!packet.present || packet.code != kProtocolReject) return {};
  // As far as the record goes, whatever the length field says.
  const std::size_t end = pppoe.information.end();
  if (end - packet.body.at < kProtocolNumberSize) return {};
  const std::uint16_t protocol = decode_fixed16_be(frame + packet.body.at);
  if (protocol != kProtocolIpv6cp && protocol != kProtocolIpv6) return {};
  const std::size_t at = packet.body.at + kProtocolNumberSize;
  return {protocol, Span{at, end - at}};
}

// How far into a record, cut to `kept` bytes, the copy may change it: to
// the end of a login's or an addressed packet's, the link-layer addresses
// in all others.
std::size_t reach_of_changes(const std::uint8_t* frame, const LinkFrame& link, const Secret& secret,
                             std::uint32_t kept) {
  const bool inside = secret.protocol != 0 || addressed_packet(frame, link.packet).protocol != 0;
  if (inside || kept < link.addresses_end) return kept;
  return link.addresses_end;
}

}  // namespace

NumberTable::NumberTable(std::size_t entries)
    : entries_(entries),
      bits_(slot_bits_for(entries)),
      mask_((std::size_t{1} << bits_) - 1),
      keys_(std::make_unique<std::uint64_t[]>(mask_ + 1)),
      numbers_(std::make_unique<std::uint32_t[]>(mask_ + 1)) {}

std::size_t NumberTable::slot_of(std::uint64_t key) const {
  // Fibonacci hashing: the multiplication carries every bit of the key, the
  // address's last bytes that differ most among them, into the top bits,
  // which pick the slot.
  std::size_t slot = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15U) >> (64 - bits_));
  while (numbers_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & mask_;
  return slot;
}

std::uint32_t NumberTable::find(std::uint64_t key) const { return numbers_[slot_of(key)]; }

void NumberTable::add(std::uint64_t key, std::uint32_t number) {
  const std::size_t slot = slot_of(key);
  keys_[slot] = key;
  numbers_[slot] = number;
  ++used_;
}

StationAddresses::StationAddresses() : macs_(kMacEntries), interface_ids_(kInterfaceIdEntries) {
  for (RecentAddresses& recent : recent_) {
    std::memset(recent.was, 0xff, kEthernetAddressesSize);
    std::memset(recent.now, 0xff, kEthernetAddressesSize);
  }
}

void StationAddresses::replace_mac(std::uint8_t* mac) {
  if (!is_station(mac[0])) return;
  const std::uint64_t address = big_endian(mac, kMacSize);
  const std::uint64_t oui = address >> 24 << 24;
  const std::uint32_t own = static_cast<std::uint32_t>(address - oui);
  std::uint32_t number = macs_.find(address);
  if (number == 0 && macs_.full()) {
    // Every further address becomes one and the same, which hides it all
    // the same, but tells no more which is which.
    number = own == kMacWhenFull ? kMacWhenFull - 1 : kMacWhenFull;
  } else if (number == 0) {
    do {
      ++last_mac_;
    } while (last_mac_ == own || macs_.find(oui | last_mac_) != 0);
    number = last_mac_;
    macs_.add(address, number);
  }
  put_big_endian(mac + kOuiSize, kMacSize - kOuiSize, number);
}

void StationAddresses::replace_interface_id(std::uint8_t* id, bool numbered_only) {
  if (is_station_eui64(id)) {
    std::uint8_t mac[kMacSize] = {
        static_cast<std::uint8_t>(id[0] ^ kUniversalLocalBit), id[1], id[2], id[5], id[6], id[7]};
    replace_mac(mac);
    std::memcpy(id + kEui64LowOffset, mac + kOuiSize, kMacSize - kOuiSize);
    return;
  }
  const std::uint64_t own = big_endian(id, kInterfaceIdSize);
  // Zero asks the other end for an identifier, and is no one's.
  if (own == 0) return;
  std::uint64_t number = interface_ids_.find(own);
  if (number == 0 && numbered_only) return;
  if (number == 0 && interface_ids_.full()) {
    number = own == kInterfaceIdWhenFull ? kInterfaceIdWhenFull - 1 : kInterfaceIdWhenFull;
  } else if (number == 0) {
    do {
      ++last_interface_id_;
    } while (last_interface_id_ == own || interface_ids_.find(last_interface_id_) != 0);
    number = last_interface_id_;
    interface_ids_.add(own, last_interface_id_);
  }
  put_big_endian(id, kInterfaceIdSize, number);
}

// The Interface-Identifier options of a Configure packet. As with a
// secret, a length field that ends the packet early does not make the rest
// of an identifier padding: each goes as far as its own length and the
// record. Of one that the record holds only the start of, what would be
// replaced is zeroed: past the maker's part of an EUI-64, all of any other.
void StationAddresses::replace_in_ipv6cp(std::uint8_t* frame, Span information) {
  const ControlPacket packet = parse_control_packet(frame, information);
  if (!packet.present || packet.code < kConfigureRequest || packet.code > kConfigureReject) return;
  const std::size_t end = packet.body.end();
  std::size_t at = packet.body.at;
  while (end - at >= kOptionHeaderSize) {
    const std::size_t size = frame[at + 1];
    if (size < kOptionHeaderSize) return;
    if (frame[at] == kIpv6cpOptionInterfaceId) {
      const std::size_t value = at + kOptionHeaderSize;
      const std::size_t held = information.end() - value;
      if (size > information.end() - at) {
        const bool eui64 = held > kEui64LowOffset && is_station_eui64(frame + value);
        zero_to(frame, eui64 ? value + kEui64LowOffset : value, information.end());
      } else if (size == kOptionHeaderSize + kInterfaceIdSize) {
        replace_interface_id(frame + value, false);
      }
    }
    if (size > end - at) return;
    at += size;
  }
}

// The source and destination of an IPv6 header. An address the record holds
// only part of has the part of the Ethernet address it holds zeroed. The
// checksum of a TCP, UDP or ICMPv6 header right behind, which covers the
// addresses, is made the one over the replacements: left as it was, it
// would read as wrong, and where the copy keeps all else it covers, it
// would tell of the address it was made over.
void StationAddresses::replace_in_ipv6(std::uint8_t* frame, std::size_t datagram,
                                       std::size_t limit) {
  std::uint32_t change = 0;
  for (const std::size_t offset : {kIpv6SourceOffset, kIpv6DestinationOffset}) {
    const std::size_t id = datagram + offset + kIpv6InterfaceIdOffset;
    if (limit >= id + kInterfaceIdSize) {
      std::uint8_t was[kInterfaceIdSize];
      std::memcpy(was, frame + id, kInterfaceIdSize);
      replace_interface_id(frame + id, true);
      change += checksum_change(was, frame + id, kInterfaceIdSize);
    } else if (limit > id + kEui64LowOffset && is_station_eui64(frame + id)) {
      zero_to(frame, id + kEui64LowOffset, limit);
    }
  }
  if (change == 0 || limit < datagram + kIpv6HeaderSize) return;
  const std::uint8_t next_header = frame[datagram + kIpv6NextHeaderOffset];
  for (const TransportChecksum& transport : kTransportChecksums) {
    const std::size_t at = datagram + kIpv6HeaderSize + transport.offset;
    if (transport.next_header != next_header || limit <= at) continue;
    // Half a checksum cannot be made again.
    if (limit == at + 1) {
      frame[at] = 0;
      return;
    }
    const std::uint16_t checksum = decode_fixed16_be(frame + at);
    // UDP's zero is no checksum at all, which no address changes.
    if (checksum == 0 && transport.zero_is_none) return;
    std::uint16_t replaced = adjusted_checksum(checksum, change);
    if (replaced == 0 && transport.zero_is_none) replaced = 0xffff;
    put_big_endian(frame + at, 2, replaced);
  }
}

void StationAddresses::replace_ethernet(std::uint8_t* frame, std::size_t limit) {
  if (limit >= kEthernetAddressesSize) {
    for (const RecentAddresses& recent : recent_) {
      if (std::memcmp(frame, recent.was, kEthernetAddressesSize) == 0) {
        std::memcpy(frame, recent.now, kEthernetAddressesSize);
        return;
      }
    }
    RecentAddresses& oldest = recent_[next_recent_];
    next_recent_ = (next_recent_ + 1) % kRecentPairs;
    std::memcpy(oldest.was, frame, kEthernetAddressesSize);
    replace_mac(frame);
    replace_mac(frame + kEthernetSourceOffset);
    std::memcpy(oldest.now, frame, kEthernetAddressesSize);
    return;
  }
  for (const std::size_t at : {std::size_t{0}, kEthernetSourceOffset}) {
    if (limit >= at + kMacSize) {
      replace_mac(frame + at);
    } else if (limit > at + kOuiSize && is_station(frame[at])) {
      zero_to(frame, at + kOuiSize, limit);
    }
  }
}

void StationAddresses::replace_link_address(std::uint8_t* frame, const LinkFrame& link,
                                            std::size_t limit) {
  const Span field = link.address_field;
  if (field.size == 0 || field.at >= limit) return;
  const std::size_t end = field.end() < limit ? field.end() : limit;
  if (link.source.size == kMacSize) {
    // Of one the record holds only the start of, the maker's part stays,
    // as of Ethernet's.
    if (end >= link.source.end()) {
      replace_mac(frame + link.source.at);
    } else if (is_station(frame[link.source.at])) {
      zero_to(frame, link.source.at + kOuiSize, end);
    }
    return;
  }
  // An address of another length has no maker's part the copy could keep.
  zero_to(frame, field.at, end);
}

void StationAddresses::replace(std::uint8_t* frame, const LinkFrame& link, std::size_t limit) {
  if (link.ethernet) {
    replace_ethernet(frame, limit);
  } else {
    replace_link_address(frame, link, limit);
  }
  const PppPacket packet = addressed_packet(frame, link.packet);
  const Span information = packet.information;
  if (packet.protocol == 0 || information.at >= limit) return;
  if (packet.protocol == kProtocolIpv6) {
    replace_in_ipv6(frame, information.at, limit);
    return;
  }
  const std::size_t end = information.end() < limit ? information.end() : limit;
  replace_in_ipv6cp(frame, Span{information.at, end - information.at});
}

void StationAddresses::replace(std::uint8_t* frame, std::uint32_t length) {
  replace(frame, parse_link_frame(dump_record(length), frame), length);
}

std::uint32_t length_to_send(const std::uint8_t* frame, std::uint32_t length) {
  return kept_length(frame, length, parse_pppoe_frame(frame, length));
}

bool hide_secrets(std::uint8_t* frame, std::uint32_t length, bool keep_user_name) {
  const Secret secret = find_secret(frame, parse_pppoe_frame(frame, length));
  hide(frame, secret, keep_user_name);
  return secret.protocol != 0;
}

ShareCopy::ShareCopy(OutputStream& out, bool keep_user_name, bool hold_back_shared,
                     InputFormat format)
    : out_(out),
      keep_user_name_(keep_user_name),
      format_(format),
      holding_(hold_back_shared && format == InputFormat::dump) {
  if (format_ != InputFormat::dump) return;
  if (holding_) {
    held_back_ = kFileHeaderSize;
    return;
  }
  failed_ = !write_file_header(out_);
}

void ShareCopy::write_whole(const std::uint8_t* bytes, std::size_t n) {
  if (!failed_ && n > 0) failed_ = out_.write(bytes, n) != n;
}

void ShareCopy::pcap_header(const PcapHeader& header) {
  std::uint8_t frame[kPcapHeaderSize];
  put_pcap_header(frame, header);
  big_endian_ = header.big_endian;
  write_whole(frame, sizeof frame);
}

void ShareCopy::pcapng_section(const PcapngSection& section) {
  std::uint8_t frame[kPcapngSectionSize];
  big_endian_ = section.big_endian;
  write_whole(frame, put_pcapng_section(frame, section));
}

void ShareCopy::pcapng_interface(const PcapngInterface& interface) {
  std::uint8_t frame[kPcapngInterfaceMaxSize];
  write_whole(frame, put_pcapng_interface(frame, big_endian_, interface));
}

void ShareCopy::write_frame(const CaptureRecord& record, std::uint32_t kept, std::size_t reach,
                            const std::uint8_t* rest) {
  std::uint8_t* const sent = copy_.data() + kFrameRoom;
  const auto head = static_cast<std::uint32_t>(reach);
  if (format_ == InputFormat::dump) {
    failed_ = write_cut_record_in_parts(out_, kept, record.captured, sent - kRecordHeaderSize, head,
                                        rest) != RecordWriteResult::written;
    return;
  }
  if (format_ == InputFormat::pcap) {
    put_pcap_record_header(sent - kPcapRecordFrameSize, big_endian_, record.time_high,
                           record.time_low, kept, record.original);
    write_whole(sent - kPcapRecordFrameSize, kPcapRecordFrameSize + reach);
    write_whole(rest, kept - reach);
    return;
  }
  EnhancedPacket packet;
  packet.interface = record.interface;
  packet.time_high = record.time_high;
  packet.time_low = record.time_low;
  packet.captured = kept;
  packet.original = record.original;
  packet.has_flags = record.has_flags;
  packet.flags = record.flags;
  put_enhanced_packet_head(sent - kEnhancedPacketHeadSize, big_endian_, packet);
  write_whole(sent - kEnhancedPacketHeadSize, kEnhancedPacketHeadSize + reach);
  write_whole(rest, kept - reach);
  std::uint8_t tail[kEnhancedPacketTailMaxSize];
  write_whole(tail, put_enhanced_packet_tail(tail, big_endian_, packet));
}

void ShareCopy::record(std::int64_t /*number*/, const CaptureRecord& record,
                       const std::uint8_t* frame) {
  const std::uint32_t length = record.captured;
  if (failed_) return;
  // Nothing tells which bytes of an unknown link are the user's: none go.
  if (!readable_link_type(record.link_type)) {
    write_frame(record, 0, 0, frame);
    return;
  }
  const LinkFrame link = parse_link_frame(record, frame);
  const std::uint32_t kept = kept_length(frame, length, link.packet);
  // Only IP is cut, and it holds no secret: a secret's packet is kept whole.
  const Secret secret = find_secret(frame, link.packet);
  const std::size_t reach = reach_of_changes(frame, link, secret, kept);
  std::uint8_t* const sent = copy_.data() + kFrameRoom;
  std::memcpy(sent, frame, reach);
  addresses_.replace(sent, link, reach);
  hide(sent, secret, keep_user_name_);
  if (holding_ && kept == length && std::memcmp(sent, frame, reach) == 0) {
    held_back_ += kRecordHeaderSize + length;
    return;
  }
  holding_ = false;
  write_frame(record, kept, reach, frame + reach);
}

void ShareCopy::invalidated(std::int64_t /*number*/) {
  if (failed_) return;
  if (holding_) {
    held_back_ += kRecordHeaderSize;
    return;
  }
  failed_ = !write_invalidation_record(out_);
}

}  // namespace trovik

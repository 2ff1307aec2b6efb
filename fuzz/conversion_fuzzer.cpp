// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Drives the whole conversion, reader and writer together, from one byte
// string, and checks what must hold of every run rather than only that it
// does not crash. The run without faults also feeds its records to the
// report and the copy to send, as trovik-share does, and checks them
// against the capture.
//
// The same input is also read as a pcap and a pcapng file, by the readers
// trovik-share is to read those with: they must end on any input, deliver
// records that fit the buffer whatever the chunks, and deliver the same
// records up to a read error as without it. A pcap or pcapng file also
// goes through trovik-share's run to the report and the copy, whose copy
// its own reader reads back whole, record for record.
//
// The first four bytes steer the streams, the rest is the input dump:
//   byte 0, bits 0-1: 0 no fault, 1 the output accepts only `at` bytes,
//                     2 the input fails at byte `at`, 3 the output's close fails
//   byte 0, bits 2-7: the input's chunk size in bytes (0: all in one chunk)
//   bytes 1-3:        `at`, little-endian
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "captures/capture_file.hpp"
#include "captures/pcap_file.hpp"
#include "captures/pcapng_file.hpp"
#include "common/memory_stream.hpp"
#include "convert/capture_dump.hpp"
#include "convert/conversion.hpp"
#include "convert/ethereal_dump.hpp"
#include "dump_builder.hpp"
#include "share/capture_report.hpp"
#include "share/report_format.hpp"
#include "share/share_copy.hpp"
#include "share/share_run.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using trovik::kNever;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

struct Run {
  int status;
  std::string messages;
  Bytes output;
  trovik::PacketCounts counts;
};

Run convert(const Bytes& dump, std::size_t chunk, std::size_t capacity, std::size_t fail_at,
            bool close_fails, trovik::RecordConsumer* consumer = nullptr) {
  trovik::MemoryInputStream in(dump, chunk, fail_at);
  trovik::MemoryOutputStream out(capacity, close_fails);
  trovik::MessageText messages;
  Run r;
  r.status = trovik::convert(in, out, "in", "out", messages, r.counts, consumer);
  r.messages = messages.text();
  r.output = out.bytes();
  check(out.closes() == 1, "the output is closed exactly once");
  return r;
}

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The conversion written down once more, as plainly as possible, over the
// whole dump in memory: what the output of a run without faults must be.
Bytes expected_output(const Bytes& dump) {
  const std::uint8_t separator[16] = {'d', 's', 'l'};
  Bytes out = dump_builder::pcap_file_header();
  Bytes buffer(32768, 0);
  std::copy(dump.begin(),
            dump.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(dump.size(), 128)),
            buffer.begin());
  std::size_t stored = 0;
  bool too_long = false;
  for (std::size_t at = 128; at + 16 <= dump.size(); at += 16) {
    const std::uint8_t* block = dump.data() + at;
    if (stored < buffer.size()) {
      std::memcpy(buffer.data() + stored, block, 16);
      stored += 16;
    } else {
      too_long = true;
    }
    if (std::memcmp(block, separator, 16) != 0) continue;
    std::uint32_t length = static_cast<std::uint32_t>(buffer[18] << 8 | buffer[19]) + 20U;
    bool valid = !too_long && (buffer[12] == 0x88 || buffer[14] == 0x11) && length <= 32768;
    dump_builder::append(
        out, dump_builder::pcap_record(valid ? dump_builder::slice(buffer, 0, length) : Bytes{}));
    stored = 0;
    too_long = false;
  }
  return out;
}

// Walks a complete output record by record and checks it against the
// messages: one record per packet found, an empty record exactly for each
// packet named in a garbage line, and nothing past the last record.
void check_against_messages(const Run& r) {
  const Bytes& out = r.output;
  check(out.size() >= trovik::kFileHeaderSize &&
            std::memcmp(out.data(), trovik::kFileHeader, trovik::kFileHeaderSize) == 0,
        "the output starts with the file header");
  std::string garbage;
  long records = 0;
  long empty = 0;
  std::size_t at = trovik::kFileHeaderSize;
  while (at < out.size()) {
    check(out.size() - at >= 16, "no record header is cut short");
    std::uint32_t incl = le32(&out[at + 8]);
    check(le32(&out[at]) == 0 && le32(&out[at + 4]) == 0, "timestamps are zero");
    check(incl == le32(&out[at + 12]), "incl_len equals orig_len");
    check(incl == 0 || (incl >= 20 && incl <= trovik::kPacketBufferSize),
          "record lengths lie within the packet buffer");
    check(out.size() - at - 16 >= incl, "no record's data is cut short");
    ++records;
    if (incl == 0) {
      ++empty;
      garbage += dump_builder::garbage_line(records);
    }
    at += 16 + incl;
  }
  std::string expected = garbage + dump_builder::summary_line(records, empty) + "Done\n";
  check(r.messages == expected, "the messages agree with the records written");
}

struct Record {
  std::uint32_t incl_len;
  std::uint32_t orig_len;
  const std::uint8_t* data;
};

// The records of a complete capture, which check_against_messages has
// walked already.
std::vector<Record> records_of(const Bytes& out) {
  std::vector<Record> records;
  for (std::size_t at = trovik::kFileHeaderSize; at + 16 <= out.size();) {
    const std::uint32_t incl = le32(&out[at + 8]);
    check(out.size() - at - 16 >= incl, "no record's data is cut short");
    records.push_back({incl, le32(&out[at + 12]), &out[at + 16]});
    at += 16 + incl;
  }
  return records;
}

// The record as the copy must send it: a PAP Authenticate-Request (RFC
// 1334) with its Peer-ID and Password as '*', a CHAP Response (RFC 1994)
// and an EAP-Response/MD5-Challenge (RFC 3748) with its Value as zeros and
// its Name as '*', an EAP-Response/Identity's identity as '*', each as far
// as its own length and the record go, the names only where they are not
// kept.
Bytes hidden(const Record& r, bool keep_user_name) {
  Bytes out(r.data, r.data + r.incl_len);
  const std::size_t end = out.size();
  if (end < 27 || out[12] != 0x88 || out[13] != 0x64 || out[14] != 0x11) return out;
  const unsigned protocol = static_cast<unsigned>(out[20] << 8 | out[21]);
  const auto fill = [&](std::size_t from, std::size_t count, std::uint8_t with, bool hide) {
    const std::size_t to = std::min(end, from + count);
    if (hide) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
                out.begin() + static_cast<std::ptrdiff_t>(to), with);
    }
    return to;
  };
  if (protocol == 0xc023 && out[22] == 1) {
    const std::size_t name_end = fill(27, out[26], '*', !keep_user_name);
    if (name_end < end) fill(name_end + 1, out[name_end], '*', true);
  } else if (protocol == 0xc223 && out[22] == 2) {
    const std::size_t value_end = fill(27, out[26], 0, true);
    fill(value_end, end - value_end, '*', !keep_user_name);
  } else if (protocol == 0xc227 && out[22] == 2 && out[26] == 1) {
    fill(27, end - 27, '*', !keep_user_name);
  } else if (protocol == 0xc227 && out[22] == 2 && out[26] == 4 && end > 27) {
    const std::size_t value_end = fill(28, out[27], 0, true);
    fill(value_end, end - value_end, '*', !keep_user_name);
  }
  return out;
}

// The stations' addresses as the copy must send them, written down plainly
// over every record of a run in turn: each station's Ethernet address (not
// a group address) gets the next number (from 1, passing over its own and
// any address seen before) as its last three bytes, until 4,096 have one,
// then ff:ff:ff (ff:ff:fe for its own); an interface identifier in an
// IPv6CP Configure packet made from an address (ff fe in its middle, the
// universal/local bit flipped) is made from that address's replacement,
// any other but zero gets a number of its own (until 256, then
// 0xffffffff), also in a packet an LCP Protocol-Reject carries; an IPv6
// address's is replaced likewise where it is made
// from an address or IPv6CP numbered it. A checksum right behind the IPv6
// header is the one over the replacements; what a record holds only a part
// of is zeroed.
class Addresses {
 public:
  void replace(Bytes& out) {
    const std::size_t end = out.size();
    for (const std::size_t at : {std::size_t{0}, std::size_t{6}}) {
      if (end >= at + 6) {
        mac(&out[at]);
      } else if (end > at + 3 && (out[at] & 1) == 0) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at + 3), out.end(), 0);
      }
    }
    if (end < 20 || out[12] != 0x88 || (out[13] != 0x63 && out[13] != 0x64) || out[14] != 0x11) {
      return;
    }
    if (out[13] != 0x64 || end < 21) return;
    const bool compressed = (out[20] & 1) != 0;
    if (!compressed && end < 22) return;
    const unsigned protocol = compressed ? out[20] : (out[20] << 8 | out[21]);
    const std::size_t information = compressed ? 21 : 22;
    if (protocol == 0x8057) ipv6cp(out, information);
    if (protocol == 0x57) ipv6(out, information);
    // An LCP Protocol-Reject carries the IPv6CP or IPv6 packet it rejects.
    if (protocol == 0xc021 && end >= information + 6 && out[information] == 8) {
      const unsigned rejected =
          static_cast<unsigned>(out[information + 4] << 8 | out[information + 5]);
      if (rejected == 0x8057) ipv6cp(out, information + 6);
      if (rejected == 0x57) ipv6(out, information + 6);
    }
  }

 private:
  static std::uint64_t number_of(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
  }
  static bool made_from_a_station(const std::uint8_t* id) {
    return id[3] == 0xff && id[4] == 0xfe && (id[0] & 1) == 0;
  }

  void mac(std::uint8_t* p) {
    if ((p[0] & 1) != 0) return;
    const std::uint64_t address = number_of(p, 6);
    const std::uint64_t oui = address >> 24 << 24;
    const auto own = static_cast<std::uint32_t>(address & 0xffffff);
    std::uint32_t n = 0;
    if (macs_.count(address) != 0) {
      n = macs_[address];
    } else if (macs_.size() == trovik::StationAddresses::kMacEntries) {
      n = own == 0xffffff ? 0xfffffe : 0xffffff;
    } else {
      do {
        ++last_mac_;
      } while (last_mac_ == own || macs_.count(oui | last_mac_) != 0);
      n = macs_[address] = last_mac_;
    }
    p[3] = static_cast<std::uint8_t>(n >> 16);
    p[4] = static_cast<std::uint8_t>(n >> 8);
    p[5] = static_cast<std::uint8_t>(n);
  }

  void interface_id(std::uint8_t* id, bool numbered_only) {
    if (made_from_a_station(id)) {
      std::uint8_t address[6] = {
          static_cast<std::uint8_t>(id[0] ^ 2), id[1], id[2], id[5], id[6], id[7]};
      mac(address);
      std::copy(address + 3, address + 6, id + 5);
      return;
    }
    const std::uint64_t own = number_of(id, 8);
    if (own == 0) return;
    std::uint64_t n = 0;
    if (ids_.count(own) != 0) {
      n = ids_[own];
    } else if (numbered_only) {
      return;
    } else if (ids_.size() == trovik::StationAddresses::kInterfaceIdEntries) {
      n = own == 0xffffffff ? 0xfffffffe : 0xffffffff;
    } else {
      do {
        ++last_id_;
      } while (last_id_ == own || ids_.count(last_id_) != 0);
      n = ids_[own] = last_id_;
    }
    for (int i = 7; i >= 0; --i, n >>= 8) id[i] = static_cast<std::uint8_t>(n);
  }

  void ipv6cp(Bytes& out, std::size_t information) {
    const std::size_t end = out.size();
    if (end < information + 4 || out[information] < 1 || out[information] > 4) return;
    const std::size_t stated =
        static_cast<std::size_t>(out[information + 2] << 8 | out[information + 3]);
    const std::size_t packet_end =
        stated < 4 ? information + 4 : std::min(end, information + stated);
    for (std::size_t at = information + 4; at + 2 <= packet_end;) {
      const std::size_t size = out[at + 1];
      if (size < 2) return;
      if (out[at] == 1 && at + size > end) {
        const std::size_t from =
            end > at + 7 && made_from_a_station(&out[at + 2]) ? at + 7 : at + 2;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), 0);
      } else if (out[at] == 1 && size == 10) {
        interface_id(&out[at + 2], false);
      }
      at += size;
      if (at > packet_end) return;
    }
  }

  void ipv6(Bytes& out, std::size_t datagram) {
    const std::size_t end = out.size();
    // What the changed 16-bit words add to a one's complement sum: the new
    // word, and the old one's complement.
    std::uint32_t change = 0;
    for (const std::size_t id : {datagram + 16, datagram + 32}) {
      if (end >= id + 8) {
        const Bytes was(out.begin() + static_cast<std::ptrdiff_t>(id),
                        out.begin() + static_cast<std::ptrdiff_t>(id + 8));
        interface_id(&out[id], true);
        for (std::size_t i = 0; i < 8; i += 2) {
          const unsigned old_word = static_cast<unsigned>(was[i] << 8 | was[i + 1]);
          const unsigned new_word = static_cast<unsigned>(out[id + i] << 8 | out[id + i + 1]);
          if (old_word != new_word) change += 0xffff - old_word + new_word;
        }
      } else if (end > id + 5 && made_from_a_station(&out[id])) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(id + 5), out.end(), 0);
      }
    }
    if (change == 0 || end < datagram + 40) return;
    std::size_t at = datagram + 40;
    const bool udp = out[datagram + 6] == 17;
    if (out[datagram + 6] == 6) {
      at += 16;
    } else if (udp) {
      at += 6;
    } else if (out[datagram + 6] == 58) {
      at += 2;
    } else {
      return;
    }
    if (end <= at) return;
    if (end == at + 1) {
      out[at] = 0;
      return;
    }
    unsigned checksum = static_cast<unsigned>(out[at] << 8 | out[at + 1]);
    if (udp && checksum == 0) return;
    std::uint32_t sum = 0xffff - checksum + change;
    while (sum > 0xffff) sum = (sum & 0xffff) + (sum >> 16);
    checksum = 0xffff - sum;
    if (udp && checksum == 0) checksum = 0xffff;
    out[at] = static_cast<std::uint8_t>(checksum >> 8);
    out[at + 1] = static_cast<std::uint8_t>(checksum);
  }

  std::map<std::uint64_t, std::uint32_t> macs_;
  std::map<std::uint64_t, std::uint64_t> ids_;
  std::uint32_t last_mac_ = 0;
  std::uint64_t last_id_ = 0;
};

// IPv4 or IPv6 in a PPPoE session, its protocol field whole or compressed:
// the only records the copy may cut.
bool holds_traffic(const Record& r) {
  if (r.incl_len < 21 || r.data[12] != 0x88 || r.data[13] != 0x64 || r.data[14] != 0x11) {
    return false;
  }
  const bool compressed = (r.data[20] & 1) != 0;
  const std::uint8_t low = compressed ? r.data[20] : (r.incl_len > 21 ? r.data[21] : 0);
  return (compressed || r.data[20] == 0) && (low == 0x21 || low == 0x57);
}

// The copy to send against the capture of the same run: a record for each
// of the capture's, each of the capture's length; as much of it as is sent
// is the capture's but for a login's secrets, and only traffic is cut.
void check_copy(const Bytes& capture, const Bytes& copy, bool keep_user_name) {
  check(copy.size() >= trovik::kFileHeaderSize &&
            std::memcmp(copy.data(), trovik::kFileHeader, trovik::kFileHeaderSize) == 0,
        "the copy starts with the file header");
  const std::vector<Record> kept = records_of(capture);
  const std::vector<Record> sent = records_of(copy);
  check(sent.size() == kept.size(), "the copy has a record for each of the capture's");
  Addresses addresses;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const Record& k = kept[i];
    const Record& s = sent[i];
    check(s.orig_len == k.incl_len, "a copy's record has the capture's length as its original");
    check(s.incl_len <= s.orig_len, "a copy's record holds no more than its original");
    check(s.incl_len == s.orig_len || holds_traffic(k), "only the user's traffic is cut");
    Bytes want = hidden(k, keep_user_name);
    addresses.replace(want);
    check(std::equal(s.data, s.data + s.incl_len, want.begin()),
          "the copy is the capture but for a login's secrets and the stations' addresses");
    Bytes again(s.data, s.data + s.incl_len);
    trovik::hide_secrets(again.data(), s.incl_len, keep_user_name);
    check(std::equal(again.begin(), again.end(), s.data),
          "hiding a copy's record again changes nothing");
  }
}

// Whether `text` holds a control character other than a line end: C0, DEL,
// or C1 (U+0080 to U+009F, which a terminal may obey as ESC sequences).
bool holds_a_control(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f || (byte == 0xc2 && next < 0xa0)) return true;
  }
  return false;
}

// The report in both its forms: no byte from the capture may reach a
// terminal or a JSON reader as a control character.
void check_report_forms(const trovik::Report& report) {
  trovik::MessageText json;
  trovik::print_report_json(report, json);
  trovik::MessageText text;
  trovik::print_report_text(report, "copy", text);
  const std::string& j = json.text();
  check(!j.empty() && j.back() == '\n' && j.find('\n') == j.size() - 1,
        "the JSON report is one line");
  check(!holds_a_control(j), "the JSON report holds no control character");
  check(!holds_a_control(text.text()), "the text report holds no control character");
}

// The attempts: kept within their bound, in capture order, each verdict resting on its own records,
// and none contradicting the traffic its session carried.
void check_attempts(const trovik::Report& report) {
  using trovik::Verdict;
  const auto& attempts = report.attempts;
  check(attempts.size() <= 2 * trovik::kKeptAttempts, "at most twice kKeptAttempts are kept");
  check(
      report.attempt_count == static_cast<std::int64_t>(attempts.size()) + report.attempts_left_out,
      "the attempts kept and left out are all there were");
  check(report.attempts_left_out == 0 || attempts.size() == 2 * trovik::kKeptAttempts,
        "attempts are left out only past the bound");
  check(attempts.empty() ? report.verdict == Verdict::no_bring_up
                         : report.verdict == attempts.back().verdict,
        "the report's verdict is its last attempt's");
  std::int64_t previous_start = 0;
  for (const trovik::Attempt& a : attempts) {
    // An attempt may reach past the next one's start, by a late packet of
    // its session, but begins after the one before.
    check(a.first_record > previous_start && a.first_record <= a.last_record &&
              a.last_record <= report.records,
          "the attempts follow each other in capture order");
    previous_start = a.first_record;
    for (std::size_t i = 0; i < a.evidence_count; ++i) {
      check(a.evidence[i] >= a.first_record && a.evidence[i] <= a.last_record,
            "an attempt's verdict rests on its own records");
    }
    check(a.verdict != Verdict::no_bring_up, "an attempt has a verdict of its own");
    check(a.traffic_packets == 0 || a.verdict == Verdict::connected ||
              a.verdict == Verdict::ended || a.verdict == Verdict::echo_unanswered,
          "an attempt whose session carried traffic was up");
    check(a.unanswered_calls <= a.calls, "no more unanswered calls than calls");
  }
}

bool is_prefix(const Bytes& part, const Bytes& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What a reader made of an input: its records, field by field and with
// their bytes, and how it ended.
struct CaptureReading {
  trovik::CaptureOpen open = trovik::CaptureOpen::damaged;
  Bytes records;
  trovik::CaptureRead last = trovik::CaptureRead::record;
};

void append_field(Bytes& to, std::uint64_t value) {
  for (int i = 0; i < 8; ++i, value >>= 8) to.push_back(static_cast<std::uint8_t>(value));
}

template <class Reader>
CaptureReading read_capture(const Bytes& file, std::size_t chunk, std::size_t fail_at) {
  trovik::MemoryInputStream in(file, chunk, fail_at);
  Reader reader;
  CaptureReading r;
  r.open = reader.open(in);
  if (r.open != trovik::CaptureOpen::opened) return r;
  trovik::PacketBuffer buffer{};
  trovik::CaptureRecord record;
  std::size_t count = 0;
  while ((r.last = reader.next(record, buffer)) == trovik::CaptureRead::record) {
    // Every record takes at least a 16-byte header or block from the input.
    check(++count * 16 <= file.size(), "no more records than the input can hold");
    check(record.captured <= buffer.size(), "a record fits the buffer");
    check(record.nanoseconds < 1000000000, "nanoseconds stay below a second");
    for (const std::uint64_t field :
         {std::uint64_t{record.link_type}, std::uint64_t{record.has_time},
          static_cast<std::uint64_t>(record.seconds), std::uint64_t{record.nanoseconds},
          std::uint64_t{record.captured}, std::uint64_t{record.original},
          std::uint64_t{record.interface}, std::uint64_t{record.cut}}) {
      append_field(r.records, field);
    }
    r.records.insert(r.records.end(), buffer.begin(), buffer.begin() + record.captured);
  }
  check(reader.next(record, buffer) == r.last, "a reader's final result stays");
  return r;
}

template <class Reader>
void check_capture_reader(const Bytes& file, std::size_t chunk, std::size_t fail_at) {
  const CaptureReading whole = read_capture<Reader>(file, kNever, kNever);
  check(whole.last != trovik::CaptureRead::read_error, "no read error without a fault");
  const CaptureReading chunked = read_capture<Reader>(file, chunk, kNever);
  check(
      chunked.open == whole.open && chunked.records == whole.records && chunked.last == whole.last,
      "a reader reads the same in any chunks");
  if (fail_at >= file.size()) return;
  const CaptureReading failed = read_capture<Reader>(file, chunk, fail_at);
  check(is_prefix(failed.records, whole.records),
        "a reader delivers the same records up to a read error");
  check(failed.open == trovik::CaptureOpen::read_error ||
            failed.open == trovik::CaptureOpen::other_format ||
            (failed.open == whole.open && (failed.open != trovik::CaptureOpen::opened ||
                                           failed.last == trovik::CaptureRead::read_error ||
                                           failed.last == trovik::CaptureRead::damaged)),
        "a read error ends a reading as an error or as what was read before it");
}

template <class Reader>
std::int64_t records_read_back(const Bytes& copy) {
  trovik::MemoryInputStream in(copy);
  Reader reader;
  if (reader.open(in) != trovik::CaptureOpen::opened) return -1;
  trovik::PacketBuffer buffer{};
  trovik::CaptureRecord record;
  std::int64_t records = 0;
  trovik::CaptureRead last;
  while ((last = reader.next(record, buffer)) == trovik::CaptureRead::record) ++records;
  return last == trovik::CaptureRead::end ? records : -1;
}

// A capture file through trovik-share's run: it succeeds, says damage
// exactly where it reports it, and writes a copy of its own format that
// holds every record read.
void check_share_run(const Bytes& file, std::size_t chunk, bool keep_user_name) {
  trovik::MemoryInputStream in(file, chunk);
  trovik::ShareInput input(in);
  if (input.format() == trovik::InputFormat::dump) return;
  trovik::CaptureReport report;
  trovik::MemoryOutputStream copy_out;
  trovik::ShareCopy copy(copy_out, keep_user_name, false, input.format());
  trovik::ConsumerPair consumers(report, copy);
  trovik::DiscardingOutputStream capture;
  trovik::MessageText messages;
  trovik::ShareOutcome outcome;
  const int status = trovik::run_share(input, capture, "in", "out", messages, consumers, outcome);
  check(status == trovik::kExitSuccess, "a capture file's run without faults succeeds");
  const trovik::Report& shown = report.finish();
  check(shown.records == outcome.counts.found, "the report counts the records read");
  check(shown.damaged == outcome.damaged && outcome.damaged == !messages.text().empty(),
        "damage, and only damage, is said and reported");
  check_report_forms(shown);
  check(!copy.failed(), "the copy of a capture file is written whole");
  const std::int64_t sent = input.format() == trovik::InputFormat::pcap
                                ? records_read_back<trovik::PcapReader>(copy_out.bytes())
                                : records_read_back<trovik::PcapngReader>(copy_out.bytes());
  check(sent == outcome.counts.found || (sent == -1 && outcome.counts.found == 0),
        "the copy is a whole file of its format with every record read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int fault = data[0] & 3;
  const std::size_t chunk = (data[0] >> 2) == 0 ? kNever : (data[0] >> 2);
  const std::size_t at = static_cast<std::size_t>(data[1] | data[2] << 8 | data[3] << 16);
  const Bytes dump(data + 4, data + size);

  // Whether the copy keeps the user name: either way, from the input.
  const bool keep_user_name = (size & 1) != 0;
  trovik::CaptureReport report;
  trovik::MemoryOutputStream copy_out;
  trovik::ShareCopy copy(copy_out, keep_user_name);
  trovik::ConsumerPair consumers(report, copy);
  Run whole = convert(dump, chunk, kNever, kNever, false, &consumers);
  check(whole.status == trovik::kExitSuccess, "a run without faults succeeds");
  check(whole.output == expected_output(dump), "the output is the conversion of the dump");
  check_against_messages(whole);
  check(!copy.failed(), "the copy is written whole");
  check_copy(whole.output, copy_out.bytes(), keep_user_name);
  const trovik::Report& shown = report.finish();
  check(shown.records == whole.counts.found && shown.invalidated == whole.counts.lost,
        "the report counts the records the run found and invalidated");
  check_report_forms(shown);
  check_attempts(shown);

  check_capture_reader<trovik::PcapReader>(dump, chunk, fault == 2 ? at : kNever);
  check_capture_reader<trovik::PcapngReader>(dump, chunk, fault == 2 ? at : kNever);
  check_share_run(dump, chunk, keep_user_name);

  if (fault == 1) {
    Run r = convert(dump, chunk, at, kNever, false);
    check(is_prefix(r.output, whole.output) && r.output.size() == std::min(at, whole.output.size()),
          "a short output holds what it accepted of the whole conversion");
    bool fell_short = at < whole.output.size();
    check(r.status == (fell_short ? trovik::kExitFailure : trovik::kExitSuccess),
          "a short output, and only that, fails the run");
    if (fell_short) {
      check(at < trovik::kFileHeaderSize
                ? r.messages == "Error while writing header to 'out'\nDone\n"
                : r.messages.find(" occured!\n") != std::string::npos,
            "a short output is reported");
    }
  } else if (fault == 2) {
    Run r = convert(dump, chunk, kNever, at, false);
    bool failed = at < dump.size();
    Bytes read =
        failed ? Bytes(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(at)) : dump;
    check(r.output == expected_output(read), "what was read before an error is converted");
    check(r.status == (failed ? trovik::kExitFailure : trovik::kExitSuccess),
          "a read error, and only that, fails the run");
    check(failed == (r.messages.find("Error while reading 'in'\n") != std::string::npos),
          "a read error is reported");
  } else if (fault == 3) {
    Run r = convert(dump, chunk, kNever, kNever, true);
    check(r.output == whole.output, "a failing close changes nothing written");
    check(r.status == trovik::kExitFailure, "a failing close fails the run");
    check(ends_with(r.messages, "Error while writing 'out'\nDone\n"),
          "a failing close is reported");
  }
  return 0;
}

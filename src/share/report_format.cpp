// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/report_format.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "share/report_causes.hpp"

namespace trovik {

namespace {

// The length of a well-formed UTF-8 sequence at text[i], or 0.
std::size_t utf8_sequence(const std::uint8_t* text, std::size_t i, std::size_t n) {
  const std::uint8_t lead = text[i];
  std::size_t size = 0;
  std::uint32_t min = 0;
  std::uint32_t code = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2, min = 0x80, code = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3, min = 0x800, code = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4, min = 0x10000, code = lead & 0x07U;
  } else {
    return 0;
  }
  if (n - i < size) return 0;
  for (std::size_t k = 1; k < size; ++k) {
    if ((text[i + k] & 0xc0) != 0x80) return 0;
    code = code << 6 | (text[i + k] & 0x3fU);
  }
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return size;
}

// A text from the capture, as UTF-8: bytes that are not UTF-8 are taken
// for Latin-1, the other encoding a server's message is likely to be in.
// Control characters become a space for a person and \u escapes for JSON,
// so that no capture can move the terminal's cursor or break the JSON.
std::string readable(const ReportText& text, bool json) {
  std::string out;
  for (std::size_t i = 0; i < text.size;) {
    const std::uint8_t byte = text.bytes[i];
    const std::size_t size = byte < 0x80 ? 1 : utf8_sequence(text.bytes, i, text.size);
    // The C1 controls, U+0080 to U+009F, as Latin-1 or UTF-8: a terminal
    // takes U+009B for ESC [.
    const std::uint8_t c1 = size == 0 ? byte : (size == 2 && byte == 0xc2 ? text.bytes[i + 1] : 0);
    if (byte < 0x20 || byte == 0x7f || (c1 >= 0x80 && c1 < 0xa0)) {
      if (json) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte < 0x80 ? byte : c1);
        out += escape;
      } else {
        out += ' ';
      }
      i += size == 0 ? 1 : size;
    } else if (byte < 0x80) {
      if (json && (byte == '"' || byte == '\\')) out += '\\';
      out += static_cast<char>(byte);
      ++i;
    } else if (size != 0) {
      out.append(reinterpret_cast<const char*>(text.bytes + i), size);
      i += size;
    } else {
      out += static_cast<char>(0xc0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3f));
      ++i;
    }
  }
  if (text.cut) out += json ? "\\u2026" : "\xe2\x80\xa6";
  return out;
}

std::string address_text(const std::uint8_t* a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return text;
}

// An IPv6 prefix as RFC 5952 writes an address: groups in lower-case hex
// without leading zeros, the longest run of two or more zero groups as ::.
std::string prefix_text(const std::uint8_t* address, unsigned length) {
  constexpr int kGroups = 8;
  unsigned groups[kGroups];
  for (std::size_t i = 0; i < kGroups; ++i) {
    groups[i] = static_cast<unsigned>(address[2 * i] << 8 | address[2 * i + 1]);
  }
  int best = -1;
  int best_size = 1;
  for (int i = 0; i < kGroups;) {
    int size = 0;
    while (i + size < kGroups && groups[i + size] == 0) ++size;
    if (size > best_size) best = i, best_size = size;
    i += size > 0 ? size : 1;
  }
  std::string out;
  char group[8];
  for (int i = 0; i < kGroups; ++i) {
    if (i == best) {
      out += "::";
      i += best_size - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(group, sizeof group, "%x", groups[i]);
    out += group;
  }
  return out + "/" + std::to_string(length);
}

const char* tag_name(std::uint16_t tag) {
  switch (tag) {
    case kTagServiceNameError:
      return "Service-Name-Error";
    case kTagAcSystemError:
      return "AC-System-Error";
    default:
      return "Generic-Error";
  }
}

// The login the server asked for, as the whole capture's summary names it
// ("pap", "chap", "other").
const char* asked_name(AuthProtocol auth) {
  switch (auth) {
    case AuthProtocol::none:
      return "none";
    case AuthProtocol::pap:
      return "pap";
    case AuthProtocol::chap:
    case AuthProtocol::chap_md5:
      return "chap";
    default:
      return "other";
  }
}

// An attempt's login, in its JSON name; null for none.
const char* protocol_name(AuthProtocol auth) {
  switch (auth) {
    case AuthProtocol::none:
      return nullptr;
    case AuthProtocol::pap:
      return "pap";
    case AuthProtocol::chap:
      return "chap";
    case AuthProtocol::chap_md5:
      return "chap_md5";
    case AuthProtocol::ms_chap:
      return "ms_chap";
    case AuthProtocol::ms_chap_v2:
      return "ms_chap_v2";
    case AuthProtocol::eap:
      return "eap";
    case AuthProtocol::other:
      break;
  }
  return "other";
}

// As a person reads it.
const char* protocol_title(AuthProtocol auth) {
  switch (auth) {
    case AuthProtocol::pap:
      return "PAP";
    case AuthProtocol::chap:
      return "CHAP";
    case AuthProtocol::chap_md5:
      return "CHAP-MD5";
    case AuthProtocol::ms_chap:
      return "MS-CHAP";
    case AuthProtocol::ms_chap_v2:
      return "MS-CHAPv2";
    case AuthProtocol::eap:
      return "EAP";
    default:
      return "another login";
  }
}

const char* side_name(Side side) {
  switch (side) {
    case Side::router:
      return "router";
    case Side::server:
      return "server";
    default:
      return "unknown";
  }
}

const char* outcome_name(AuthOutcome outcome) {
  switch (outcome) {
    case AuthOutcome::accepted:
      return "accepted";
    case AuthOutcome::rejected:
      return "rejected";
    default:
      return "none";
  }
}

const char* ipv6cp_name(Ipv6cpState state) {
  switch (state) {
    case Ipv6cpState::tried:
      return "tried";
    case Ipv6cpState::up:
      return "up";
    case Ipv6cpState::refused:
      return "refused";
    default:
      return nullptr;
  }
}

bool same_text(const ReportText& a, const ReportText& b) {
  return a.present == b.present && a.size == b.size && std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

// Attempts that ended alike are told once, with their count.
bool alike(const Attempt& a, const Attempt& b) {
  return a.verdict == b.verdict && a.ended_by == b.ended_by && a.end_binary == b.end_binary &&
         a.auth_error_code == b.auth_error_code && a.auth_failures == b.auth_failures &&
         same_text(a.auth_message, b.auth_message) && same_text(a.end_text, b.end_text);
}

// A run of attempts in the report's list that ended alike: [first, end).
std::size_t run_end(const Report& r, std::size_t first) {
  const std::size_t gap = r.attempts_left_out > 0 ? kKeptAttempts : r.attempts.size();
  const std::size_t limit = first < gap ? gap : r.attempts.size();
  std::size_t end = first + 1;
  while (end < limit && alike(r.attempts[first], r.attempts[end])) ++end;
  return end;
}

// The number the run's first attempt has in the capture: past the gap,
// the attempts left out count too.
std::int64_t attempt_number(const Report& r, std::size_t index) {
  const std::int64_t n = static_cast<std::int64_t>(index) + 1;
  return r.attempts_left_out > 0 && index >= kKeptAttempts ? n + r.attempts_left_out : n;
}

std::string ended_by_text(Side side) {
  return side == Side::router ? "the router" : side == Side::server ? "the server" : "one end";
}

// Why an attempt ended, where the capture says: its text, or what it was.
std::string end_reason_text(const Attempt& a) {
  if (a.end_text.size > 0) return ": \"" + readable(a.end_text, false) + "\"";
  if (a.end_binary > 0) return " (binary data, " + std::to_string(a.end_binary) + " bytes)";
  return "";
}

std::string auth_error_text(const Attempt& a) {
  if (a.auth_error_code == 0) return "";
  const char* meaning = ms_chap_error_text(a.auth_error_code);
  std::string text = std::string(" (") + protocol_title(a.auth_protocol) + " error " +
                     std::to_string(a.auth_error_code);
  if (meaning != nullptr) text += std::string(": ") + meaning;
  return text + ")";
}

std::string verdict_sentence(const Attempt& a) {
  char text[160];
  switch (a.verdict) {
    case Verdict::no_answer:
      std::snprintf(text, sizeof text, "No access server answered the router's %" PRId64 " calls.",
                    a.unanswered_calls);
      return text;
    case Verdict::no_session:
      return "An access server offered a connection, but no session was confirmed.";
    case Verdict::login_rejected: {
      std::string sentence = "The login was rejected";
      if (a.auth_failures > 1) sentence += " " + std::to_string(a.auth_failures) + " times";
      if (a.auth_message.size > 0) sentence += ": \"" + readable(a.auth_message, false) + "\"";
      return sentence + auth_error_text(a) + ".";
    }
    case Verdict::auth_refused:
      return std::string("The router refused the login the server asked for (") +
             protocol_title(a.auth_protocol) + ")" +
             (a.auth_refused_nak ? " and proposed another." : ".");
    case Verdict::connected:
      if (a.has_address) return "Connected, with the address " + address_text(a.address) + ".";
      if (a.ipv6cp == Ipv6cpState::up) return "Connected over IPv6.";
      return "Connected: the session carried the user's traffic.";
    case Verdict::ended:
      return "The connection was ended by " + ended_by_text(a.ended_by) + end_reason_text(a) + ".";
    case Verdict::echo_unanswered:
      std::snprintf(text, sizeof text,
                    "The line stopped answering: %" PRId64 " echo requests went unanswered.",
                    a.echo_unanswered);
      return text;
    case Verdict::incomplete:
      return "A session began, but the connection did not come up in this capture.";
    case Verdict::no_bring_up:
      break;
  }
  return "No dial-in is in this capture.";
}

// What else an attempt showed, in a line: its login, what it was given,
// its MRU, and how it ended where the verdict does not say.
std::string attempt_details(const Attempt& a) {
  std::string line;
  const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : "; ") + part; };
  if (a.began_before_capture) add("began before the capture");
  if (a.calls > 0 && a.verdict != Verdict::no_answer) {
    add(std::to_string(a.calls) + (a.calls == 1 ? " call" : " calls"));
  }
  if (a.ac_name.size > 0) add("access concentrator \"" + readable(a.ac_name, false) + "\"");
  for (std::size_t i = 0; i < a.discovery_error_count; ++i) {
    add(std::string(tag_name(a.discovery_errors[i].tag)) + " \"" +
        readable(a.discovery_errors[i].text, false) + "\"");
  }
  if (a.user_name.present) add("user \"" + readable(a.user_name, false) + "\"");
  if (a.auth != AuthOutcome::none && a.verdict != Verdict::login_rejected) {
    std::string login = std::string(protocol_title(a.auth_protocol)) + " login " +
                        (a.auth == AuthOutcome::accepted ? "accepted" : "rejected");
    if (a.auth_message.size > 0) login += ": \"" + readable(a.auth_message, false) + "\"";
    add(login + auth_error_text(a));
  }
  if (a.mru_router != 0 || a.mru_server != 0) {
    std::string mru = "MRU";
    if (a.mru_router != 0) mru += " router " + std::to_string(a.mru_router);
    if (a.mru_server != 0)
      mru += std::string(a.mru_router != 0 ? "," : "") + " server " + std::to_string(a.mru_server);
    if (a.calls > 0 && (a.mru_router > kPppoeMru || a.mru_server > kPppoeMru) &&
        !(a.max_payload_asked && a.max_payload_answered)) {
      mru += " without the PPP-Max-Payload tag (RFC 4638): packets over 1492 bytes may be lost";
    }
    add(mru);
  }
  if (a.has_address && a.verdict != Verdict::connected) add("address " + address_text(a.address));
  if (a.dns_count > 0) {
    std::string dns = "name servers";
    for (std::size_t i = 0; i < a.dns_count; ++i)
      dns += (i == 0 ? " " : ", ") + address_text(a.dns[i]);
    add(dns);
  } else if (a.dns_rejected) {
    add("no name servers: the server rejected them");
  }
  if (a.ipv6cp == Ipv6cpState::refused) add("IPv6 refused by the server");
  if (a.has_prefix) add("IPv6 prefix " + prefix_text(a.prefix, a.prefix_length));
  if (a.router_advertisement) add("a router advertisement");
  if (a.ended && a.verdict != Verdict::ended) {
    add("ended by " + ended_by_text(a.ended_by) + end_reason_text(a));
  }
  return line;
}

void print_attempts(const Report& r, MessageSink& out) {
  out.print("\nDial-in attempts: %" PRId64 "\n", r.attempt_count);
  for (std::size_t i = 0; i < r.attempts.size();) {
    if (r.attempts_left_out > 0 && i == kKeptAttempts) {
      out.print("  ... %" PRId64 " more attempts ...\n", r.attempts_left_out);
    }
    const std::size_t end = run_end(r, i);
    const Attempt& a = r.attempts[i];
    const Attempt& last = r.attempts[end - 1];
    if (end - i > 1) {
      out.print(
          "  %" PRId64 "-%" PRId64 " (%" PRId64 " alike), records %" PRId64 "-%" PRId64 ": %s\n",
          attempt_number(r, i), attempt_number(r, end - 1), static_cast<std::int64_t>(end - i),
          a.first_record, last.last_record, verdict_sentence(a).c_str());
    } else {
      out.print("  %" PRId64 ", records %" PRId64 "-%" PRId64 ": %s\n", attempt_number(r, i),
                a.first_record, a.last_record, verdict_sentence(a).c_str());
    }
    const std::string details = attempt_details(last);
    if (!details.empty()) out.print("      %s\n", details.c_str());
    i = end;
  }
}

void print_json_text(const ReportText& text, MessageSink& out) {
  if (text.present) {
    out.print("\"%s\"", readable(text, true).c_str());
  } else {
    out.print("null");
  }
}

void print_json_name(const char* name, MessageSink& out) {
  if (name != nullptr) {
    out.print("\"%s\"", name);
  } else {
    out.print("null");
  }
}

// An English text of report_causes, as JSON: it holds no quote, backslash
// or control character.
void print_json_advice(const Advice& advice, MessageSink& out) {
  out.print(",\"cause\":\"%s\",\"next_step\":\"%s\"", advice.cause, advice.next_step);
}

void print_json_mru(std::uint16_t mru, MessageSink& out) {
  if (mru != 0) {
    out.print("%u", static_cast<unsigned>(mru));
  } else {
    out.print("null");
  }
}

void print_json_attempt(const Attempt& a, MessageSink& out) {
  out.print("{\"first_record\":%" PRId64 ",\"last_record\":%" PRId64 ",\"verdict\":\"%s\"",
            a.first_record, a.last_record, verdict_name(a.verdict));
  out.print(",\"evidence\":[");
  for (std::size_t i = 0; i < a.evidence_count; ++i) {
    out.print("%s%" PRId64, i == 0 ? "" : ",", a.evidence[i]);
  }
  out.print("]");
  print_json_advice(advice_for(a), out);
  out.print(",\"began_before_capture\":%s,\"calls\":%" PRId64 ",\"unanswered_calls\":%" PRId64
            ",\"ac_name\":",
            a.began_before_capture ? "true" : "false", a.calls, a.unanswered_calls);
  print_json_text(a.ac_name, out);
  out.print(",\"discovery_errors\":[");
  for (std::size_t i = 0; i < a.discovery_error_count; ++i) {
    out.print("%s{\"tag\":\"%s\",\"text\":\"%s\"}", i == 0 ? "" : ",",
              tag_name(a.discovery_errors[i].tag),
              readable(a.discovery_errors[i].text, true).c_str());
  }
  out.print("],\"session_confirmed\":%s,\"auth_protocol\":",
            a.session_confirmed ? "true" : "false");
  print_json_name(protocol_name(a.auth_protocol), out);
  out.print(",\"auth_refused\":%s,\"auth\":\"%s\",\"auth_failures\":%" PRId64 ",\"auth_message\":",
            a.auth_refused ? "true" : "false", outcome_name(a.auth), a.auth_failures);
  print_json_text(a.auth_message, out);
  out.print(",\"auth_error\":");
  if (a.auth_error_code != 0) {
    out.print("{\"code\":%d,\"text\":", a.auth_error_code);
    print_json_name(ms_chap_error_text(a.auth_error_code), out);
    out.print("}");
  } else {
    out.print("null");
  }
  out.print(",\"user_name\":");
  print_json_text(a.user_name, out);
  out.print(",\"lcp_up\":%s,\"mru\":{\"router\":", a.lcp_up ? "true" : "false");
  print_json_mru(a.mru_router, out);
  out.print(",\"server\":");
  print_json_mru(a.mru_server, out);
  out.print("},\"max_payload_tag\":");
  if (a.calls > 0 || a.session_confirmed) {
    out.print(a.max_payload_asked && a.max_payload_answered ? "true" : "false");
  } else {
    out.print("null");
  }
  out.print(",\"address\":");
  print_json_name(a.has_address ? address_text(a.address).c_str() : nullptr, out);
  out.print(",\"dns\":[");
  for (std::size_t i = 0; i < a.dns_count; ++i) {
    out.print("%s\"%s\"", i == 0 ? "" : ",", address_text(a.dns[i]).c_str());
  }
  out.print("],\"dns_rejected\":%s,\"ipv6cp\":", a.dns_rejected ? "true" : "false");
  print_json_name(ipv6cp_name(a.ipv6cp), out);
  out.print(",\"ipv6_prefix\":");
  print_json_name(a.has_prefix ? prefix_text(a.prefix, a.prefix_length).c_str() : nullptr, out);
  out.print(",\"router_advertisement\":%s,\"ended\":%s,\"ended_by\":",
            a.router_advertisement ? "true" : "false", a.ended ? "true" : "false");
  print_json_name(a.ended_by == Side::unknown ? nullptr : side_name(a.ended_by), out);
  out.print(",\"end_reason\":");
  print_json_text(a.end_text, out);
  out.print(",\"end_reason_binary\":");
  if (a.end_binary > 0) {
    out.print("%" PRId64, static_cast<std::int64_t>(a.end_binary));
  } else {
    out.print("null");
  }
  out.print(",\"echo_requests\":%" PRId64 ",\"echo_unanswered\":%" PRId64
            ",\"traffic_packets\":%" PRId64 "}",
            a.echo_requests, a.echo_unanswered, a.traffic_packets);
}

}  // namespace

namespace {

const char* format_name(InputFormat format) {
  switch (format) {
    case InputFormat::pcap:
      return "pcap";
    case InputFormat::pcapng:
      return "pcapng";
    case InputFormat::dump:
      break;
  }
  return "dump";
}

// What the copy left out, by LeftOut's order: the JSON form's names, and
// the text form's words.
struct LeftOutName {
  const char* json;
  const char* text;
};
constexpr LeftOutName kLeftOutNames[kLeftOutKinds] = {
    {"comments", "comments"},
    {"custom_options", "custom options"},
    {"machine", "what names the machine and its software"},
    {"interface_names", "interface names and descriptions"},
    {"interface_addresses", "the interfaces' own addresses"},
    {"capture_filters", "capture filters"},
    {"other_options", "other options"},
    {"name_resolution", "name resolution blocks (host names)"},
    {"decryption_secrets", "decryption secrets blocks (keys)"},
    {"custom_blocks", "custom blocks"},
    {"other_blocks", "other blocks (statistics and the like)"},
};

bool any_left_out(const Report& r) {
  for (const std::int64_t count : r.left_out) {
    if (count > 0) return true;
  }
  return false;
}

// A capture file's format, whether it was damaged, and what its copy left
// out; nothing for a dump, which is always read to its end.
void print_file_text(const Report& r, const char* copy_path, MessageSink& out) {
  if (r.format == InputFormat::dump) return;
  out.print("\nRead as a %s file", format_name(r.format));
  if (r.damaged) {
    out.print(", damaged after %" PRId64 " records: what came before is read", r.damaged_after);
  }
  out.print(".\n");
  if (copy_path == nullptr || !any_left_out(r)) return;
  out.print("The copy leaves out of it:");
  const char* separator = " ";
  for (std::size_t i = 0; i < kLeftOutKinds; ++i) {
    if (r.left_out[i] == 0) continue;
    out.print("%s%s (%" PRId64 ")", separator, kLeftOutNames[i].text, r.left_out[i]);
    separator = ", ";
  }
  out.print("\n");
}

}  // namespace

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::no_answer:
      return "no_answer";
    case Verdict::no_session:
      return "no_session";
    case Verdict::login_rejected:
      return "login_rejected";
    case Verdict::auth_refused:
      return "auth_refused";
    case Verdict::connected:
      return "connected";
    case Verdict::ended:
      return "ended";
    case Verdict::echo_unanswered:
      return "echo_unanswered";
    case Verdict::incomplete:
      return "incomplete";
    case Verdict::no_bring_up:
      break;
  }
  return "no_bring_up";
}

Advice report_advice(const Report& report) {
  const Attempt* last = report.last_attempt();
  return last != nullptr ? advice_for(*last) : advice_for_no_attempt();
}

void print_report_text(const Report& r, const char* copy_path, MessageSink& out) {
  const Attempt* last = r.last_attempt();
  out.print("What the capture shows: %s", last != nullptr ? verdict_sentence(*last).c_str()
                                                          : verdict_sentence(Attempt{}).c_str());
  if (r.attempt_count > 1) out.print(" (after %" PRId64 " attempts)", r.attempt_count);
  out.print("\n");
  if (r.evidence_count > 0) {
    out.print("  (record%s", r.evidence_count > 1 ? "s" : "");
    for (std::size_t i = 0; i < r.evidence_count; ++i) {
      out.print("%s %" PRId64, i == 0 ? "" : ",", r.evidence[i]);
    }
    out.print(")\n");
  }
  const Advice advice = report_advice(r);
  out.print("  Why: %s\n  What to try: %s\n", advice.cause, advice.next_step);
  if (r.attempt_count > 0) print_attempts(r, out);

  out.print("\nPPPoE discovery: %" PRId64 " PADI, %" PRId64 " PADO, %" PRId64 " PADR, %" PRId64
            " PADS, %" PRId64 " PADT\n",
            r.padi, r.pado, r.padr, r.pads, r.padt);
  for (std::size_t i = 0; i < r.ac_name_count; ++i) {
    out.print("  access concentrator \"%s\"\n", readable(r.ac_names[i], false).c_str());
  }
  for (std::size_t i = 0; i < r.discovery_error_count; ++i) {
    out.print("  %s \"%s\"\n", tag_name(r.discovery_errors[i].tag),
              readable(r.discovery_errors[i].text, false).c_str());
  }
  if (r.echo_requests > 0) {
    out.print("LCP echo requests: %" PRId64 ", %" PRId64 " unanswered at the end\n",
              r.echo_requests, r.echo_unanswered);
  }
  if (r.invalidated > 0 || r.malformed > 0) {
    out.print("Damaged: %" PRId64 " invalidated (empty records), %" PRId64
              " cut short or malformed\n",
              r.invalidated, r.malformed);
  }

  out.print("\nWhat it holds of yours:\n");
  if (r.holds_login()) {
    out.print("  your login:");
    if (r.user_name.present) out.print(" user name \"%s\"", readable(r.user_name, false).c_str());
    if (r.password_plain) out.print("%s password in plain text", r.user_name.present ? "," : "");
    if (r.chap_response) {
      out.print("%s a CHAP response, which can be attacked offline",
                r.user_name.present || r.password_plain ? "," : "");
    }
    out.print("\n");
  } else {
    out.print("  no login\n");
  }
  out.print("  your own traffic: %" PRId64 " packets, %" PRId64 " bytes\n", r.traffic_packets,
            r.traffic_bytes);
  print_file_text(r, copy_path, out);
  if (copy_path != nullptr) {
    out.print(
        "\nThe copy to send, '%s', leaves out the password, the CHAP response, the user name "
        "(unless kept) and the content of your traffic, and replaces every MAC address but for "
        "its maker's part.\n",
        copy_path);
  }
}

void print_report_json(const Report& r, MessageSink& out) {
  out.print("{\"report_version\":%d,\"verdict\":\"%s\",\"evidence\":[", kReportVersion,
            verdict_name(r.verdict));
  for (std::size_t i = 0; i < r.evidence_count; ++i) {
    out.print("%s%" PRId64, i == 0 ? "" : ",", r.evidence[i]);
  }
  out.print("]");
  print_json_advice(report_advice(r), out);
  out.print(",\"format\":\"%s\",\"damaged\":%s,\"left_out\":[", format_name(r.format),
            r.damaged ? "true" : "false");
  const char* separator = "";
  for (std::size_t i = 0; i < kLeftOutKinds; ++i) {
    if (r.left_out[i] == 0) continue;
    out.print("%s\"%s\"", separator, kLeftOutNames[i].json);
    separator = ",";
  }
  out.print("]");
  out.print(",\"records\":%" PRId64 ",\"invalidated\":%" PRId64 ",\"malformed\":%" PRId64,
            r.records, r.invalidated, r.malformed);
  out.print(",\"padi\":%" PRId64 ",\"pado\":%" PRId64 ",\"padr\":%" PRId64 ",\"pads\":%" PRId64
            ",\"padt\":%" PRId64 ",\"unanswered_calls\":%" PRId64,
            r.padi, r.pado, r.padr, r.pads, r.padt, r.unanswered_calls);
  out.print(",\"ac_names\":[");
  for (std::size_t i = 0; i < r.ac_name_count; ++i) {
    out.print("%s\"%s\"", i == 0 ? "" : ",", readable(r.ac_names[i], true).c_str());
  }
  out.print("],\"discovery_errors\":[");
  for (std::size_t i = 0; i < r.discovery_error_count; ++i) {
    out.print("%s{\"tag\":\"%s\",\"text\":\"%s\"}", i == 0 ? "" : ",",
              tag_name(r.discovery_errors[i].tag),
              readable(r.discovery_errors[i].text, true).c_str());
  }
  out.print("],\"session_confirmed\":%s,\"lcp_up\":%s,\"auth_asked\":\"%s\",\"auth\":\"%s\"",
            r.session_confirmed ? "true" : "false", r.lcp_up ? "true" : "false",
            asked_name(r.auth_asked), outcome_name(r.auth));
  out.print(",\"auth_message\":");
  print_json_text(r.auth_message, out);
  out.print(",\"ipcp_up\":%s,\"address\":", r.ipcp_up ? "true" : "false");
  print_json_name(r.has_address ? address_text(r.address).c_str() : nullptr, out);
  out.print(",\"dns\":[");
  for (std::size_t i = 0; i < r.dns_count; ++i) {
    out.print("%s\"%s\"", i == 0 ? "" : ",", address_text(r.dns[i]).c_str());
  }
  out.print("],\"ipv6cp_up\":%s,\"terminated\":%s,\"terminated_by\":\"%s\",\"terminate_text\":",
            r.ipv6cp_up ? "true" : "false", r.terminated ? "true" : "false",
            side_name(r.terminated_by));
  print_json_text(r.terminate_text, out);
  out.print(",\"echo_requests\":%" PRId64 ",\"echo_unanswered\":%" PRId64, r.echo_requests,
            r.echo_unanswered);
  out.print(",\"user_name\":");
  print_json_text(r.user_name, out);
  out.print(",\"password_plain\":%s,\"chap_response\":%s,\"holds_login\":%s",
            r.password_plain ? "true" : "false", r.chap_response ? "true" : "false",
            r.holds_login() ? "true" : "false");
  out.print(",\"traffic_packets\":%" PRId64 ",\"traffic_bytes\":%" PRId64, r.traffic_packets,
            r.traffic_bytes);
  out.print(",\"attempt_count\":%" PRId64 ",\"attempts_left_out\":%" PRId64 ",\"attempts\":[",
            r.attempt_count, r.attempts_left_out);
  for (std::size_t i = 0; i < r.attempts.size(); ++i) {
    if (i > 0) out.print(",");
    print_json_attempt(r.attempts[i], out);
  }
  out.print("]}\n");
}

}  // namespace trovik

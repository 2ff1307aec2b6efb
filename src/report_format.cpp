// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "report_format.hpp"

#include <cinttypes>
#include <cstdio>
#include <string>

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

const char* auth_name(AuthProtocol auth) {
  switch (auth) {
    case AuthProtocol::pap:
      return "pap";
    case AuthProtocol::chap:
      return "chap";
    case AuthProtocol::other:
      return "other";
    default:
      return "none";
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

void print_verdict_sentence(const Report& r, MessageSink& out) {
  switch (r.verdict) {
    case Verdict::no_answer:
      out.print("No access server answered the router's %" PRId64 " calls.\n", r.unanswered_calls);
      break;
    case Verdict::no_session:
      out.print("An access server offered a connection, but no session was confirmed.\n");
      break;
    case Verdict::login_rejected:
      if (r.auth_message.size > 0) {
        out.print("The login was rejected: \"%s\".\n", readable(r.auth_message, false).c_str());
      } else {
        out.print("The login was rejected.\n");
      }
      break;
    case Verdict::connected:
      if (r.has_address) {
        out.print("Connected, with the address %s.\n", address_text(r.address).c_str());
      } else {
        out.print("Connected over IPv6.\n");
      }
      break;
    case Verdict::ended: {
      const char* by = r.terminated_by == Side::router   ? "the router"
                       : r.terminated_by == Side::server ? "the server"
                                                         : "one end";
      if (r.terminate_text.size > 0) {
        out.print("The connection was ended by %s: \"%s\".\n", by,
                  readable(r.terminate_text, false).c_str());
      } else {
        out.print("The connection was ended by %s.\n", by);
      }
      break;
    }
    case Verdict::echo_unanswered:
      out.print("The line stopped answering: %" PRId64 " echo requests went unanswered.\n",
                r.echo_unanswered);
      break;
    case Verdict::incomplete:
      out.print("A session began, but the connection did not come up in this capture.\n");
      break;
    case Verdict::no_bring_up:
      out.print("Nothing of a connection's bring-up is in this capture, only traffic.\n");
      break;
  }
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

void print_report_text(const Report& r, const char* copy_path, MessageSink& out) {
  out.print("What the capture shows: ");
  print_verdict_sentence(r, out);
  if (r.evidence_count > 0) {
    out.print("  (record%s", r.evidence_count > 1 ? "s" : "");
    for (std::size_t i = 0; i < r.evidence_count; ++i) {
      out.print("%s %" PRId64, i == 0 ? "" : ",", r.evidence[i]);
    }
    out.print(")\n");
  }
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
  out.print("PPP: LCP %s", r.lcp_up ? "up both ways" : "not up");
  if (r.auth_asked == AuthProtocol::pap) out.print(", the server asked for PAP");
  if (r.auth_asked == AuthProtocol::chap) out.print(", the server asked for CHAP");
  if (r.auth_asked == AuthProtocol::other) out.print(", the server asked for another login");
  out.print("\n");
  if (r.auth != AuthOutcome::none) {
    out.print("  login %s", r.auth == AuthOutcome::accepted ? "accepted" : "rejected");
    if (r.auth_message.size > 0) out.print(": \"%s\"", readable(r.auth_message, false).c_str());
    out.print("\n");
  }
  if (r.has_address) {
    out.print("  IPCP %s, address %s", r.ipcp_up ? "up" : "not up",
              address_text(r.address).c_str());
    for (std::size_t i = 0; i < r.dns_count; ++i) {
      out.print("%s %s", i == 0 ? ", name servers" : ",", address_text(r.dns[i]).c_str());
    }
    out.print("\n");
  }
  if (r.ipv6cp_up) out.print("  IPv6CP up\n");
  if (r.terminated) {
    out.print("  ended by the %s", side_name(r.terminated_by));
    if (r.terminate_text.size > 0) out.print(": \"%s\"", readable(r.terminate_text, false).c_str());
    out.print("\n");
  }
  if (r.echo_requests > 0) {
    out.print("  %" PRId64 " LCP echo requests, %" PRId64 " unanswered at the end\n",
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
  if (copy_path != nullptr) {
    out.print(
        "\nThe copy to send, '%s', leaves out the password, the CHAP response, the user name "
        "(unless kept) and the content of your traffic.\n",
        copy_path);
  }
}

void print_report_json(const Report& r, MessageSink& out) {
  out.print("{\"verdict\":\"%s\",\"evidence\":[", verdict_name(r.verdict));
  for (std::size_t i = 0; i < r.evidence_count; ++i) {
    out.print("%s%" PRId64, i == 0 ? "" : ",", r.evidence[i]);
  }
  out.print("],\"records\":%" PRId64 ",\"invalidated\":%" PRId64 ",\"malformed\":%" PRId64,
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
            auth_name(r.auth_asked), outcome_name(r.auth));
  out.print(",\"auth_message\":");
  if (r.auth_message.present) {
    out.print("\"%s\"", readable(r.auth_message, true).c_str());
  } else {
    out.print("null");
  }
  out.print(",\"ipcp_up\":%s,\"address\":", r.ipcp_up ? "true" : "false");
  if (r.has_address) {
    out.print("\"%s\"", address_text(r.address).c_str());
  } else {
    out.print("null");
  }
  out.print(",\"dns\":[");
  for (std::size_t i = 0; i < r.dns_count; ++i) {
    out.print("%s\"%s\"", i == 0 ? "" : ",", address_text(r.dns[i]).c_str());
  }
  out.print("],\"ipv6cp_up\":%s,\"terminated\":%s,\"terminated_by\":\"%s\",\"terminate_text\":",
            r.ipv6cp_up ? "true" : "false", r.terminated ? "true" : "false",
            side_name(r.terminated_by));
  if (r.terminate_text.present) {
    out.print("\"%s\"", readable(r.terminate_text, true).c_str());
  } else {
    out.print("null");
  }
  out.print(",\"echo_requests\":%" PRId64 ",\"echo_unanswered\":%" PRId64, r.echo_requests,
            r.echo_unanswered);
  out.print(",\"user_name\":");
  if (r.user_name.present) {
    out.print("\"%s\"", readable(r.user_name, true).c_str());
  } else {
    out.print("null");
  }
  out.print(",\"password_plain\":%s,\"chap_response\":%s,\"holds_login\":%s",
            r.password_plain ? "true" : "false", r.chap_response ? "true" : "false",
            r.holds_login() ? "true" : "false");
  out.print(",\"traffic_packets\":%" PRId64 ",\"traffic_bytes\":%" PRId64 "}\n", r.traffic_packets,
            r.traffic_bytes);
}

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The texts are marked as gettext marks them, catalog.gettext("...") and
// catalog.ngettext("...", "...", n), for po/make_pot.sh to find: the ones the
// desktop launcher has too are one message in po/ for both. What a capture
// shows is said in the report's own English (src/report_causes.cpp), looked
// up in po/ as it is.
#include "desktop/open_texts.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "share/report_format.hpp"

namespace trovik {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

std::string number(std::int64_t n) { return std::to_string(n); }

std::uint64_t count(std::int64_t n) { return n < 0 ? 0 : static_cast<std::uint64_t>(n); }

// Where a locale name's language ends: "fr" of "fr-FR", "fr_CA.UTF-8".
std::string language_of(const std::string& locale) {
  return locale.substr(0, locale.find_first_of("-_.@"));
}

// "8 packets converted, 1 of them damaged, kept as an empty record".
std::string counts(const Catalog& catalog, const PacketCounts& packets) {
  std::string found =
      fill(catalog.ngettext("{n} packet converted", "{n} packets converted", count(packets.found)),
           {{"n", number(packets.found)}});
  if (packets.lost == 0) return found;
  const std::string damaged =
      fill(catalog.ngettext("{n} of them damaged, kept as an empty record",
                            "{n} of them damaged, kept as empty records", count(packets.lost)),
           {{"n", number(packets.lost)}});
  return fill(catalog.gettext("{found}, {invalidated}"),
              {{"found", found}, {"invalidated", damaged}});
}

// What the capture holds of the user's login, and which file to send
// instead.
std::string login_text(const Catalog& catalog, const Outcome& outcome) {
  const Report& report = outcome.report;
  std::string text =
      fill(catalog.gettext("{capture} holds your login."), {{"capture", outcome.capture}}) + "\n" +
      catalog.gettext("What it holds of yours:") + "\n";
  const std::string item = "- ";
  if (report.user_name.present) text += item + catalog.gettext("Your user name") + "\n";
  if (report.password_plain) text += item + catalog.gettext("Your password, in plain text") + "\n";
  if (report.chap_response) {
    text += item +
            catalog.gettext(
                "The CHAP response made from your password, from which the password can be "
                "guessed offline") +
            "\n";
  }
  if (report.traffic_packets > 0) {
    text += item +
            fill(catalog.ngettext("{n} packet of your own traffic",
                                  "{n} packets of your own traffic", count(report.traffic_packets)),
                 {{"n", number(report.traffic_packets)}}) +
            "\n";
  }
  return text + "\n" +
         fill(catalog.gettext(
                  "To send the capture to someone, send {copy} instead: it leaves these out."),
              {{"copy", outcome.copy}});
}

// What the capture shows, as the report says it: why its last dial-in
// attempt ended as it did, after how many attempts where there were more,
// and what to try next. The cause reads as what happened, so it is the
// verdict's sentence itself, not a second sentence saying the same.
std::string verdict_text(const Catalog& catalog, const Report& report) {
  const Advice advice = report_advice(report);
  std::string verdict = catalog.gettext(advice.cause);
  if (report.attempt_count > 1) {
    // TRANSLATORS: {verdict} says why the last of the router's {n}
    // attempts to connect ended as it did, such as "Nobody answered the
    // router's calls."
    verdict = fill(
        catalog.ngettext("{verdict} That was after {n} attempt.",
                         "{verdict} That was after {n} attempts.", count(report.attempt_count)),
        {{"verdict", verdict}, {"n", number(report.attempt_count)}});
  }
  return verdict + "\n" + catalog.gettext(advice.next_step);
}

// What to do next: where the files are, what opens the capture, and which
// file to send. With the login, the login's paragraph names the copy.
std::string next_text(const Catalog& catalog, const Outcome& outcome) {
  // TRANSLATORS: {folder} is the folder the dump, its capture file and the
  // copy to send are in.
  std::string text = fill(catalog.gettext("The capture file and the copy to send are in the "
                                          "folder {folder}."),
                          {{"folder", outcome.folder}});
  if (outcome.application.empty()) {
    // TRANSLATORS: said where no program for capture files is installed;
    // {capture} is the capture file's name.
    text += "\n" + fill(catalog.gettext("To look into {capture}, install Wireshark, which is free, "
                                        "from https://www.wireshark.org."),
                        {{"capture", outcome.capture}});
  } else {
    // TRANSLATORS: {application} is the name of the user's program for
    // capture files, such as Wireshark.
    text += "\n" + fill(catalog.gettext("{capture} opens in {application}, your program for "
                                        "capture files."),
                        {{"capture", outcome.capture}, {"application", outcome.application}});
  }
  if (!outcome.report.holds_login()) {
    // TRANSLATORS: {copy} is the file name of the copy that is safe to send.
    text += "\n" + fill(catalog.gettext("To send the capture to someone, send {copy}."),
                        {{"copy", outcome.copy}});
  }
  return text;
}

Told converted(const Catalog& catalog, const Outcome& outcome) {
  Told told;
  told.text = fill(catalog.gettext("{name} is converted into {capture}."),
                   {{"name", outcome.name}, {"capture", outcome.capture}}) +
              "\n" + counts(catalog, outcome.counts) + "\n\n" +
              verdict_text(catalog, outcome.report);
  const bool damaged = outcome.counts.lost != 0;
  // One window says all there is to know before the capture opens: the
  // damaged packets, what the capture shows, and the login, which must
  // never reach a forum, with the name of the copy to send instead.
  if (outcome.report.holds_login()) {
    told.level = Level::warning;
    told.text += "\n\n" + login_text(catalog, outcome);
  } else if (damaged) {
    told.level = Level::warning;
  }
  told.text += "\n\n" + next_text(catalog, outcome);
  if (damaged) told.details = run_lines(catalog, outcome);
  return told;
}

// A capture file's copy: where it is, and, where the login's paragraph
// does not say it, that it is the file to send.
std::string copy_text(const Catalog& catalog, const Outcome& outcome) {
  // TRANSLATORS: {folder} is the folder the capture file and its copy to
  // send are in.
  std::string text = fill(catalog.gettext("The copy to send is in the folder {folder}."),
                          {{"folder", outcome.folder}});
  if (!outcome.report.holds_login()) {
    text += "\n" + fill(catalog.gettext("To send the capture to someone, send {copy}."),
                        {{"copy", outcome.copy}});
  }
  return text;
}

// A capture file opened with trovik: it needs no converting, so the window
// says so and what opens it, then what it shows, as for a dump, and which
// file to send.
Told shared(const Catalog& catalog, const Outcome& outcome) {
  Told told;
  if (outcome.application.empty()) {
    // TRANSLATORS: {name} is the name of a pcap or pcapng file opened with
    // trovik, said where no program for capture files is installed.
    told.text = fill(catalog.gettext("{name} is a capture file already: it needs no converting. "
                                     "To look into it, install Wireshark, which is free, from "
                                     "https://www.wireshark.org."),
                     {{"name", outcome.name}});
  } else {
    // TRANSLATORS: {name} is the name of a pcap or pcapng file opened with
    // trovik; {application} the user's program for capture files, such as
    // Wireshark.
    told.text = fill(catalog.gettext("{name} is a capture file already: it needs no converting, "
                                     "and opens in {application}, your program for capture "
                                     "files."),
                     {{"name", outcome.name}, {"application", outcome.application}});
  }
  told.text += "\n\n" + verdict_text(catalog, outcome.report);
  if (outcome.report.holds_login()) {
    told.level = Level::warning;
    told.text += "\n\n" + login_text(catalog, outcome);
  }
  told.text += "\n\n" + copy_text(catalog, outcome);
  return told;
}

// What a file trouble is, said of the file.
std::string trouble_text(const Catalog& catalog, const FileTrouble& trouble) {
  const char* said = nullptr;
  switch (trouble.trouble) {
    case Trouble::not_opened:
      // TRANSLATORS: {file} is the path of a file trovik tried to open.
      said = catalog.gettext("{file} could not be opened.");
      break;
    case Trouble::not_written:
      said = catalog.gettext("{file} could not be written.");
      break;
    case Trouble::not_read:
      said = catalog.gettext("{file} could not be read.");
      break;
  }
  return fill(said, {{"file", trouble.path}});
}

}  // namespace

const Language* find_language(const Language* languages, std::size_t count,
                              const std::string& locale) {
  const std::string wanted = language_of(locale);
  for (std::size_t i = 0; i < count; ++i) {
    if (wanted == languages[i].code) return &languages[i];
  }
  return nullptr;
}

const char* Catalog::gettext(const char* msgid) const {
  if (language_ == nullptr) return msgid;
  for (std::size_t i = 0; i < language_->text_count; ++i) {
    const TranslatedText& text = language_->texts[i];
    if (text.msgid_plural == nullptr && std::strcmp(text.msgid, msgid) == 0) {
      return text.form_count > 0 && text.forms[0][0] != '\0' ? text.forms[0] : msgid;
    }
  }
  return msgid;
}

const char* Catalog::pgettext(const char* context, const char* msgid) const {
  if (language_ == nullptr) return msgid;
  const std::string key = std::string(context) + '\x04' + msgid;
  const char* translated = gettext(key.c_str());
  return translated == key.c_str() ? msgid : translated;
}

const char* Catalog::ngettext(const char* msgid, const char* msgid_plural, std::uint64_t n) const {
  const char* english = n == 1 ? msgid : msgid_plural;
  if (language_ == nullptr) return english;
  for (std::size_t i = 0; i < language_->text_count; ++i) {
    const TranslatedText& text = language_->texts[i];
    if (text.msgid_plural != nullptr && std::strcmp(text.msgid, msgid) == 0) {
      // A count past what the plural rule takes is as many as it takes.
      const unsigned long form =
          language_->plural(n > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(n));
      return form < text.form_count && text.forms[form][0] != '\0' ? text.forms[form] : english;
    }
  }
  return english;
}

std::string fill(const std::string& text, const Values& values) {
  std::string filled;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    const std::string key = text.substr(open + 1, close - open - 1);
    filled.append(text, at, open - at);
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&key](const auto& pair) { return pair.first == key; });
    if (value != values.end()) {
      filled += value->second;
    } else {
      filled.append(text, open, close + 1 - open);
    }
    at = close + 1;
  }
  filled.append(text, at, std::string::npos);
  return filled;
}

Told tell(const Catalog& catalog, const Outcome& outcome) {
  Told told;
  told.level = Level::error;
  switch (outcome.result) {
    case Result::converted:
      return converted(catalog, outcome);
    case Result::too_many_captures:
      told.text =
          fill(catalog.ngettext(
                   "{name} has {n} capture file beside it already: move some of them away.",
                   "{name} has {n} capture files beside it already: move some of them away.",
                   kMostNumbered),
               {{"name", outcome.name}, {"n", number(kMostNumbered)}});
      return told;
    case Result::too_many_copies:
      told.text =
          fill(catalog.ngettext(
                   "{name} has {n} copy to send beside it already: move some of them away.",
                   "{name} has {n} copies to send beside it already: move some of them away.",
                   kMostNumbered),
               {{"name", outcome.name}, {"n", number(kMostNumbered)}});
      return told;
    case Result::cannot_write:
      told.text = fill(
          catalog.gettext("trovik cannot write in the folder {folder}, so the capture "
                          "file cannot go beside {name}. Copy {name} into a folder of "
                          "yours, such as {elsewhere}, and open it with trovik there."),
          {{"folder", outcome.folder}, {"name", outcome.name}, {"elsewhere", outcome.elsewhere}});
      break;
    case Result::not_a_dump:
      told.text = fill(catalog.gettext("{name} is not an AVM capture dump: no packet was found in "
                                       "it, so there is no capture file."),
                       {{"name", outcome.name}});
      break;
    case Result::not_converted:
      told.text = fill(catalog.gettext("{name} could not be converted."), {{"name", outcome.name}});
      break;
    case Result::shared:
      return shared(catalog, outcome);
    case Result::copy_cannot_write:
      // TRANSLATORS: {folder} is the folder the capture file is in;
      // {elsewhere} a folder of the user's own, their documents folder or
      // home.
      told.text = fill(
          catalog.gettext("trovik cannot write in the folder {folder}, so the copy to send "
                          "cannot go beside {name}. Copy {name} into a folder of yours, such "
                          "as {elsewhere}, and open it with trovik there."),
          {{"folder", outcome.folder}, {"name", outcome.name}, {"elsewhere", outcome.elsewhere}});
      break;
    case Result::not_shared:
      // TRANSLATORS: {name} is a capture file's name; what went wrong
      // follows.
      told.text = fill(catalog.gettext("No copy to send could be made of {name}."),
                       {{"name", outcome.name}});
      break;
  }
  told.details = run_lines(catalog, outcome);
  return told;
}

bool safe_in_file_name(const std::string& word) {
  // Long enough for any language's few words, short enough for any path.
  constexpr std::size_t kLongest = 40;
  if (word.empty() || word.size() > kLongest) return false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr) return false;
  }
  const char first = word.front();
  const char last = word.back();
  return first != ' ' && first != '.' && last != ' ' && last != '.';
}

std::string copy_suffix(const Catalog& catalog) {
  // TRANSLATORS: part of a file name ("capture-to-send.pcap"): one word or
  // words joined by hyphens, with none of / \ : * ? " < > | and no space
  // or dot at either end, so that every system takes the name.
  const std::string suffix = catalog.pgettext("file name", "to-send");
  return safe_in_file_name(suffix) ? suffix : kCopySuffix;
}

std::string run_lines(const Catalog& catalog, const Outcome& outcome) {
  std::string lines;
  for (std::size_t i = 0; i < outcome.damaged_known; ++i) {
    // TRANSLATORS: {n} is the number of a packet in the capture, from 1.
    lines += fill(catalog.gettext("Packet {n} was damaged and is kept as an empty record."),
                  {{"n", number(outcome.damaged[i])}}) +
             "\n";
  }
  const std::int64_t more = outcome.counts.lost - static_cast<std::int64_t>(outcome.damaged_known);
  if (more > 0) {
    lines += fill(catalog.ngettext("{n} more packet was damaged likewise.",
                                   "{n} more packets were damaged likewise.", count(more)),
                  {{"n", number(more)}}) +
             "\n";
  }
  for (const FileTrouble& trouble : outcome.troubles)
    lines += trouble_text(catalog, trouble) + "\n";
  if ((!lines.empty() || outcome.result != Result::converted) && !outcome.log.empty()) {
    // TRANSLATORS: {log} is the path of a file that keeps trovik's own
    // lines of the run, in English, for whoever helps the user.
    lines += fill(catalog.gettext("trovik's own lines, in English, are in {log}."),
                  {{"log", outcome.log}}) +
             "\n";
  }
  return lines;
}

Told not_opened(const Catalog& catalog, const std::string& capture, const std::string& why) {
  Told told;
  told.level = Level::error;
  told.text = fill(catalog.gettext("{capture} is made, but the desktop could not open it."),
                   {{"capture", capture}});
  told.details = why;
  return told;
}

std::string shown_text(const Catalog& catalog, const Told& told) {
  std::string details = told.details;
  while (!details.empty() && (details.back() == '\n' || details.back() == '\r')) details.pop_back();
  if (details.empty()) return told.text;
  // Where the last line shown ends, if more follow.
  std::size_t end = details.find('\n');
  for (std::size_t lines = 1; lines < kShownDetailLines && end != std::string::npos; ++lines) {
    end = details.find('\n', end + 1);
  }
  if (end != std::string::npos) {
    details.resize(end);
    details += "\n...";
  }
  // TRANSLATORS: heads the lines below an outcome that say what went wrong
  // in the run.
  return told.text + "\n\n" + catalog.gettext("Details:") + "\n" + details;
}

}  // namespace trovik

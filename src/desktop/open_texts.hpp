// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// What a user reads where a dump is opened with trovik from a file manager:
// the outcome in plain words from the run's counts and report, in the
// user's language. The texts are the desktop launcher's
// (packaging/linux/trovik-page.in), so that po/ translates them once for
// both; their placeholders are the page's, written {name}. What the capture
// shows is the report's own English (src/report_causes.cpp), which both
// look up in po/ too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "convert/conversion.hpp"
#include "share/capture_report.hpp"

namespace trovik {

// One text of a PO file: its msgid, its msgid_plural where it has plural
// forms (else null), and its translations, one per plural form.
struct TranslatedText {
  const char* msgid;
  const char* msgid_plural;
  const char* const* forms;
  std::size_t form_count;
};

// One language of po/: its code as po/LINGUAS names it, the plural form
// its PO file's Plural-Forms gives for a count, and its texts.
struct Language {
  const char* code;
  unsigned long (*plural)(unsigned long n);
  const TranslatedText* texts;
  std::size_t text_count;
};

// Every language of po/ with the texts trovik-open shows, its own and the
// report's, made from the PO files at build time (po/cpp_texts.sh).
extern const Language kLanguages[];
extern const std::size_t kLanguageCount;

// The language among `languages` that a locale name such as "fr",
// "fr-FR" or "fr_CA.UTF-8" asks for; null for English and for a language
// po/ does not have, which then read English.
const Language* find_language(const Language* languages, std::size_t count,
                              const std::string& locale);

// A language's texts, looked up as gettext looks them up: a text it lacks,
// or an untranslated one, is the English.
class Catalog {
 public:
  explicit Catalog(const Language* language = nullptr) : language_(language) {}
  const char* gettext(const char* msgid) const;
  const char* ngettext(const char* msgid, const char* msgid_plural, std::uint64_t n) const;
  // A text in a context, which the table holds as gettext's .mo files do:
  // the context, the byte 4, then the text.
  const char* pgettext(const char* context, const char* msgid) const;

 private:
  const Language* language_;
};

// `text` with each {KEY} replaced by the value given for KEY, in one pass
// from the left, so that a value holding a placeholder stays as it is.
std::string fill(const std::string& text,
                 const std::vector<std::pair<std::string, std::string>>& values);

// The most numbered names a dump's captures, or its copies to send, take
// beside it: far more than anyone keeps, and few enough that a folder of
// unrelated look-alike names does not turn claiming one into a long loop.
constexpr int kMostNumbered = 99;

// The copy to send of dump.avm is dump-SUFFIX.pcap, SUFFIX "to-send" in
// the user's language where its translation is safe in a file name on
// every system, else in English.
constexpr const char* kCopySuffix = "to-send";
bool safe_in_file_name(const std::string& word);
std::string copy_suffix(const Catalog& catalog);

// The lines of details a window shows; a longer run's are cut there, its
// messages about single packets being much alike.
constexpr std::size_t kShownDetailLines = 12;

// The damaged packets named one by one below an outcome; the rest are
// counted, so that the lines fit in the details a window shows with the
// file troubles and the log's line.
constexpr std::size_t kNamedDamagedPackets = 8;

// What went wrong with a file during a run, as trovik's own lines say it
// in English ("Could not open '%s'!", "Error while writing '%s'", "Error
// while reading '%s'"), for the outcome to say in the user's language.
enum class Trouble { not_opened, not_written, not_read };
struct FileTrouble {
  Trouble trouble;
  std::string path;
};

// How a dump's or a capture file's opening ended.
enum class Result {
  converted,
  too_many_captures,  // kMostNumbered captures are beside it already
  too_many_copies,    // kMostNumbered copies to send are
  cannot_write,       // its folder takes no new file
  not_a_dump,         // read to its end, with no packet in it
  not_converted,      // a read, a write or an open failed
  // A capture file (pcap or pcapng), which needs no converting: its copy
  // to send is written beside it.
  shared,
  copy_cannot_write,  // a capture file's folder takes no new file
  not_shared,         // a capture file's read, write or open failed
};

struct Outcome {
  Result result = Result::not_converted;
  std::string name;       // the dump's or the capture file's name
  std::string folder;     // the folder it is in, as it was given
  std::string elsewhere;  // a folder of the user's own, for cannot_write
  std::string capture;    // the capture file's name: the one made, or the one given
  std::string copy;       // the name of the copy that is safe to send
  PacketCounts counts;
  Report report;
  // The name of the user's program for capture files; empty where none is set.
  std::string application;
  // The numbers of the first damaged packets, counts.lost of them in all.
  std::int64_t damaged[kNamedDamagedPackets] = {};
  std::size_t damaged_known = 0;
  std::vector<FileTrouble> troubles;
  // Where trovik's own lines, in English, are kept; empty where nowhere.
  std::string log;
};

enum class Level { info, warning, error };

// What the user is told: the text, and what went wrong in the run, in the
// same language, to go below it.
struct Told {
  Level level = Level::info;
  std::string text;
  std::string details;
};

Told tell(const Catalog& catalog, const Outcome& outcome);

// The lines below an outcome: each damaged packet and each file trouble,
// and where trovik's own English lines are kept. Empty where the run had
// nothing to say.
std::string run_lines(const Catalog& catalog, const Outcome& outcome);

// The capture is made, and the desktop could not open it: `why` is what the
// desktop said, in its words.
Told not_opened(const Catalog& catalog, const std::string& capture, const std::string& why);

// The whole text of a window that has no place of its own for the details:
// the text, then the details under a heading of their own.
std::string shown_text(const Catalog& catalog, const Told& told);

}  // namespace trovik

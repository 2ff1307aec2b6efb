// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The rules trovik-open follows beside a dump, and the words it tells the
// outcome in: over a folder of the test's making, and on real files.
#include "desktop/open_dump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/memory_stream.hpp"
#include "convert/conversion.hpp"
#include "desktop/open_texts.hpp"
#include "ppp_fixtures.hpp"
#include "share/capture_report.hpp"
#include "share/report_format.hpp"
#include "share/share_copy.hpp"
#include "share/share_run.hpp"
#include "temporary_folder.hpp"

namespace trovik {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct PathCase {
  const char* dump;
  const char* separators;
  const char* folder;
  const char* name;
  const char* stem;
  const char* ending;
};

TEST(DumpPath, TakesAPathApartAsTheLauncherDoes) {
  const PathCase cases[] = {
      {"/home/u/x.avm", "/", "/home/u", "x.avm", "/home/u/x", ".avm"},
      {"x.avm", "/", ".", "x.avm", "x", ".avm"},
      {"a.b.avm", "/", ".", "a.b.avm", "a.b", ".avm"},
      {"noending", "/", ".", "noending", "noending", ""},
      {".avm", "/", ".", ".avm", ".avm", ""},
      {"/x.avm", "/", "/", "x.avm", "/x", ".avm"},
      {"C:\\Users\\u\\Mitschnitt ä.avm", "\\/", "C:\\Users\\u", "Mitschnitt ä.avm",
       "C:\\Users\\u\\Mitschnitt ä", ".avm"},
      {"C:\\x.avm", "\\/", "C:\\", "x.avm", "C:\\x", ".avm"},
      {"C:/mixed\\x.avm", "\\/", "C:/mixed", "x.avm", "C:/mixed\\x", ".avm"},
      // A backslash is a name's own character on POSIX.
      {"/d/a\\b.avm", "/", "/d", "a\\b.avm", "/d/a\\b", ".avm"},
      // A dot in a folder's name is no ending of the file's.
      {"/d.x/capture", "/", "/d.x", "capture", "/d.x/capture", ""},
      {"/d/router.eth", "/", "/d", "router.eth", "/d/router", ".eth"},
  };
  for (const PathCase& c : cases) {
    const DumpPath path = dump_path(c.dump, c.separators);
    EXPECT_EQ(path.folder, c.folder) << c.dump;
    EXPECT_EQ(path.name, c.name) << c.dump;
    EXPECT_EQ(path.stem, c.stem) << c.dump;
    EXPECT_EQ(path.ending, c.ending) << c.dump;
  }
}

TEST(Numbered, FirstPlainThenNumberedFromTwo) {
  EXPECT_EQ(numbered("d/x", 1), "d/x.pcap");
  EXPECT_EQ(numbered("d/x", 2), "d/x (2).pcap");
  EXPECT_EQ(numbered("d/x-to-send", kMostNumbered), "d/x-to-send (99).pcap");
  EXPECT_EQ(numbered("d/x-to-send", 1, ".pcapng"), "d/x-to-send.pcapng");
  EXPECT_EQ(numbered("d/x-to-send", 2, ".eth"), "d/x-to-send (2).eth");
}

// A capture file's copy keeps the file's own ending, which its users and
// their programs know it by; a name without one gets its format's.
TEST(CopyEnding, IsTheFilesOwnElseItsFormats) {
  const struct {
    const char* file;
    InputFormat format;
    const char* ending;
  } cases[] = {
      {"/d/router.eth", InputFormat::pcap, ".eth"},
      {"/d/line.pcapng", InputFormat::pcapng, ".pcapng"},
      // Named as pcap, though it is pcapng: the name stays the user's.
      {"/d/line.pcap", InputFormat::pcapng, ".pcap"},
      {"/d/capture", InputFormat::pcap, ".pcap"},
      {"/d/capture", InputFormat::pcapng, ".pcapng"},
      {"/d/.cap", InputFormat::pcap, ".pcap"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(copy_ending(dump_path(c.file, "/"), c.format), c.ending) << c.file;
  }
}

// Files by name with their bytes; `refuses` makes it a folder that takes
// no new file.
class FakeFolder final : public Folder {
 public:
  NewFileResult create(const std::string& path) override {
    if (files.count(path) != 0) return NewFileResult::exists;
    if (refuses) return NewFileResult::failed;
    files[path] = "";
    return NewFileResult::created;
  }
  bool remove(const std::string& path) override { return files.erase(path) == 1; }
  bool same_bytes(const std::string& a, const std::string& b) override {
    return files.count(a) != 0 && files.count(b) != 0 && files[a] == files[b];
  }
  bool empty(const std::string& path) override { return files[path].empty(); }

  std::map<std::string, std::string> files;
  bool refuses = false;
};

struct ClaimCase {
  const char* what;
  int taken;  // b.pcap to "b (taken).pcap" are there
  bool refuses;
  bool found;
  bool claimed;
  int number;
};

TEST(Claim, TakesTheFirstFreeNameAndNeverOneThatIsThere) {
  const ClaimCase cases[] = {
      {"an empty folder", 0, false, true, true, 1},
      {"b.pcap there", 1, false, true, true, 2},
      {"three there", 3, false, true, true, 4},
      {"all there", kMostNumbered, false, false, false, 0},
      {"a folder that takes no file", 0, true, true, false, 1},
      {"one there, and no room for more", 1, true, true, false, 2},
  };
  for (const ClaimCase& c : cases) {
    FakeFolder folder;
    folder.refuses = c.refuses;
    for (int n = 1; n <= c.taken; ++n) folder.files[numbered("b", n)] = "theirs";
    const auto before = folder.files;
    const Claim got = claim(folder, "b");
    EXPECT_EQ(got.found, c.found) << c.what;
    EXPECT_EQ(got.claimed, c.claimed) << c.what;
    EXPECT_EQ(got.number, c.number) << c.what;
    if (c.found) {
      EXPECT_EQ(got.path, numbered("b", c.number)) << c.what;
    }
    // Every file that was there is as it was; the one claimed is new and empty.
    for (const auto& file : before) EXPECT_EQ(folder.files[file.first], file.second) << c.what;
    EXPECT_EQ(folder.files.size(), before.size() + (c.claimed ? 1 : 0)) << c.what;
  }
}

TEST(Reuse, GivesBackTheEarliestFileWithTheSameBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> earlier;  // b.pcap, b (2).pcap, ... before the new one
    std::string made;
    const char* expected;
  };
  const Case cases[] = {
      {"the first the same", {"same", "same"}, "same", "b.pcap"},
      {"the second the same", {"other", "same"}, "same", "b (2).pcap"},
      {"none the same", {"other", "older"}, "same", "b (3).pcap"},
      {"none before", {}, "same", "b.pcap"},
  };
  for (const Case& c : cases) {
    FakeFolder folder;
    int number = 1;
    for (const std::string& bytes : c.earlier) folder.files[numbered("b", number++)] = bytes;
    const std::string made = numbered("b", number);
    folder.files[made] = c.made;
    EXPECT_EQ(reuse(folder, "b", number, made), c.expected) << c.what;
    // The new file stays only where it is the one given back.
    EXPECT_EQ(folder.files.count(made), made == c.expected ? 1U : 0U) << c.what;
  }
}

TEST(Fill, ReplacesEachPlaceholderOnceFromTheLeft) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{name} is converted into {capture}.", "x.avm is converted into {name}.pcap."},
      {"{capture}{capture}", "{name}.pcap{name}.pcap"},
      {"{unknown} stays", "{unknown} stays"},
      {"an open { brace", "an open { brace"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill(c.text, {{"name", "x.avm"}, {"capture", "{name}.pcap"}}), c.expected) << c.text;
  }
}

// A language of the test's own: "one" for 1, "few" for 2 to 4, else "many".
unsigned long three_forms(unsigned long n) {
  if (n == 1) return 0;
  return n >= 2 && n <= 4 ? 1 : 2;
}
const char* const kHello[] = {"Salut"};
const char* const kUntranslated[] = {""};
const char* const kPackets[] = {"{n} one", "{n} few", "{n} many"};
const TranslatedText kTexts[] = {
    {"Hello", nullptr, kHello, 1},
    {"Not yet", nullptr, kUntranslated, 1},
    {"{n} packet", "{n} packets", kPackets, 3},
};
const Language kTestLanguages[] = {{"xx", three_forms, kTexts, 3}};

TEST(Catalog, LooksUpAsGettextDoes) {
  const Catalog english;
  const Catalog other(&kTestLanguages[0]);
  EXPECT_STREQ(english.gettext("Hello"), "Hello");
  EXPECT_STREQ(other.gettext("Hello"), "Salut");
  EXPECT_STREQ(other.gettext("Not yet"), "Not yet");
  EXPECT_STREQ(other.gettext("Never marked"), "Never marked");
  // A text with plural forms is not a text without.
  EXPECT_STREQ(other.gettext("{n} packet"), "{n} packet");
  const struct {
    std::uint64_t n;
    const char* english;
    const char* other;
  } counts[] = {{0, "{n} packets", "{n} many"},
                {1, "{n} packet", "{n} one"},
                {3, "{n} packets", "{n} few"},
                {5, "{n} packets", "{n} many"},
                {4294967297ULL, "{n} packets", "{n} many"}};
  for (const auto& c : counts) {
    EXPECT_STREQ(english.ngettext("{n} packet", "{n} packets", c.n), c.english) << c.n;
    EXPECT_STREQ(other.ngettext("{n} packet", "{n} packets", c.n), c.other) << c.n;
  }
}

TEST(FindLanguage, TakesTheLanguageOfALocaleName) {
  const struct {
    const char* locale;
    bool found;
  } cases[] = {{"xx", true},     {"xx-YY", true}, {"xx_YY.UTF-8", true}, {"xx@euro", true},
               {"en-US", false}, {"", false},     {"xxx", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(find_language(kTestLanguages, 1, c.locale) != nullptr, c.found) << c.locale;
  }
}

// The languages made from po/: every one po/LINGUAS names, each with its
// plural rule as its PO file gives it, which the table carries as code.
TEST(Languages, AreEveryLanguageOfPoWithItsPluralRule) {
  std::ifstream linguas(fs::u8path(TROVIK_SOURCE_DIR) / "po" / "LINGUAS");
  std::string line;
  std::set<std::string> named;
  while (std::getline(linguas, line)) {
    if (!line.empty() && line[0] != '#') named.insert(line);
  }
  std::set<std::string> carried;
  for (std::size_t i = 0; i < kLanguageCount; ++i) carried.insert(kLanguages[i].code);
  EXPECT_EQ(carried, named);
  const Language* polish = find_language(kLanguages, kLanguageCount, "pl-PL");
  ASSERT_NE(polish, nullptr);
  const struct {
    unsigned long n;
    unsigned long form;
  } polish_forms[] = {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}, {112, 2}, {0, 2}};
  for (const auto& c : polish_forms) EXPECT_EQ(polish->plural(c.n), c.form) << c.n;
  const Language* french = find_language(kLanguages, kLanguageCount, "fr");
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(french->plural(0), 0U);
  EXPECT_EQ(french->plural(2), 1U);
}

Outcome outcome_of(Result result) {
  Outcome outcome;
  outcome.result = result;
  outcome.name = "x.avm";
  outcome.folder = "C:\\d";
  outcome.elsewhere = "C:\\Documents";
  outcome.capture = "x.pcap";
  outcome.copy = "x-to-send.pcap";
  outcome.log = "C:\\log\\last-run.log";
  return outcome;
}

constexpr const char* kLogLine = "trovik's own lines, in English, are in C:\\log\\last-run.log.\n";

TEST(Tell, SaysEachOutcomeInPlainWords) {
  const Catalog english;
  const struct {
    Result result;
    Level level;
    const char* text;
    bool details;
  } cases[] = {
      {Result::too_many_captures, Level::error,
       "x.avm has 99 capture files beside it already: move some of them away.", false},
      {Result::too_many_copies, Level::error,
       "x.avm has 99 copies to send beside it already: move some of them away.", false},
      {Result::cannot_write, Level::error,
       "trovik cannot write in the folder C:\\d, so the capture file cannot go beside x.avm. Copy "
       "x.avm into a folder of yours, such as C:\\Documents, and open it with trovik there.",
       true},
      {Result::not_a_dump, Level::error,
       "x.avm is not an AVM capture dump: no packet was found in it, so there is no capture file.",
       true},
      {Result::not_converted, Level::error, "x.avm could not be converted.", true},
      {Result::copy_cannot_write, Level::error,
       "trovik cannot write in the folder C:\\d, so the copy to send cannot go beside x.avm. "
       "Copy x.avm into a folder of yours, such as C:\\Documents, and open it with trovik there.",
       true},
      {Result::not_shared, Level::error, "No copy to send could be made of x.avm.", true},
  };
  for (const auto& c : cases) {
    Outcome outcome = outcome_of(c.result);
    outcome.troubles = {{Trouble::not_opened, "C:\\d\\x.pcap"},
                        {Trouble::not_read, "C:\\d\\x.avm"}};
    const Told told = tell(english, outcome);
    EXPECT_EQ(told.level, c.level) << c.text;
    EXPECT_EQ(told.text, c.text);
    EXPECT_EQ(told.details, c.details ? std::string("C:\\d\\x.pcap could not be opened.\n"
                                                    "C:\\d\\x.avm could not be read.\n") +
                                            kLogLine
                                      : "")
        << c.text;
  }
}

// What to do next, without a program for captures and with one.
constexpr const char* kFolderLine =
    "The capture file and the copy to send are in the folder C:\\d.\n";
constexpr const char* kWiresharkLine =
    "To look into x.pcap, install Wireshark, which is free, from https://www.wireshark.org.";
constexpr const char* kSendLine = "\nTo send the capture to someone, send x-to-send.pcap.";

// What a capture with no attempt shows, as the outcome says it.
constexpr const char* kNoDialIn =
    "The capture holds no dial-in: no call, no session, no login.\n"
    "Start the capture first, then have the router connect again, so that the capture holds the "
    "whole dial-in.";

TEST(Tell, ConvertedSaysTheCountsAndTheLogin) {
  const Catalog english;
  Outcome plain = outcome_of(Result::converted);
  plain.counts.found = 1;
  Told told = tell(english, plain);
  EXPECT_EQ(told.level, Level::info);
  EXPECT_EQ(told.text, std::string("x.avm is converted into x.pcap.\n1 packet converted\n\n") +
                           kNoDialIn + "\n\n" + kFolderLine + kWiresharkLine + kSendLine);
  EXPECT_EQ(told.details, "");

  Outcome damaged = plain;
  damaged.counts = {8, 2};
  damaged.damaged[0] = 3;
  damaged.damaged_known = 1;
  damaged.application = "Wireshark";
  told = tell(english, damaged);
  EXPECT_EQ(told.level, Level::warning);
  EXPECT_EQ(told.text,
            std::string("x.avm is converted into x.pcap.\n8 packets converted, 2 of them damaged, "
                        "kept as empty records\n\n") +
                kNoDialIn + "\n\n" + kFolderLine +
                "x.pcap opens in Wireshark, your program for capture files." + kSendLine);
  EXPECT_EQ(told.details, std::string("Packet 3 was damaged and is kept as an empty record.\n"
                                      "1 more packet was damaged likewise.\n") +
                              kLogLine);

  Outcome login = plain;
  login.counts.found = 9;
  login.report.user_name.present = true;
  login.report.password_plain = true;
  login.report.traffic_packets = 1;
  told = tell(english, login);
  EXPECT_EQ(told.level, Level::warning);
  EXPECT_EQ(told.text,
            std::string("x.avm is converted into x.pcap.\n9 packets converted\n\n") + kNoDialIn +
                "\n\nx.pcap holds your login.\nWhat it holds of yours:\n- Your user name\n"
                "- Your password, in plain text\n- 1 packet of your own traffic\n\n"
                "To send the capture to someone, send x-to-send.pcap instead: it leaves these "
                "out.\n\n" +
                kFolderLine + kWiresharkLine);
  // Undamaged, the details would only repeat the counts.
  EXPECT_EQ(told.details, "");
}

// A capture file opened with trovik: said to be one already, with what
// opens it, then what it shows, the login where it holds one, and where
// its copy to send is.
TEST(Tell, SharedSaysItIsACaptureAlready) {
  const Catalog english;
  Outcome plain = outcome_of(Result::shared);
  plain.name = "router.eth";
  plain.capture = "router.eth";
  plain.copy = "router-to-send.eth";
  Told told = tell(english, plain);
  const std::string copy_lines =
      "The copy to send is in the folder C:\\d.\nTo send the capture to someone, send "
      "router-to-send.eth.";
  EXPECT_EQ(told.level, Level::info);
  EXPECT_EQ(told.text,
            std::string("router.eth is a capture file already: it needs no converting. To look "
                        "into it, install Wireshark, which is free, from "
                        "https://www.wireshark.org.\n\n") +
                kNoDialIn + "\n\n" + copy_lines);
  EXPECT_EQ(told.details, "");

  plain.application = "Wireshark";
  told = tell(english, plain);
  EXPECT_EQ(told.text, std::string("router.eth is a capture file already: it needs no converting, "
                                   "and opens in Wireshark, your program for capture files.\n\n") +
                           kNoDialIn + "\n\n" + copy_lines);

  Outcome login = plain;
  login.report.user_name.present = true;
  login.report.password_plain = true;
  told = tell(english, login);
  EXPECT_EQ(told.level, Level::warning);
  EXPECT_EQ(told.text, std::string("router.eth is a capture file already: it needs no converting, "
                                   "and opens in Wireshark, your program for capture files.\n\n") +
                           kNoDialIn +
                           "\n\nrouter.eth holds your login.\nWhat it holds of yours:\n"
                           "- Your user name\n- Your password, in plain text\n\n"
                           "To send the capture to someone, send router-to-send.eth instead: it "
                           "leaves these out.\n\nThe copy to send is in the folder C:\\d.");
}

Attempt attempt_of(Verdict verdict, Side ended_by = Side::unknown) {
  Attempt attempt;
  attempt.verdict = verdict;
  attempt.ended = verdict == Verdict::ended;
  attempt.ended_by = ended_by;
  return attempt;
}

// A report of the attempts kept, `count` of them in the capture.
Report report_of(const std::vector<Attempt>& kept, std::int64_t count) {
  Report report;
  report.attempts = kept;
  report.attempt_count = count;
  report.attempts_left_out = count - static_cast<std::int64_t>(kept.size());
  if (!kept.empty()) report.verdict = kept.back().verdict;
  return report;
}

TEST(Tell, ConvertedSaysHowTheLastAttemptWentAndWhatToTry) {
  const Catalog english;
  const struct {
    const char* what;
    std::vector<Attempt> kept;
    std::int64_t count;
    const char* shows;
  } cases[] = {
      {"one attempt, up",
       {attempt_of(Verdict::connected)},
       1,
       "The router's connection was up.\n"
       "Nothing to do for the dial-in: if something still fails, look beyond it, at the name "
       "servers or the devices behind the router."},
      {"up, then no answer",
       {attempt_of(Verdict::connected), attempt_of(Verdict::no_answer)},
       2,
       "Nobody answered the router's calls. That was after 2 attempts.\n"
       "Check that the DSL line is synchronised, and whether your provider needs a VLAN ID set in "
       "the router (some need VLAN 7)."},
      {"the login rejected last of three",
       {attempt_of(Verdict::no_answer), attempt_of(Verdict::no_session),
        attempt_of(Verdict::login_rejected)},
       3,
       "The provider's server refused the login. That was after 3 attempts.\n"
       "Check the user name and the password against your provider's login data, character for "
       "character, with any prefix or suffix it asks for."},
      {"ended by the server after a rejected login",
       {attempt_of(Verdict::login_rejected), attempt_of(Verdict::ended, Side::server)},
       2,
       "The provider's server ended the connection. That was after 2 attempts.\n"
       "If it happens again and again, ask your provider why, quoting the server's message and the "
       "time."},
      // The count is the capture's, with the attempts left out of the report.
      {"many, most left out",
       {attempt_of(Verdict::no_answer), attempt_of(Verdict::no_session)},
       250,
       "An access server answered, but no session was set up. That was after 250 attempts.\n"
       "Clear any service name in the router's internet settings, or set the one your provider "
       "gives; if that does not help, ask your provider."},
  };
  for (const auto& c : cases) {
    Outcome outcome = outcome_of(Result::converted);
    outcome.counts.found = 4;
    outcome.report = report_of(c.kept, c.count);
    const Told told = tell(english, outcome);
    EXPECT_EQ(told.level, Level::info) << c.what;
    EXPECT_EQ(told.text, std::string("x.avm is converted into x.pcap.\n4 packets converted\n\n") +
                             c.shows + "\n\n" + kFolderLine + kWiresharkLine + kSendLine)
        << c.what;
  }
}

// The report's English looked up in the language: a cause translated, its
// next step not yet, and the attempts' count in the language's forms.
const char* const kNobody[] = {"Personne."};
const char* const kAfter[] = {"{verdict} ({n}, one)", "{verdict} ({n}, few)",
                              "{verdict} ({n}, many)"};
const TranslatedText kVerdictTexts[] = {
    {"Nobody answered the router's calls.", nullptr, kNobody, 1},
    {"{verdict} That was after {n} attempt.", "{verdict} That was after {n} attempts.", kAfter, 3},
};
const Language kVerdictLanguage = {"xx", three_forms, kVerdictTexts, 2};

TEST(Tell, SaysWhatTheCaptureShowsInTheUsersLanguage) {
  const Catalog other(&kVerdictLanguage);
  const struct {
    std::int64_t count;
    const char* verdict;
  } cases[] = {{1, "Personne."}, {3, "Personne. (3, few)"}, {7, "Personne. (7, many)"}};
  for (const auto& c : cases) {
    Outcome outcome = outcome_of(Result::converted);
    outcome.counts.found = 4;
    outcome.report = report_of({attempt_of(Verdict::no_answer)}, c.count);
    const std::string text = tell(other, outcome).text;
    const std::size_t shown = text.find("\n\n") + 2;
    EXPECT_EQ(text.substr(shown, text.find("\n\n", shown) - shown),
              std::string(c.verdict) +
                  "\nCheck that the DSL line is synchronised, and whether your provider needs a "
                  "VLAN ID set in the router (some need VLAN 7).")
        << c.count;
  }
}

TEST(ShownText, PutsTheDetailsBelowUnderTheirHeadingCut) {
  const Catalog english;
  Told told;
  told.text = "Outcome.";
  EXPECT_EQ(shown_text(english, told), "Outcome.");
  told.details = "one\ntwo\n";
  EXPECT_EQ(shown_text(english, told), "Outcome.\n\nDetails:\none\ntwo");
  std::string many;
  std::string shown;
  for (std::size_t i = 1; i <= kShownDetailLines + 5; ++i) {
    many += "line " + std::to_string(i) + "\n";
    if (i <= kShownDetailLines) shown += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
  }
  told.details = many;
  EXPECT_EQ(shown_text(english, told), "Outcome.\n\nDetails:\n" + shown + "\n...");
}

// The desktop, as the user would see it: what was told, what was opened.
class RecordingDesktop final : public Desktop {
 public:
  void tell(const Told& told) override { told_.push_back(told); }
  bool open(const std::string& path, std::string& why) override {
    opened_.push_back(path);
    why = "no program";
    return opens_;
  }
  std::string elsewhere() override { return "/documents"; }
  std::string capture_application() override { return application_; }
  std::string keep_lines(const std::string& name, const std::string& lines) override {
    kept_ += name + ":\n" + lines;
    return "/cache/last-run.log";
  }

  std::vector<Told> told_;
  std::vector<std::string> opened_;
  bool opens_ = true;
  std::string application_;
  std::string kept_;
};

class OpenDump : public TemporaryFolderTest {
 protected:
  OpenDump() : TemporaryFolderTest("trovik-open-dump-") {}
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.insert(entry.path().filename().u8string());
    return names;
  }

  FileFolder folder_;
  RecordingDesktop desktop_;
  Catalog english_;
};

// The capture and the copy as trovik and trovik-share write them.
void expected_files(const Bytes& dump, Bytes& capture, Bytes& copy) {
  MemoryInputStream in(dump);
  MemoryOutputStream capture_out;
  MemoryOutputStream copy_out;
  CaptureReport report;
  ShareCopy share(copy_out, false);
  ConsumerPair consumers(report, share);
  MessageText messages;
  PacketCounts counts;
  convert(in, capture_out, "in", "out", messages, counts, &consumers);
  copy_out.close();
  capture = capture_out.bytes();
  copy = copy_out.bytes();
}

TEST_F(OpenDump, WritesTrovikCaptureAndTheCopyAndGivesThemBackWhenOpenedAgain) {
  std::ifstream example(TROVIK_SOURCE_DIR "/examples/example.avm", std::ios::binary);
  const Bytes dump((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(dump.empty());
  write("example.avm", dump);
  write("example.pcap", {'t', 'h', 'e', 'i', 'r', 's'});
  Bytes capture;
  Bytes copy;
  expected_files(dump, capture, copy);

  ASSERT_TRUE(open_dump(path("example.avm"), folder_, desktop_, english_));
  EXPECT_EQ(read("example.pcap"), Bytes({'t', 'h', 'e', 'i', 'r', 's'}));
  EXPECT_EQ(read("example (2).pcap"), capture);
  EXPECT_EQ(read("example-to-send.pcap"), copy);
  ASSERT_EQ(desktop_.told_.size(), 1U);
  EXPECT_EQ(desktop_.told_[0].level, Level::warning);
  EXPECT_EQ(desktop_.told_[0].text.substr(0, desktop_.told_[0].text.find('\n')),
            "example.avm is converted into example (2).pcap.");
  EXPECT_EQ(desktop_.opened_, std::vector<std::string>{path("example (2).pcap")});

  // Again: the same two files, and no more.
  const std::set<std::string> before = listing();
  ASSERT_TRUE(open_dump(path("example.avm"), folder_, desktop_, english_));
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(desktop_.opened_.back(), path("example (2).pcap"));
}

TEST_F(OpenDump, LeavesNothingOfWhatIsNoDumpOrCannotBeRead) {
  const struct {
    const char* what;
    const char* dump;
    const char* text;
  } cases[] = {
      {"a text", "notes.txt",
       "notes.txt is not an AVM capture dump: no packet was found in it, so there is no capture "
       "file."},
      {"an empty file", "empty.avm",
       "empty.avm is not an AVM capture dump: no packet was found in it, so there is no capture "
       "file."},
      {"a dump that is not there", "gone.avm", "gone.avm could not be converted."},
  };
  write("notes.txt", {'n', 'o', ' ', 'd', 'u', 'm', 'p', '\n'});
  write("empty.avm", {});
  const std::set<std::string> before = listing();
  for (const auto& c : cases) {
    desktop_.told_.clear();
    EXPECT_FALSE(open_dump(path(c.dump), folder_, desktop_, english_)) << c.what;
    EXPECT_EQ(listing(), before) << c.what;
    ASSERT_EQ(desktop_.told_.size(), 1U) << c.what;
    EXPECT_EQ(desktop_.told_[0].level, Level::error) << c.what;
    EXPECT_EQ(desktop_.told_[0].text, c.text) << c.what;
    EXPECT_FALSE(desktop_.told_[0].details.empty()) << c.what;
  }
  EXPECT_TRUE(desktop_.opened_.empty());
}

// The frames of the fixture `name`; none, failing the test, where there is no such fixture.
ppp_fixtures::Frames fixture_frames(const std::string& name) {
  const std::vector<ppp_fixtures::Fixture> fixtures = ppp_fixtures::all_fixtures();
  const auto found =
      std::find_if(fixtures.begin(), fixtures.end(),
                   [&name](const ppp_fixtures::Fixture& fixture) { return name == fixture.name; });
  return found != fixtures.end() ? found->frames : ppp_fixtures::Frames();
}

// The paragraph `n` of a text, from 0, its paragraphs apart by an empty line.
std::string paragraph(const std::string& text, std::size_t n) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < n && begin != std::string::npos; ++i) {
    begin = text.find("\n\n", begin);
    if (begin != std::string::npos) begin += 2;
  }
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find("\n\n", begin) - begin);
}

// The copy to send as `trovik-share file copy` writes it, with no capture.
Bytes shared_copy(const Bytes& file) {
  MemoryInputStream bytes(file);
  ShareInput in(bytes);
  DiscardingOutputStream no_capture;
  MemoryOutputStream copy_out;
  CaptureReport report;
  ShareCopy share(copy_out, false, false, in.format());
  ConsumerPair consumers(report, share);
  MessageText messages;
  ShareOutcome outcome;
  run_share(in, no_capture, "in", "out", messages, consumers, outcome);
  copy_out.close();
  return copy_out.bytes();
}

// A pcapng file of one section with one Ethernet interface and no packet,
// field by field, little-endian.
const Bytes kEmptyPcapng = {
    // Section Header Block: type, length, byte-order magic, version 1.0,
    // section length unknown, length again.
    0x0a, 0x0d, 0x0d, 0x0a,                          //
    28, 0, 0, 0,                                     //
    0x4d, 0x3c, 0x2b, 0x1a,                          //
    1, 0, 0, 0,                                      //
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,  //
    28, 0, 0, 0,                                     //
    // Interface Description Block: type, length, Ethernet, reserved,
    // snapshot length (none), length again.
    1, 0, 0, 0,   //
    20, 0, 0, 0,  //
    1, 0, 0, 0,   //
    0, 0, 0, 0,   //
    20, 0, 0, 0};

// A pcap file as newer routers name it, a pcapng file, and one with no
// ending: each known by its first bytes, nothing converted or opened, only
// the copy to send beside it, trovik-share's, under its own ending; opened
// again, no second copy.
TEST_F(OpenDump, WritesOnlyTheCopyToSendOfACaptureFile) {
  std::ifstream example(TROVIK_SOURCE_DIR "/examples/example.avm", std::ios::binary);
  const Bytes dump((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  Bytes pcap;
  Bytes unused;
  expected_files(dump, pcap, unused);
  const struct {
    const char* file;
    const Bytes& bytes;
    const char* copy;
  } cases[] = {
      {"router.eth", pcap, "router-to-send.eth"},
      {"line.pcapng", kEmptyPcapng, "line-to-send.pcapng"},
      {"capture", kEmptyPcapng, "capture-to-send.pcapng"},
  };
  desktop_.application_ = "Wireshark";
  const std::string folder = dump_path(path("x"), kPathSeparators).folder;
  for (const auto& c : cases) {
    write(c.file, c.bytes);
    std::set<std::string> expected = listing();
    expected.insert(c.copy);
    for (int time = 1; time <= 2; ++time) {
      desktop_.told_.clear();
      ASSERT_TRUE(open_dump(path(c.file), folder_, desktop_, english_)) << c.file;
      EXPECT_EQ(listing(), expected) << c.file << " opened " << time << " times";
      EXPECT_EQ(read(c.copy), shared_copy(c.bytes)) << c.file;
      ASSERT_EQ(desktop_.told_.size(), 1U) << c.file;
      const std::string& text = desktop_.told_[0].text;
      EXPECT_EQ(paragraph(text, 0), std::string(c.file) +
                                        " is a capture file already: it needs no converting, and "
                                        "opens in Wireshark, your program for capture files.");
      EXPECT_EQ(text.substr(text.rfind("\n\n") + 2),
                "The copy to send is in the folder " + folder +
                    ".\nTo send the capture to someone, send " + c.copy + ".");
    }
  }
  EXPECT_TRUE(desktop_.opened_.empty());
}

TEST_F(OpenDump, SaysWhereACaptureFilesCopyCannotGo) {
  write("line.pcapng", kEmptyPcapng);
  FakeFolder refusing;
  refusing.refuses = true;
  const std::set<std::string> before = listing();
  EXPECT_FALSE(open_dump(path("line.pcapng"), refusing, desktop_, english_));
  EXPECT_EQ(listing(), before);
  ASSERT_EQ(desktop_.told_.size(), 1U);
  EXPECT_EQ(desktop_.told_[0].level, Level::error);
  const std::string folder = dump_path(path("x"), kPathSeparators).folder;
  EXPECT_EQ(desktop_.told_[0].text,
            "trovik cannot write in the folder " + folder +
                ", so the copy to send cannot go beside line.pcapng. Copy line.pcapng into a "
                "folder of yours, such as /documents, and open it with trovik there.");
  EXPECT_EQ(
      desktop_.told_[0].details,
      path("line-to-send.pcapng") +
          " could not be opened.\ntrovik's own lines, in English, are in /cache/last-run.log.\n");
}

// Dumps of the fixtures one after the other, or of one holding several
// attempts: the window's second paragraph tells the last attempt's verdict,
// after how many there were.
TEST_F(OpenDump, TellsTheLastOfSeveralAttempts) {
  const struct {
    const char* what;
    std::vector<const char*> fixtures;
    const char* shows;
  } cases[] = {
      {"an offer with no session, then a login rejected",
       {"no-session", "pap-rejected"},
       "The provider's server refused the login. That was after 2 attempts.\n"
       "Check the user name and the password against your provider's login data, character for "
       "character, with any prefix or suffix it asks for."},
      {"a line lost, then connected again",
       {"echo-lost-then-redial"},
       "The router's connection was up. That was after 2 attempts.\n"
       "Nothing to do for the dial-in: if something still fails, look beyond it, at the name "
       "servers or the devices behind the router."},
      {"one login rejected",
       {"pap-rejected"},
       "The provider's server refused the login.\n"
       "Check the user name and the password against your provider's login data, character for "
       "character, with any prefix or suffix it asks for."},
  };
  for (const auto& c : cases) {
    ppp_fixtures::Frames frames;
    for (const char* fixture : c.fixtures) ppp_fixtures::add(frames, fixture_frames(fixture));
    write("retried.avm", ppp_fixtures::dump_of(frames));
    desktop_.told_.clear();
    ASSERT_TRUE(open_dump(path("retried.avm"), folder_, desktop_, english_)) << c.what;
    ASSERT_EQ(desktop_.told_.size(), 1U) << c.what;
    const std::string& text = desktop_.told_[0].text;
    EXPECT_EQ(paragraph(text, 1), c.shows) << c.what << ":\n" << text;
    // The login, which each holds, follows it.
    EXPECT_EQ(paragraph(text, 2).rfind("retried.pcap holds your login.\n", 0), 0U) << c.what;
    for (const char* made : {"retried.pcap", "retried-to-send.pcap"}) fs::remove(path(made));
  }
}

TEST_F(OpenDump, SaysSoWhereTheCaptureDoesNotOpen) {
  write("login.avm", ppp_fixtures::dump_of(ppp_fixtures::fixtures().front().frames));
  desktop_.opens_ = false;
  ASSERT_TRUE(open_dump(path("login.avm"), folder_, desktop_, english_));
  ASSERT_EQ(desktop_.told_.size(), 2U);
  EXPECT_EQ(desktop_.told_[1].level, Level::error);
  EXPECT_EQ(desktop_.told_[1].text, "login.pcap is made, but the desktop could not open it.");
  EXPECT_EQ(desktop_.told_[1].details, "no program");
}

// A language of the test's own for every text an outcome of the example
// says, and the copy's name: "xx" throughout, so that any English left is
// plain to see. The suffix's translation is given by each case.
const char* const kXxConverted[] = {"xx {name} -> {capture}."};
const char* const kXxPackets[] = {"xx {n} paquet", "xx {n} paquets", "xx {n} paquets"};
const char* const kXxDamaged[] = {"xx {n} abîmé", "xx {n} abîmés", "xx {n} abîmés"};
const char* const kXxJoined[] = {"{found}, {invalidated}"};
const char* const kXxFolder[] = {"xx dossier {folder}."};
const char* const kXxWireshark[] = {"xx {capture} : Wireshark, https://www.wireshark.org."};
const char* const kXxApplication[] = {"xx {capture} dans {application}."};
const char* const kXxSend[] = {"xx envoyer {copy}."};
const char* const kXxPacket[] = {"xx paquet {n} vide."};
const char* const kXxLog[] = {"xx journal {log}."};
const char* const kXxNotDump[] = {"xx {name} pas un dump."};
const char* const kXxNotOpened[] = {"xx {file} pas ouvert."};
const char* const kXxConvertedNot[] = {"xx {name} pas converti."};
const char* const kXxDetails[] = {"xx Détails :"};
const char* const kXxCause[] = {"xx cause."};
const char* const kXxNext[] = {"xx suite."};

// What the report of `dump` advises, in English.
Advice advice_of(const Bytes& dump) {
  MemoryInputStream in(dump);
  MemoryOutputStream out;
  CaptureReport report;
  MessageText messages;
  PacketCounts counts;
  convert(in, out, "in", "out", messages, counts, &report);
  return report_advice(report.finish());
}

struct XxLanguage {
  std::vector<TranslatedText> texts;
  Language language;
  const char* suffix[1];
  explicit XxLanguage(const char* translated_suffix, const Advice& advice = Advice{})
      : suffix{translated_suffix} {
    texts = {
        {"{name} is converted into {capture}.", nullptr, kXxConverted, 1},
        {"{n} packet converted", "{n} packets converted", kXxPackets, 3},
        {"{n} of them damaged, kept as an empty record",
         "{n} of them damaged, kept as empty records", kXxDamaged, 3},
        {"{found}, {invalidated}", nullptr, kXxJoined, 1},
        {"The capture file and the copy to send are in the folder {folder}.", nullptr, kXxFolder,
         1},
        {"To look into {capture}, install Wireshark, which is free, from "
         "https://www.wireshark.org.",
         nullptr, kXxWireshark, 1},
        {"{capture} opens in {application}, your program for capture files.", nullptr,
         kXxApplication, 1},
        {"To send the capture to someone, send {copy}.", nullptr, kXxSend, 1},
        {"Packet {n} was damaged and is kept as an empty record.", nullptr, kXxPacket, 1},
        {"trovik's own lines, in English, are in {log}.", nullptr, kXxLog, 1},
        {"{name} is not an AVM capture dump: no packet was found in it, so there is no capture "
         "file.",
         nullptr, kXxNotDump, 1},
        {"{file} could not be opened.", nullptr, kXxNotOpened, 1},
        {"{name} could not be converted.", nullptr, kXxConvertedNot, 1},
        {"Details:", nullptr, kXxDetails, 1},
        {"file name\x04to-send", nullptr, suffix, 1},
    };
    if (advice.cause != nullptr) texts.push_back({advice.cause, nullptr, kXxCause, 1});
    if (advice.next_step != nullptr) texts.push_back({advice.next_step, nullptr, kXxNext, 1});
    language = {"xx", three_forms, texts.data(), texts.size()};
  }
};

TEST(CopySuffix, IsTheTranslationWhereItIsSafeInAFileName) {
  const struct {
    const char* translated;
    const char* suffix;
  } cases[] = {
      {"à-envoyer", "à-envoyer"},
      {"do-wysłania", "do-wysłania"},
      {"", "to-send"},
      {"a/b", "to-send"},
      {"a\\b", "to-send"},
      {"a:b", "to-send"},
      {"a*b", "to-send"},
      {"a?b", "to-send"},
      {"a\"b", "to-send"},
      {"a<b", "to-send"},
      {"a>b", "to-send"},
      {"a|b", "to-send"},
      {" envoyer", "to-send"},
      {"envoyer ", "to-send"},
      {".envoyer", "to-send"},
      {"envoyer.", "to-send"},
      {"a\tb", "to-send"},
      {"zu senden", "zu senden"},
      {"a-very-long-word-that-no-translator-would-write", "to-send"},
  };
  EXPECT_EQ(copy_suffix(Catalog()), "to-send");
  for (const auto& c : cases) {
    const XxLanguage xx(c.translated);
    EXPECT_EQ(copy_suffix(Catalog(&xx.language)), c.suffix) << c.translated;
  }
}

// The example's damaged packet, a text that is no dump and a dump that is
// not there, opened in the test's language: each window says it all in that
// language, the English lines kept apart; the copy named by its suffix.
TEST_F(OpenDump, SaysTheOutcomeInOneLanguage) {
  std::ifstream example(TROVIK_SOURCE_DIR "/examples/example.avm", std::ios::binary);
  const Bytes dump((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  write("example.avm", dump);
  write("notes.txt", {'n', 'o', ' ', 'd', 'u', 'm', 'p', '\n'});
  const XxLanguage xx("à-envoyer", advice_of(dump));
  const Catalog catalog(&xx.language);
  const std::string folder = path("example.avm").substr(0, path("example.avm").size() - 12);
  const struct {
    const char* what;
    const char* dump;
    const char* application;
    std::string text;
    std::string details;
  } cases[] = {
      {"no program for captures", "example.avm", "",
       "xx example.avm -> example.pcap.\nxx 8 paquets, xx 1 abîmé\n\nxx cause.\nxx suite.\n\nxx "
       "dossier " +
           folder +
           ".\nxx example.pcap : Wireshark, https://www.wireshark.org.\nxx "
           "envoyer example-à-envoyer.pcap.",
       "xx paquet 6 vide.\nxx journal /cache/last-run.log.\n"},
      {"Wireshark installed", "example.avm", "Wireshark",
       "xx example.avm -> example.pcap.\nxx 8 paquets, xx 1 abîmé\n\nxx cause.\nxx suite.\n\nxx "
       "dossier " +
           folder + ".\nxx example.pcap dans Wireshark.\nxx envoyer example-à-envoyer.pcap.",
       "xx paquet 6 vide.\nxx journal /cache/last-run.log.\n"},
      {"a text", "notes.txt", "", "xx notes.txt pas un dump.", "xx journal /cache/last-run.log.\n"},
      {"a dump that is not there", "gone.avm", "", "xx gone.avm pas converti.",
       "xx " + path("gone.avm") + " pas ouvert.\nxx journal /cache/last-run.log.\n"},
  };
  for (const auto& c : cases) {
    desktop_.told_.clear();
    desktop_.kept_.clear();
    desktop_.application_ = c.application;
    open_dump(path(c.dump), folder_, desktop_, catalog);
    ASSERT_EQ(desktop_.told_.size(), 1U) << c.what;
    EXPECT_EQ(desktop_.told_[0].text, c.text) << c.what;
    EXPECT_EQ(desktop_.told_[0].details, c.details) << c.what;
    const std::string shown = shown_text(catalog, desktop_.told_[0]);
    for (const char* english : {"Garbage", "DSL packets", "Could not", "Error", "Done"}) {
      EXPECT_EQ(shown.find(english), std::string::npos) << c.what << ": " << english;
    }
    // trovik's English lines, all of them, are kept apart.
    EXPECT_EQ(desktop_.kept_.rfind(std::string(c.dump) + ":\n", 0), 0U) << c.what;
    EXPECT_NE(desktop_.kept_.find(c.dump == std::string("gone.avm") ? "Could not open '"
                                                                    : "DSL packets found"),
              std::string::npos)
        << c.what;
  }
  EXPECT_EQ(read("example-à-envoyer.pcap").empty(), false);
  EXPECT_FALSE(fs::exists(fs::u8path(path("example-to-send.pcap"))));
}

// A PO file's translations as gettext takes them, by msgid (with its
// context before the byte 4, as the tables hold it): each form's text, the
// fuzzy and the untranslated left out. Read apart from the generated tables,
// so that a text the tables lose or garble is told.
std::map<std::string, std::vector<std::string>> po_translations(const std::string& language) {
  std::ifstream po(fs::u8path(TROVIK_SOURCE_DIR) / "po" / (language + ".po"));
  std::map<std::string, std::vector<std::string>> texts;
  std::string context;
  std::string msgid;
  std::vector<std::string> forms;
  std::string* open = nullptr;
  bool fuzzy = false;
  const auto finish = [&]() {
    const bool translated =
        !forms.empty() && std::none_of(forms.begin(), forms.end(),
                                       [](const std::string& form) { return form.empty(); });
    if (!msgid.empty() && translated && !fuzzy)
      texts[context.empty() ? msgid : context + '\x04' + msgid] = forms;
    context.clear();
    msgid.clear();
    forms.clear();
    open = nullptr;
    fuzzy = false;
  };
  const auto quoted = [](const std::string& line) {
    std::string text;
    for (std::size_t i = line.find('"') + 1; i + 1 < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
        text += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
      } else {
        text += line[i];
      }
    }
    return text;
  };
  std::string line;
  while (std::getline(po, line)) {
    if (line.empty()) {
      finish();
    } else if (line.rfind("#,", 0) == 0) {
      fuzzy = line.find("fuzzy") != std::string::npos;
    } else if (line[0] == '"' && open != nullptr) {
      *open += quoted(line);
    } else if (line.rfind("msgctxt ", 0) == 0) {
      context = quoted(line);
      open = &context;
    } else if (line.rfind("msgid ", 0) == 0) {
      msgid = quoted(line);
      open = &msgid;
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      open = nullptr;
    } else if (line.rfind("msgstr", 0) == 0) {
      forms.push_back(quoted(line));
      open = &forms.back();
    }
  }
  finish();
  return texts;
}

// Every language of po/, on the example (its damaged packet and what it
// shows) and on a text that is no dump: the window says each in that
// language as its PO file has it, and trovik's English lines are kept apart.
TEST_F(OpenDump, SaysTheOutcomeInEveryLanguageAsItsPoFileHasIt) {
  std::ifstream example(TROVIK_SOURCE_DIR "/examples/example.avm", std::ios::binary);
  const Bytes dump((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(dump.empty());
  const Advice advice = advice_of(dump);
  ASSERT_NE(advice.cause, nullptr);
  ASSERT_NE(advice.next_step, nullptr);
  const std::string folder = path("example.avm").substr(0, path("example.avm").size() - 12);
  ASSERT_GT(kLanguageCount, 0U);
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    const Language& language = kLanguages[i];
    const std::map<std::string, std::vector<std::string>> po = po_translations(language.code);
    ASSERT_FALSE(po.empty()) << language.code;
    // The PO file's text: one it lacks is told as missing, where the window
    // would show its English amid the language.
    const auto text = [&](const std::string& msgid, unsigned long n = 1) {
      const auto found = po.find(msgid);
      if (found == po.end()) return std::string("untranslated: ") + msgid;
      return found->second[found->second.size() == 1 ? 0 : language.plural(n)];
    };
    const std::string suffix = text(std::string("file name\x04") + kCopySuffix);
    write("example.avm", dump);
    write("notes.txt", {'n', 'o', ' ', 'd', 'u', 'm', 'p', '\n'});
    const std::string counts = fill(text("{found}, {invalidated}"),
                                    {{"found", fill(text("{n} packet converted", 8), {{"n", "8"}})},
                                     {"invalidated", fill(text("{n} of them damaged, kept as an "
                                                               "empty record"),
                                                          {{"n", "1"}})}});
    const std::string log = fill(text("trovik's own lines, in English, are in {log}."),
                                 {{"log", "/cache/last-run.log"}});
    const struct {
      const char* dump;
      std::string text;
      std::string details;
    } cases[] = {
        {"example.avm",
         fill(text("{name} is converted into {capture}."),
              {{"name", "example.avm"}, {"capture", "example.pcap"}}) +
             "\n" + counts + "\n\n" + text(advice.cause) + "\n" + text(advice.next_step) + "\n\n" +
             fill(text("The capture file and the copy to send are in the folder {folder}."),
                  {{"folder", folder}}) +
             "\n" +
             fill(text("{capture} opens in {application}, your program for capture files."),
                  {{"capture", "example.pcap"}, {"application", "Wireshark"}}) +
             "\n" +
             fill(text("To send the capture to someone, send {copy}."),
                  {{"copy", "example-" + suffix + ".pcap"}}),
         fill(text("Packet {n} was damaged and is kept as an empty record."), {{"n", "6"}}) + "\n" +
             log + "\n"},
        {"notes.txt",
         fill(text("{name} is not an AVM capture dump: no packet was found in it, so there is no "
                   "capture file."),
              {{"name", "notes.txt"}}),
         log + "\n"},
    };
    const Catalog catalog(&language);
    for (const auto& c : cases) {
      desktop_.told_.clear();
      desktop_.kept_.clear();
      desktop_.application_ = "Wireshark";
      open_dump(path(c.dump), folder_, desktop_, catalog);
      ASSERT_EQ(desktop_.told_.size(), 1U) << language.code << ": " << c.dump;
      EXPECT_EQ(desktop_.told_[0].text, c.text) << language.code << ": " << c.dump;
      EXPECT_EQ(desktop_.told_[0].details, c.details) << language.code << ": " << c.dump;
      const std::string shown = shown_text(catalog, desktop_.told_[0]);
      EXPECT_NE(shown.find(text("Details:")), std::string::npos) << language.code << ": " << c.dump;
      for (const char* english : {"Garbage", "DSL packets", "Could not", "Error", "Done"}) {
        EXPECT_EQ(shown.find(english), std::string::npos) << language.code << ": " << english;
      }
      EXPECT_NE(desktop_.kept_.find("DSL packets found"), std::string::npos) << language.code;
    }
    EXPECT_TRUE(fs::exists(fs::u8path(path("example-" + suffix + ".pcap")))) << language.code;
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
  }
}

}  // namespace
}  // namespace trovik

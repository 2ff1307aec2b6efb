// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "desktop/open_dump.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/messages.hpp"
#include "common/record_consumer.hpp"
#include "common/stream.hpp"
#include "share/capture_report.hpp"
#include "share/share_copy.hpp"
#include "share/share_run.hpp"

namespace trovik {

namespace {

constexpr const char* kPcapngEnding = ".pcapng";

// An output claimed beside the dump, opened as trovik-share opens its
// outputs, saying why it could not be. One never claimed is not opened at
// all: its folder takes no file, and the message names it all the same.
bool open_claimed(FileOutputStream& out, const Claim& claimed, const FileId& input,
                  MessageSink& messages, std::vector<FileTrouble>& troubles) {
  const char* path = claimed.path.c_str();
  if (claimed.claimed) {
    switch (out.open(path, input)) {
      case OutputOpenResult::opened:
        return true;
      case OutputOpenResult::failed:
        break;
      case OutputOpenResult::is_input:
        messages.print("Refusing to overwrite the input file '%s'!\n", path);
        return false;
    }
  }
  messages.print("Could not open '%s'!\n", path);
  troubles.push_back({Trouble::not_opened, claimed.path});
  return false;
}

// The numbers of the first packets the run invalidates, for the outcome to
// name them in the user's language.
class DamagedPackets final : public RecordConsumer {
 public:
  explicit DamagedPackets(Outcome& outcome) : outcome_(outcome) {}
  void record(std::int64_t /*number*/, const CaptureRecord& /*record*/,
              const std::uint8_t* /*bytes*/) override {}
  void invalidated(std::int64_t number) override {
    if (outcome_.damaged_known < kNamedDamagedPackets) {
      outcome_.damaged[outcome_.damaged_known++] = number;
    }
  }

 private:
  Outcome& outcome_;
};

struct Run {
  int status = kExitRefused;
  bool dump_read = false;  // the dump could be opened
  PacketCounts counts;
};

// The one pass of `trovik-share --capture capture dump copy`: the capture,
// byte for byte trovik's, and the copy to send, with trovik's own lines;
// of a capture file, with no capture (null), that of `trovik-share file
// copy`. What went wrong is noted in `outcome` too, from what the run
// knows, for the user's language: trovik's English lines are for the log.
Run run(const std::string& dump, const Claim* capture, const Claim& copy, CaptureReport& report,
        MessageSink& messages, Outcome& outcome) {
  Run done;
  FileInputStream file;
  if (!file.open(dump.c_str())) {
    messages.print("Could not open '%s'!\n", dump.c_str());
    outcome.troubles.push_back({Trouble::not_opened, dump});
    return done;
  }
  done.dump_read = true;
  ShareInput in(file);
  FileOutputStream capture_file;
  // A stream with no state of its own, which cppcheck takes for unset.
  // cppcheck-suppress unassignedVariable
  DiscardingOutputStream no_capture;
  OutputStream* capture_out = &no_capture;
  if (capture != nullptr) {
    if (!open_claimed(capture_file, *capture, file.id(), messages, outcome.troubles)) {
      in.close();
      return done;
    }
    capture_out = &capture_file;
  }
  FileOutputStream copy_file;
  if (!open_claimed(copy_file, copy, file.id(), messages, outcome.troubles)) {
    in.close();
    if (capture != nullptr) capture_file.close();
    return done;
  }
  ShareCopy share(copy_file, false, false, in.format());
  DamagedPackets damaged(outcome);
  ConsumerPair both(share, damaged);
  ConsumerPair consumers(report, both);
  const std::string& written = capture != nullptr ? capture->path : copy.path;
  ShareOutcome shared;
  done.status =
      run_share(in, *capture_out, dump.c_str(), written.c_str(), messages, consumers, shared);
  done.counts = shared.counts;
  const bool read_failed = shared.read_failed;
  if (read_failed) outcome.troubles.push_back({Trouble::not_read, dump});
  // Whatever else failed in the conversion was the capture's writing.
  if (done.status != kExitSuccess && !read_failed && capture != nullptr) {
    outcome.troubles.push_back({Trouble::not_written, capture->path});
  }
  // Closed whatever happened, so that the file is released either way.
  const bool copy_closed = copy_file.close();
  if (share.failed() || !copy_closed) {
    messages.print("Error while writing '%s'\n", copy.path.c_str());
    outcome.troubles.push_back({Trouble::not_written, copy.path});
    done.status = kExitFailure;
  }
  return done;
}

std::string file_name(const std::string& path) { return dump_path(path, kPathSeparators).name; }

// The format of the file at path, from its first bytes, as trovik-share
// knows it; a dump where it cannot be read, which the dump's run then says.
InputFormat file_format(const std::string& path) {
  FileInputStream file;
  if (!file.open(path.c_str())) return InputFormat::dump;
  const ShareInput in(file);
  file.close();
  return in.format();
}

// A capture file opened with trovik: no conversion, only its copy to send
// beside it, named as a dump's but for its own ending, and the outcome.
bool open_capture(const std::string& file, const DumpPath& where, InputFormat format,
                  Folder& folder, Desktop& desktop, const Catalog& catalog) {
  Outcome outcome;
  outcome.name = where.name;
  outcome.folder = where.folder;
  const std::string ending = copy_ending(where, format);
  const std::string copy_base = where.stem + "-" + copy_suffix(catalog);
  const Claim copy = claim(folder, copy_base, ending);
  if (!copy.found) {
    outcome.result = Result::too_many_copies;
    desktop.tell(tell(catalog, outcome));
    return false;
  }
  CaptureReport report;
  MessageText messages;
  const Run done = run(file, nullptr, copy, report, messages, outcome);
  outcome.counts = done.counts;
  outcome.log = desktop.keep_lines(where.name, messages.text());
  if (done.status != kExitSuccess) {
    // What was written of a damaged file is kept, as the command line keeps
    // it; a file just claimed and left empty holds nothing.
    if (copy.claimed && folder.empty(copy.path)) folder.remove(copy.path);
    if (!copy.claimed && done.dump_read) {
      outcome.result = Result::copy_cannot_write;
      outcome.elsewhere = desktop.elsewhere();
    } else {
      outcome.result = Result::not_shared;
    }
    desktop.tell(tell(catalog, outcome));
    return false;
  }
  outcome.capture = where.name;
  outcome.copy = file_name(reuse(folder, copy_base, copy.number, copy.path, ending));
  outcome.result = Result::shared;
  outcome.report = report.finish();
  outcome.application = desktop.capture_application();
  desktop.tell(tell(catalog, outcome));
  return true;
}

}  // namespace

NewFileResult FileFolder::create(const std::string& path) { return create_new_file(path.c_str()); }

bool FileFolder::remove(const std::string& path) { return remove_file(path.c_str()); }

bool FileFolder::same_bytes(const std::string& a, const std::string& b) {
  FileInputStream one;
  FileInputStream other;
  if (!one.open(a.c_str()) || !other.open(b.c_str())) return false;
  for (;;) {
    const bool more = one.fill();
    const bool more_other = other.fill();
    if (!more || !more_other) return !more && !more_other && !one.error() && !other.error();
    const std::size_t n = std::min(one.held(), other.held());
    if (std::memcmp(one.held_bytes(), other.held_bytes(), n) != 0) return false;
    one.consume(n);
    other.consume(n);
  }
}

bool FileFolder::empty(const std::string& path) {
  FileInputStream in;
  return !in.open(path.c_str()) || !in.fill();
}

DumpPath dump_path(const std::string& dump, const char* separators) {
  DumpPath path;
  std::string prefix;
  const std::size_t end = dump.find_last_of(separators);
  if (end == std::string::npos) {
    path.folder = ".";
    path.name = dump;
  } else {
    prefix = dump.substr(0, end + 1);
    path.name = dump.substr(end + 1);
    path.folder = dump.substr(0, end);
    // The root, of a drive or of all: "C:\", "/".
    if (path.folder.empty() || path.folder.back() == ':') path.folder = prefix;
  }
  const std::size_t dot = path.name.rfind('.');
  std::string stem = path.name.substr(0, dot);
  if (stem.empty() || dot == std::string::npos) {
    stem = path.name;
  } else {
    path.ending = path.name.substr(dot);
  }
  path.stem = prefix + stem;
  return path;
}

std::string numbered(const std::string& base, int number, const std::string& ending) {
  if (number == 1) return base + ending;
  return base + " (" + std::to_string(number) + ")" + ending;
}

std::string copy_ending(const DumpPath& path, InputFormat format) {
  if (!path.ending.empty()) return path.ending;
  return format == InputFormat::pcapng ? kPcapngEnding : kCaptureEnding;
}

Claim claim(Folder& folder, const std::string& base, const std::string& ending) {
  for (int number = 1; number <= kMostNumbered; ++number) {
    Claim found;
    found.found = true;
    found.number = number;
    found.path = numbered(base, number, ending);
    switch (folder.create(found.path)) {
      case NewFileResult::created:
        found.claimed = true;
        return found;
      case NewFileResult::failed:
        return found;
      case NewFileResult::exists:
        break;
    }
  }
  return Claim{};
}

std::string reuse(Folder& folder, const std::string& base, int number, const std::string& path,
                  const std::string& ending) {
  for (int earlier = 1; earlier < number; ++earlier) {
    const std::string before = numbered(base, earlier, ending);
    // Kept where it cannot be removed: two files the same, not one lost.
    if (folder.same_bytes(before, path)) return folder.remove(path) ? before : path;
  }
  return path;
}

bool open_dump(const std::string& dump, Folder& folder, Desktop& desktop, const Catalog& catalog) {
  const DumpPath where = dump_path(dump, kPathSeparators);
  const InputFormat format = file_format(dump);
  if (format != InputFormat::dump) {
    return open_capture(dump, where, format, folder, desktop, catalog);
  }
  Outcome outcome;
  outcome.name = where.name;
  outcome.folder = where.folder;
  const Claim capture = claim(folder, where.stem);
  if (!capture.found) {
    outcome.result = Result::too_many_captures;
    desktop.tell(tell(catalog, outcome));
    return false;
  }
  const std::string copy_base = where.stem + "-" + copy_suffix(catalog);
  const Claim copy = claim(folder, copy_base);
  if (!copy.found) {
    if (capture.claimed) folder.remove(capture.path);
    outcome.result = Result::too_many_copies;
    desktop.tell(tell(catalog, outcome));
    return false;
  }

  CaptureReport report;
  MessageText messages;
  const Run done = run(dump, &capture, copy, report, messages, outcome);
  outcome.counts = done.counts;
  outcome.log = desktop.keep_lines(where.name, messages.text());
  if (done.status != kExitSuccess || done.counts.found == 0) {
    // What trovik wrote is kept, as the command line keeps it, unless it
    // holds nothing of the dump: a file just claimed and left empty, or one
    // with no packet in it.
    for (const Claim* made : {&capture, &copy}) {
      if (made->claimed && (done.counts.found == 0 || folder.empty(made->path))) {
        folder.remove(made->path);
      }
    }
    if (!capture.claimed && done.dump_read) {
      outcome.result = Result::cannot_write;
      outcome.elsewhere = desktop.elsewhere();
    } else if (done.status == kExitSuccess) {
      outcome.result = Result::not_a_dump;
    } else {
      outcome.result = Result::not_converted;
    }
    desktop.tell(tell(catalog, outcome));
    return false;
  }
  const std::string capture_path = reuse(folder, where.stem, capture.number, capture.path);
  outcome.capture = file_name(capture_path);
  outcome.copy = file_name(reuse(folder, copy_base, copy.number, copy.path));
  outcome.result = Result::converted;
  outcome.report = report.finish();
  outcome.application = desktop.capture_application();
  desktop.tell(tell(catalog, outcome));
  std::string why;
  if (!desktop.open(capture_path, why)) desktop.tell(not_opened(catalog, outcome.capture, why));
  return true;
}

}  // namespace trovik

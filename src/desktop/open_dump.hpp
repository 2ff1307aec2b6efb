// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A dump opened from a file manager, as the desktop's launcher
// (packaging/linux/trovik-page.in) does it: converted in one pass into its
// capture beside it, byte for byte trovik's, and the copy that is safe to
// send, byte for byte trovik-share's; the outcome told in plain words; the
// capture opened. A capture file (pcap or pcapng, known by its first
// bytes) is converted by nothing: only its copy to send is written beside
// it, in its own format and under its own ending, and the outcome told.
// The names beside the file are claimed by creating the files, so that no
// file of the user's is ever overwritten. What differs by platform is
// behind Folder and Desktop.
#pragma once

#include <string>

#include "common/capture_structure.hpp"
#include "desktop/open_texts.hpp"
#include "platform/file_stream.hpp"

namespace trovik {

// The files beside a dump, for the rules that claim names among them.
class Folder {
 public:
  virtual ~Folder() = default;
  // Makes path a new, empty file, never one that is there.
  virtual NewFileResult create(const std::string& path) = 0;
  virtual bool remove(const std::string& path) = 0;
  // False also where either cannot be read.
  virtual bool same_bytes(const std::string& a, const std::string& b) = 0;
  // True where path holds no byte, or cannot be read.
  virtual bool empty(const std::string& path) = 0;
};

// The folder of real files, through the file streams' backing.
class FileFolder final : public Folder {
 public:
  NewFileResult create(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool same_bytes(const std::string& a, const std::string& b) override;
  bool empty(const std::string& path) override;
};

// What the user's desktop does for the program.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Shows `told`, and returns once the user has read it.
  virtual void tell(const Told& told) = 0;
  // Opens the capture at path in the desktop's program for captures, or,
  // with none, shows it in its folder. False with what the desktop said in
  // `why` if neither could be done.
  virtual bool open(const std::string& path, std::string& why) = 0;
  // A folder of the user's own where they can put a dump: their documents.
  virtual std::string elsewhere() = 0;
  // The name of the program that opens capture files; empty where none is set.
  virtual std::string capture_application() = 0;
  // Keeps trovik's own English lines of the run on the dump named `name`
  // where whoever helps the user can find them, and not in the window:
  // where, or empty where they could not be kept.
  virtual std::string keep_lines(const std::string& name, const std::string& lines) = 0;
};

// A dump's path, taken apart: its folder as given ("." where it names
// none), its file name, the path of the names beside it without their
// ending (the folder and the name without its last extension), and that
// ending with its dot ("" where the name has none).
struct DumpPath {
  std::string folder;
  std::string name;
  std::string stem;
  std::string ending;
};
DumpPath dump_path(const std::string& dump, const char* separators);

// The ending of a dump's capture and copy.
constexpr const char* kCaptureEnding = ".pcap";

// The name `number` of the names from `base`: base.pcap for 1, then
// "base (2).pcap" and so on; with a capture file's own ending in place of
// .pcap for its copy.
std::string numbered(const std::string& base, int number,
                     const std::string& ending = kCaptureEnding);

struct Claim {
  bool found = false;    // false past kMostNumbered taken names
  bool claimed = false;  // false where the folder takes no new file
  int number = 0;
  std::string path;
};

// The first free name numbered from `base`, made as an empty file. Where
// nothing is there and no file can be made, the name unclaimed, so that the
// run names it in its message.
Claim claim(Folder& folder, const std::string& base, const std::string& ending = kCaptureEnding);

// A dump converted again gives back the file it gave before, not one more:
// the earliest of base's numbered files below `number` with the bytes of
// `path`, which is then removed; else `path`.
std::string reuse(Folder& folder, const std::string& base, int number, const std::string& path,
                  const std::string& ending = kCaptureEnding);

// The ending of a capture file's copy: the file's own, or where its name
// has none, its format's.
std::string copy_ending(const DumpPath& path, InputFormat format);

// Converts `dump` beside itself, tells the user, and opens the capture; of
// a capture file, writes the copy to send beside it and tells the user.
// True when it was converted, or the capture file's copy written.
bool open_dump(const std::string& dump, Folder& folder, Desktop& desktop, const Catalog& catalog);

}  // namespace trovik

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// trovik-share infile outfile: writes the copy of a capture that is safe to
// send, and tells what the capture shows and holds of the user's. The
// capture is a dump, or a pcap or pcapng file, as its first bytes say.
// The report goes to standard output, so that a script can read it
// (--json); trovik's own lines about the packets go to standard error.
#include <cstring>
#include <string>
#include <vector>

#include "convert/conversion.hpp"
#include "platform/console.hpp"
#include "platform/file_stream.hpp"
#include "share/capture_report.hpp"
#include "share/report_format.hpp"
#include "share/share_copy.hpp"
#include "share/share_run.hpp"

namespace {

void print_usage(trovik::MessageSink& out) {
  out.print("Usage: trovik-share [--keep-user-name] [--json] [--capture file] infile outfile\n");
  out.print("       infile  - AVM capture dump, or pcap or pcapng capture file\n");
  out.print("       outfile - its capture, safe to send: no password, no user name,\n");
  out.print("                 the user's own traffic cut after its headers; pcap or\n");
  out.print("                 pcapng as infile is, a dump's as trovik writes it\n");
}

// A wrong command line: the usage where errors go, and the status that
// says nothing was done.
int usage(trovik::MessageSink& err) {
  print_usage(err);
  return trovik::kExitRefused;
}

// Opens an output, saying why it could not be.
bool open_output(trovik::FileOutputStream& out, const char* path, const trovik::FileId& input,
                 trovik::MessageSink& err) {
  switch (out.open(path, input)) {
    case trovik::OutputOpenResult::opened:
      return true;
    case trovik::OutputOpenResult::failed:
      err.print("Could not open '%s'!\n", path);
      return false;
    case trovik::OutputOpenResult::is_input:
      err.print("Refusing to overwrite the input file '%s'!\n", path);
      return false;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  trovik::StandardOutput out_text;
  trovik::StandardError err_text;
  const std::vector<std::string> arguments = trovik::command_line_arguments(argc, argv);
  bool keep_user_name = false;
  bool json = false;
  const char* capture_path = nullptr;
  std::vector<const char*> paths;
  // Asked for, as GNU programs give them: on standard output, and done.
  if (arguments.size() == 2 && arguments[1] == "--help") {
    print_usage(out_text);
    out_text.print(
        "Writes the copy of a capture (a dump, pcap or pcapng) that is safe to send,\n"
        "and tells what the capture shows. See trovik-share(1).\n");
    return trovik::kExitSuccess;
  }
  if (arguments.size() == 2 && arguments[1] == "--version") {
    out_text.print("trovik-share %s\n", TROVIK_VERSION);
    return trovik::kExitSuccess;
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--keep-user-name") {
      keep_user_name = true;
    } else if (argument == "--json") {
      json = true;
    } else if (argument == "--capture" && i + 1 < arguments.size()) {
      capture_path = arguments[++i].c_str();
    } else if (argument == "--") {
      for (++i; i < arguments.size(); ++i) paths.push_back(arguments[i].c_str());
    } else if (argument.size() > 1 && argument[0] == '-') {
      return usage(err_text);
    } else {
      paths.push_back(argument.c_str());
    }
  }
  if (paths.size() != 2) return usage(err_text);
  const char* in_path = paths[0];
  const char* copy_path = paths[1];
  if (capture_path != nullptr && std::strcmp(capture_path, copy_path) == 0) {
    err_text.print("The capture and the copy to send cannot both be '%s'!\n", copy_path);
    return trovik::kExitRefused;
  }

  trovik::FileInputStream in;
  if (!in.open(in_path)) {
    err_text.print("Could not open '%s'!\n", in_path);
    return trovik::kExitRefused;
  }
  trovik::ShareInput input(in);
  // A pcap or pcapng file is a capture already: there is none to write.
  if (capture_path != nullptr && input.format() != trovik::InputFormat::dump) {
    err_text.print("'%s' is a capture file already; --capture is for a dump only!\n", in_path);
    input.close();
    return trovik::kExitRefused;
  }
  // The capture first: where neither can be opened, the message names the
  // file trovik itself would have named, as the desktop's launcher shows it.
  trovik::FileOutputStream capture_file;
  // A stream with no state of its own, which cppcheck takes for unset.
  // cppcheck-suppress unassignedVariable
  trovik::DiscardingOutputStream no_capture;
  trovik::OutputStream* capture = &no_capture;
  if (capture_path != nullptr) {
    if (!open_output(capture_file, capture_path, in.id(), err_text)) {
      in.close();
      return trovik::kExitRefused;
    }
    capture = &capture_file;
  }
  trovik::FileOutputStream copy_out;
  if (!open_output(copy_out, copy_path, in.id(), err_text)) {
    in.close();
    if (capture_path != nullptr) capture_file.close();
    return trovik::kExitRefused;
  }

  trovik::CaptureReport report;
  trovik::ShareCopy copy(copy_out, keep_user_name, false, input.format());
  trovik::ConsumerPair consumers(report, copy);
  trovik::ShareOutcome outcome;
  int status = trovik::run_share(input, *capture, in_path, capture_path ? capture_path : copy_path,
                                 err_text, consumers, outcome);
  // Closed whatever happened, so that the file is released either way.
  const bool copy_closed = copy_out.close();
  const bool copy_written = !copy.failed() && copy_closed;
  if (!copy_written) {
    err_text.print("Error while writing '%s'\n", copy_path);
    status = trovik::kExitFailure;
  }
  if (json) {
    trovik::print_report_json(report.finish(), out_text);
  } else {
    trovik::print_report_text(report.finish(), copy_written ? copy_path : nullptr, out_text);
  }
  return status;
}

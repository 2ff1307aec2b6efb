// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The entry the page's worker calls: converts the dump it holds, as
// `trovik infile outfile` does once both files are open, and in the same
// pass makes the report of what the capture shows and the copy that is safe
// to send, as `trovik-share` does; of a pcap or pcapng file, known by its
// first bytes, only the report and the copy, in the file's own format. The
// names are the input's and the output's, for the messages only.
#include <cstdint>

#include "platform/browser_stream.hpp"
#include "share/capture_report.hpp"
#include "share/report_format.hpp"
#include "share/share_copy.hpp"
#include "share/share_run.hpp"

namespace {
trovik::PacketCounts last_counts;
trovik::InputFormat last_format = trovik::InputFormat::dump;
bool last_copy_complete = false;
std::uint64_t last_copy_held_back = 0;
}  // namespace

// `keep_user_name` leaves the user name in the copy to send. Without
// `write_capture` the capture file is made and dropped: for a capture too
// large for the browser to keep, whose copy goes first into a file the user
// picks, and for a copy made again with another choice; the copy is then
// the run's one file, named `out_name`, and a copy that fell short fails
// the run with trovik-share's line. Without `write_copy` only the report is made beside the
// capture: for a capture too large for the browser to keep a copy of. With
// `copy_from_capture`, where the worker keeps the capture file whole beside
// the copy, the copy's beginning that is the capture's bytes is not written
// again: the worker joins the copy from trovik_copy_held_back() bytes of
// the capture and what the copy file got.
extern "C" int trovik_convert(const char* in_name, const char* out_name, int keep_user_name,
                              int write_capture, int write_copy, int copy_from_capture) {
  trovik::BrowserInputStream file;
  trovik::ShareInput in(file);
  trovik::BrowserOutputStream capture_file(trovik::BrowserFile::capture);
  // A stream with no state of its own, which cppcheck takes for unset.
  // cppcheck-suppress unassignedVariable
  trovik::DiscardingOutputStream no_capture;
  trovik::BrowserOutputStream copy_file(trovik::BrowserFile::copy);
  trovik::BrowserMessages messages;
  trovik::CaptureReport report;
  const bool from_capture = write_capture != 0 && write_copy != 0 && copy_from_capture != 0;
  trovik::ShareCopy copy(copy_file, keep_user_name != 0, from_capture, in.format());
  trovik::ConsumerPair both(report, copy);
  trovik::RecordConsumer* consumer = &report;
  if (write_copy != 0) consumer = &both;
  trovik::OutputStream* capture = &no_capture;
  if (write_capture != 0) capture = &capture_file;
  trovik::ShareOutcome outcome;
  int status = trovik::run_share(in, *capture, in_name, out_name, messages, *consumer, outcome);
  last_counts = outcome.counts;
  last_format = outcome.format;
  last_copy_complete = false;
  last_copy_held_back = copy.held_back();
  if (write_copy != 0) {
    // Closed even after a refused write: the host ends the file once,
    // whatever came before.
    const bool copy_closed = copy_file.close();
    // Joined from the capture, the copy is whole only where the capture is.
    last_copy_complete =
        !copy.failed() && copy_closed && (!from_capture || status == trovik::kExitSuccess);
    if (write_capture == 0 && !last_copy_complete) {
      messages.print("Error while writing '%s'\n", out_name);
      status = trovik::kExitFailure;
    }
  }
  trovik::MessageText json;
  trovik::print_report_json(report.finish(), json);
  trovik_host_report(json.text().data(), static_cast<std::uint32_t>(json.text().size()));
  return status;
}

// The last conversion's counts, for the page to tell the outcome in its own
// language. As doubles: a JavaScript number holds every count below 2^53
// exactly, and no dump comes near it.
extern "C" double trovik_packets_found() { return static_cast<double>(last_counts.found); }
extern "C" double trovik_packets_lost() { return static_cast<double>(last_counts.lost); }
// What the last run read: 0 a dump, 1 a pcap file, 2 a pcapng file.
extern "C" int trovik_input_format() {
  switch (last_format) {
    case trovik::InputFormat::dump:
      break;
    case trovik::InputFormat::pcap:
      return 1;
    case trovik::InputFormat::pcapng:
      return 2;
  }
  return 0;
}
// Whether the last conversion's copy to send was written whole.
extern "C" int trovik_copy_complete() { return last_copy_complete ? 1 : 0; }
// How many bytes of the capture begin the last conversion's copy to send,
// held back from the copy file; a double, as the counts are.
extern "C" double trovik_copy_held_back() { return static_cast<double>(last_copy_held_back); }

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// The entry the page's worker calls: converts the dump it holds, as
// `trovik infile outfile` does once both files are open. The names are the
// dump's and the capture file's, for the messages only.
#include "browser_stream.hpp"
#include "conversion.hpp"

namespace {
trovik::PacketCounts last_counts;
}

extern "C" int trovik_convert(const char* in_name, const char* out_name) {
  trovik::BrowserInputStream in;
  trovik::BrowserOutputStream out;
  trovik::BrowserMessages messages;
  return trovik::convert(in, out, in_name, out_name, messages, last_counts);
}

// The last conversion's counts, for the page to tell the outcome in its own
// language. As doubles: a JavaScript number holds every count below 2^53
// exactly, and no dump comes near it.
extern "C" double trovik_packets_found() { return static_cast<double>(last_counts.found); }
extern "C" double trovik_packets_lost() { return static_cast<double>(last_counts.lost); }

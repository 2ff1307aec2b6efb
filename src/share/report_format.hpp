// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A report in words, for a person at a terminal (English, as trovik's own
// messages are), and as one JSON object, for scripts and for the page,
// which tells it in the user's language. The JSON's fields are listed in
// trovik-share(1); texts from the capture are in it as UTF-8, with bytes
// that are not UTF-8 read as Latin-1.
#pragma once

#include "common/messages.hpp"
#include "share/capture_report.hpp"
#include "share/report_causes.hpp"

namespace trovik {

// The JSON form's own version, which a script checks to know what it reads:
// 2 added the attempts, their causes and next steps.
constexpr int kReportVersion = 2;

// The verdict's name in the JSON form, such as "login_rejected".
const char* verdict_name(Verdict verdict);

// The advice on the report's verdict: its last attempt's.
Advice report_advice(const Report& report);

// `copy_path` names the copy to send, or is null where none was written.
void print_report_text(const Report& report, const char* copy_path, MessageSink& out);
void print_report_json(const Report& report, MessageSink& out);

}  // namespace trovik

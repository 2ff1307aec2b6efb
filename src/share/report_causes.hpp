// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Why a dial-in attempt ended as it did, and what the user can try next,
// in plain English written once: the report prints these texts, its JSON
// form carries them, and every program that shows a verdict (the page, the
// desktop's launcher, trovik-open) looks the same English up in po/ for
// the user's language. gettext_noop marks them for po/make_pot.sh.
#pragma once

#include "share/capture_report.hpp"

namespace trovik {

constexpr const char* gettext_noop(const char* text) { return text; }

struct Advice {
  const char* cause;
  const char* next_step;
};

// The advice for an attempt's verdict and how it came about.
Advice advice_for(const Attempt& attempt);

// The advice where a capture holds no attempt at all.
Advice advice_for_no_attempt();

// What an MS-CHAP error code (RFC 2433, RFC 2759) means, or null for a code
// these do not name.
const char* ms_chap_error_text(int code);

}  // namespace trovik

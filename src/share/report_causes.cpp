// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include "share/report_causes.hpp"

namespace trovik {

namespace {

// MS-CHAP's error codes (RFC 2433 section 6, RFC 2759 section 6).
constexpr int kRestrictedLogonHours = 646;
constexpr int kAccountDisabled = 647;
constexpr int kPasswordExpired = 648;
constexpr int kNoDialinPermission = 649;
constexpr int kAuthenticationFailure = 691;
constexpr int kChangingPassword = 709;

}  // namespace

Advice advice_for_no_attempt() {
  return {gettext_noop("The capture holds no dial-in: no call, no session, no login."),
          gettext_noop("Start the capture first, then have the router connect again, so that "
                       "the capture holds the whole dial-in.")};
}

Advice advice_for(const Attempt& attempt) {
  switch (attempt.verdict) {
    case Verdict::no_answer:
      return {gettext_noop("Nobody answered the router's calls."),
              gettext_noop("Check that the DSL line is synchronised, and whether your provider "
                           "needs a VLAN ID set in the router (some need VLAN 7).")};
    case Verdict::no_session:
      return {gettext_noop("An access server answered, but no session was set up."),
              gettext_noop("Clear any service name in the router's internet settings, or set "
                           "the one your provider gives; if that does not help, ask your "
                           "provider.")};
    case Verdict::login_rejected:
      return {gettext_noop("The provider's server refused the login."),
              gettext_noop("Check the user name and the password against your provider's "
                           "login data, character for character, with any prefix or suffix "
                           "it asks for.")};
    case Verdict::auth_refused:
      if (attempt.auth_refused_nak) {
        return {gettext_noop("The router would not log in the way the server asked, and "
                             "offered another way."),
                gettext_noop("Allow every login method in the router's internet settings "
                             "(PAP and CHAP), or ask your provider which one it uses.")};
      }
      return {gettext_noop("The router refused to log in at all, as if no login were set up."),
              gettext_noop("Enter the user name and the password from your provider in the "
                           "router's internet settings.")};
    case Verdict::connected:
      return {gettext_noop("The router's connection was up."),
              gettext_noop("Nothing to do for the dial-in: if something still fails, look "
                           "beyond it, at the name servers or the devices behind the "
                           "router.")};
    case Verdict::ended:
      if (attempt.ended_by == Side::router) {
        return {gettext_noop("The router ended the connection itself."),
                gettext_noop("Look in the router's event log for why it hung up, and at its "
                             "settings for a disconnect when idle or at a fixed time.")};
      }
      if (attempt.ended_by == Side::server) {
        return {gettext_noop("The provider's server ended the connection."),
                gettext_noop("If it happens again and again, ask your provider why, quoting "
                             "the server's message and the time.")};
      }
      return {gettext_noop("The connection was ended, and the capture does not show by which "
                           "end."),
              gettext_noop("Look in the router's event log at that time for why the "
                           "connection ended.")};
    case Verdict::echo_unanswered:
      return {gettext_noop("The line stopped answering the router's keep-alive requests (LCP "
                           "echoes)."),
              gettext_noop("Look in the router's DSL statistics and event log for a resync or "
                           "errors on the line at that time; if it recurs, ask your provider "
                           "to check the line.")};
    case Verdict::incomplete:
      return {gettext_noop("A session began, but the connection had not come up when the "
                           "capture ended."),
              gettext_noop("Capture for longer: from before the router dials until it is "
                           "online or gives up.")};
    case Verdict::no_bring_up:
      break;
  }
  return advice_for_no_attempt();
}

const char* ms_chap_error_text(int code) {
  switch (code) {
    case kRestrictedLogonHours:
      return gettext_noop("logins are not allowed at this time");
    case kAccountDisabled:
      return gettext_noop("the account is disabled");
    case kPasswordExpired:
      return gettext_noop("the password has expired");
    case kNoDialinPermission:
      return gettext_noop("the account may not dial in");
    case kAuthenticationFailure:
      return gettext_noop("the user name or the password is wrong");
    case kChangingPassword:
      return gettext_noop("the password could not be changed");
    default:
      return nullptr;
  }
}

}  // namespace trovik

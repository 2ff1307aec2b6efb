#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Holds trovik-share against tshark, on a dump of each outcome of a
# bring-up and of each run of dial-in attempts (make_dump fixtures): the
# capture it writes with --capture is trovik's, byte for byte, and its lines
# about the packets are trovik's; the report's verdict and its attempts are
# the ones the dump was made to show, and its facts, of the whole capture
# and of each attempt (the calls, the access concentrator, the login and
# its outcome, the MRU, the address and name servers, IPv6, who ended the
# connection and why), are what tshark reads in the capture; the copy to
# send is the capture field for field as tshark dissects it, but for the
# password, the CHAP response, the user name (unless kept), the content cut
# from the user's own traffic, and the stations' Ethernet addresses,
# IPv6CP's interface identifiers and the IPv6 addresses made from them,
# each replaced by one of its own throughout the copy, its maker's part
# kept; it holds no byte of a secret and no address replaced
# (share_oracle.py). A router's thousand refused attempts in one capture:
# the report keeps the first and the last hundred, and counts those between.
#
#   share.sh TROVIK TROVIK_SHARE MAKE_DUMP SOURCE_DIR
set -euo pipefail
trovik=$1
share=$2
make_dump=$3
oracle=$4/tests/share_oracle.py
# shellcheck source=tests/side_by_side.sh
source "$4/tests/side_by_side.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# $1: what is checked; the rest: share_oracle.py's arguments. Off where
# TROVIK_SHARE_ORACLE=off: a sanitized build's run, whose outputs the
# normal build's run holds against tshark.
oracle() {
  local what=$1 out
  shift
  [ "${TROVIK_SHARE_ORACLE:-on}" = off ] && return
  out=$(python3 "$oracle" "$@" 2>&1) || { fail "$what:"; printf '%s\n' "$out" | sed 's/^/  /'; }
}

# --help and --version answer on standard output with status 0, as GNU
# programs do; a wrong option is still refused with the usage on standard
# error.
version=$(dpkg-parsechangelog -l "$4/packaging/changelog" -SVersion)
for asked in --help --version; do
  if ! "$share" "$asked" >"$work/asked.out" 2>"$work/asked.err"; then
    fail "trovik-share $asked did not succeed"
  fi
  [ -s "$work/asked.err" ] && fail "trovik-share $asked wrote to standard error"
done
"$share" --help | head -1 | grep -q '^Usage: trovik-share ' || fail "trovik-share --help gives no usage"
[ "$("$share" --version)" = "trovik-share $version" ] ||
  fail "trovik-share --version says '$("$share" --version)', not 'trovik-share $version'"
status=0
"$share" --no-such-option >"$work/asked.out" 2>"$work/asked.err" || status=$?
[ "$status" -eq 255 ] && [ ! -s "$work/asked.out" ] && grep -q '^Usage: ' "$work/asked.err" ||
  fail "a wrong option is not refused with the usage on standard error and status 255"

# One dump's checks, which print a line starting "FAIL:" for each that fails.
check_fixture() {
  local name=$1 verdict=$2 attempts=$3
  local dump=$work/$name.avm
  "$make_dump" fixture "$name" "$dump"
  "$trovik" "$dump" "$work/$name.pcap" >"$work/$name.lines"
  if ! "$share" --json --capture "$work/$name.capture.pcap" "$dump" "$work/$name.copy.pcap" \
    >"$work/$name.json" 2>"$work/$name.share-lines"; then
    fail "$name: trovik-share failed"
    return
  fi
  "$share" --json --keep-user-name "$dump" "$work/$name.kept.pcap" >/dev/null 2>&1 ||
    fail "$name: trovik-share --keep-user-name failed"
  cmp -s "$work/$name.pcap" "$work/$name.capture.pcap" ||
    fail "$name: the capture written with --capture is not trovik's"
  # trovik's lines but for its banner of two lines and a blank one.
  tail -n +4 "$work/$name.lines" | cmp -s - "$work/$name.share-lines" ||
    fail "$name: trovik-share's lines about the packets are not trovik's"
  oracle "$name, the report" facts "$work/$name.pcap" "$work/$name.json" "$verdict" "$attempts"
  oracle "$name, the copy" copy "$work/$name.pcap" "$work/$name.copy.pcap" hide
  oracle "$name, the copy with the user name" copy "$work/$name.pcap" "$work/$name.kept.pcap" keep
}

"$make_dump" fixtures >"$work/fixtures"
[ -s "$work/fixtures" ] || { echo "make_dump lists no fixtures"; exit 1; }
side_by_side "$work/fixtures" "$work" check_fixture || failed=1

"$make_dump" redials 1000 "$work/redials.avm"
"$trovik" "$work/redials.avm" "$work/redials.pcap" >/dev/null
if "$share" --json "$work/redials.avm" "$work/redials.copy.pcap" >"$work/redials.json" 2>/dev/null
then
  oracle "1000 redials, the report" facts "$work/redials.pcap" "$work/redials.json" \
    login_rejected "login_rejected,auth_protocol=pap,auth_failures=1,ended_by=server*1000"
else
  fail "1000 redials: trovik-share failed"
fi
[ "$failed" -eq 0 ] || exit 1
echo "trovik-share's reports and copies of $(wc -l <"$work/fixtures") dumps, and its report of" \
  "1000 attempts, agree with tshark"

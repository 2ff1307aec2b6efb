#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# trovik-share on captures of the same bring-ups on every link type a DSL
# user's capture comes on (make_dump capture: Ethernet with and without
# VLAN tags, Linux cooked SLL and SLL2, PPP bare, framed and with
# direction, PPPoE alone, raw IP), as pcap files: the report's verdict is
# the one the dump was made to show, and the copy holds as many records
# with the same times (as tshark reads them, where tshark reads the link
# type), no byte of the password, the CHAP response or the user name, and
# no link-layer address of the capture's.
#
#   share_links.sh TROVIK_SHARE MAKE_DUMP
set -euo pipefail
share=$1
make_dump=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# What the fixtures' packets carry (ppp_fixtures.hpp, dump_builder.hpp),
# as hex: the passwords, the CHAP response's value, the user names, and
# the Ethernet addresses of the router and the two access servers.
secrets=(
  "$(printf 'Tr0ub4dor&3' | od -An -tx1 | tr -d ' \n')"
  "$(printf 'c0rrect-h0rse' | od -An -tx1 | tr -d ' \n')"
  5e11c39a724de0189b36a541f72c8863
  "$(printf 'anna.lindqvist@example.net' | od -An -tx1 | tr -d ' \n')"
  "$(printf 'anna.lindqvist@example.org' | od -An -tx1 | tr -d ' \n')"
  001a4f000001 00040e000002 003088000007
)

# Bring-ups of each login and an ending, and their verdicts; a raw IP link
# carries only the traffic, which tells of a connection and nothing more.
fixtures="pap-connected chap-connected eap-connected ms-chap-v2-rejected ended-by-terminate ipv6cp-up"
links="ethernet vlan qinq sll sll2 ppp ppp-bare ppp-hdlc pppoe pppd ppp-with-dir raw"
# tshark has no reader of pcap's PPP_PPPD (166): its copy is checked by
# its bytes alone.
unread_by_tshark=pppd

"$make_dump" fixtures >"$work/fixtures"
checked=0
for name in $fixtures; do
  verdict=$(awk -v name="$name" '$1 == name { print $2 }' "$work/fixtures")
  [ -n "$verdict" ] || { fail "make_dump lists no fixture $name"; continue; }
  for link in $links; do
    what="$name on $link"
    capture=$work/$name.$link.pcap
    copy=$work/$name.$link.copy.pcap
    "$make_dump" capture "$link" "$name" "$capture"
    if ! "$share" --json "$capture" "$copy" >"$work/report.json" 2>/dev/null; then
      fail "$what: trovik-share failed"
      continue
    fi
    said=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["verdict"])' \
      "$work/report.json")
    # A raw IP link carries the traffic alone: connected where there is
    # any, nothing to tell where there is none.
    want=$verdict
    if [ "$link" = raw ]; then
      want=no_bring_up
      [ "$(stat -c %s "$capture")" -gt 24 ] && want=connected
    fi
    [ "$said" = "$want" ] || fail "$what: the verdict is $said, not $want"

    copy_hex=$(od -An -v -tx1 "$copy" | tr -d ' \n')
    for secret in "${secrets[@]}"; do
      # At a byte boundary: an even offset in the hex.
      if grep -ob "$secret" <<<"$copy_hex" | awk -F: '$1 % 2 == 0 { found = 1 } END { exit !found }'
      then
        fail "$what: the copy holds $secret"
      fi
    done
    [ "$link" = "$unread_by_tshark" ] && { checked=$((checked + 1)); continue; }
    tshark -r "$capture" -T fields -e frame.time_epoch >"$work/times.capture" 2>/dev/null ||
      fail "$what: tshark cannot read the capture"
    tshark -r "$copy" -T fields -e frame.time_epoch >"$work/times.copy" 2>/dev/null ||
      fail "$what: tshark cannot read the copy"
    cmp -s "$work/times.capture" "$work/times.copy" ||
      fail "$what: the copy's records and times are not the capture's"
    checked=$((checked + 1))
  done
done
[ "$failed" -eq 0 ] || exit 1
echo "trovik-share's reports and copies of $checked captures on $(wc -w <<<"$links") link types" \
  "hold no secret and no address"

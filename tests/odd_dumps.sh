#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Writes into DIR the dumps a reader that looks for an early packet would
# miss, each named *.avm: a first packet longer than the buffer with the
# example's packets after it (odd-long-first), alone (odd-long-alone), or
# running past the first MiB (odd-past-a-mib); and one with no packet at
# all (odd-no-packet). Each is the example's header and then x's.
#
#   odd_dumps.sh EXAMPLE DIR
set -euo pipefail
example=$1
dir=$2
filler() { head -c "$1" /dev/zero | tr '\0' x; }
header() { head -c 128 "$example"; }
packets() { tail -c +129 "$example"; }
{ header; filler 40960; packets; } >"$dir/odd-long-first.avm"
{ header; filler 40960; printf 'dsl\0\0\0\0\0\0\0\0\0\0\0\0\0'; } >"$dir/odd-long-alone.avm"
{ header; filler $((1100 << 10)); packets; } >"$dir/odd-past-a-mib.avm"
{ header; filler 1600; } >"$dir/odd-no-packet.avm"

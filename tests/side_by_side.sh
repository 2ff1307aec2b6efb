# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Sourced by the checks that take every make_dump fixture through tshark
# and Python, which spend their time in one process each: the fixtures side
# by side, as many at a time as there are cores.
#
#   side_by_side FIXTURES WORK CHECK
# runs `CHECK NAME VERDICT ATTEMPTS` for each line of FIXTURES (make_dump
# fixtures' listing), its output into WORK/NAME.result; then prints every
# result that holds a line starting "FAIL:", and returns 1 if there is one.
side_by_side() {
  local fixtures=$1 work=$2 check=$3 cores name verdict attempts failed=0
  cores=$(nproc)
  while read -r name verdict attempts <&3; do
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
    "$check" "$name" "$verdict" "$attempts" >"$work/$name.result" 2>&1 &
  done 3<"$fixtures"
  wait
  while read -r name _ <&3; do
    if grep -q '^FAIL:' "$work/$name.result"; then
      cat "$work/$name.result"
      failed=1
    fi
  done 3<"$fixtures"
  return "$failed"
}

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens the example dump in Wireshark's own window, on a virtual X server,
# with the reader loaded; selects the invalidated frame, opens its comment
# and saves a screenshot (the README's doc/wireshark.png is one). Then opens
# File > Open on the dump's folder and selects the dump, whose format the
# dialog names, into a second screenshot beside the first (-open.png).
# Checks that the window opened the dump and that the reader reported no
# error; what the window shows is for a person to look at.
#
#   wireshark_window.sh SOURCE_DIR SCREENSHOT     (run under xvfb-run)
set -euo pipefail
source=$(cd "$1" && pwd)
screenshot=$2
bash "$source/tests/no_installed_reader.sh"
work=$(mktemp -d)
wireshark_pid=
cleanup() {
  [ -n "$wireshark_pid" ] && kill "$wireshark_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/wireshark.log" ] && tail -5 "$work/wireshark.log" >&2; exit 1; }
mkdir "$work/home"
export HOME=$work/home

# Waits up to a minute for a window whose title matches $1, lays it out at
# the screen's top left at $2 by $3 pixels and prints its id; fails if none
# comes while wireshark runs.
place_window() {
  local id=
  for _ in $(seq 1 120); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    kill -0 "$wireshark_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$id" ] || fail "no window titled '$1' came"
  xdotool windowmove "$id" 0 0 windowsize "$id" "$2" "$3"
  sleep 1
  echo "$id"
}

# Frame 6 is the invalidated packet.
wireshark -X "lua_script:$source/wireshark/trovik.lua" -r "$source/examples/example.avm" -g 6 \
  >"$work/wireshark.log" 2>&1 &
wireshark_pid=$!
window=$(place_window '^example\.avm' 1200 720)
sleep 1
# The selected frame's comment heads its details; open it.
xdotool mousemove 80 404 click 1
sleep 0.5
xdotool key Right mousemove 900 600
sleep 1
mkdir -p "$(dirname "$screenshot")"
import -window root -crop 1200x720+0+0 "$screenshot"
[ "$(stat -c %s "$screenshot")" -gt 20000 ] || fail "the screenshot is nearly empty"

# The dialog opens on the folder last opened, the example's, whose first file
# is the example.
xdotool windowfocus --sync "$window" key --window "$window" ctrl+o
place_window 'Open Capture File' 1100 650 >/dev/null
xdotool mousemove 160 73 click 1
sleep 2
import -window root -crop 1200x720+0+0 "${screenshot%.png}-open.png"
! grep -q 'Lua: Error' "$work/wireshark.log" || fail "the reader reported an error in the window"
echo "Wireshark's window opened the example through the reader: $screenshot"

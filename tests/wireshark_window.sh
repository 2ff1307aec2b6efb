#!/usr/bin/env bash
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
work=$(mktemp -d)
wireshark_pid=
cleanup() {
  [ -n "$wireshark_pid" ] && kill "$wireshark_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/wireshark.log" ] && tail -5 "$work/wireshark.log"; exit 1; }
mkdir "$work/home"
export HOME=$work/home

# Frame 6 is the invalidated packet.
wireshark -X "lua_script:$source/wireshark/trovik.lua" -r "$source/examples/example.avm" -g 6 \
  >"$work/wireshark.log" 2>&1 &
wireshark_pid=$!
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --name '^example\.avm' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$wireshark_pid" 2>/dev/null || fail "wireshark ended before its window opened"
  sleep 0.5
done
[ -n "$window" ] || fail "no window titled after example.avm within a minute"
xdotool windowmove "$window" 0 0 windowsize "$window" 1200 720
sleep 2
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
dialog=
for _ in $(seq 1 20); do
  dialog=$(xdotool search --name 'Open Capture File' 2>/dev/null | head -1 || true)
  [ -n "$dialog" ] && break
  sleep 0.5
done
[ -n "$dialog" ] || fail "File > Open did not open its dialog"
xdotool windowmove "$dialog" 0 0 windowsize "$dialog" 1100 650
sleep 1
xdotool mousemove 160 73 click 1
sleep 2
import -window root -crop 1200x720+0+0 "${screenshot%.png}-open.png"
! grep -q 'Lua: Error' "$work/wireshark.log" || fail "the reader reported an error in the window"
echo "Wireshark's window opened the example through the reader: $screenshot"

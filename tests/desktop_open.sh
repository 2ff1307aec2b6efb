#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens a dump as a file manager does on a double-click (gio open, which asks
# the desktop's database for the file's type and its default application)
# and waits for Wireshark's window titled with the dump's name, which
# Wireshark shows once the dump is open. Run under xvfb-run, with trovik's
# package installed.
#
#   desktop_open.sh DUMP
set -euo pipefail
dump=$1
name=$(basename "$dump")
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/home"
export HOME=$work/home

gio open "$dump" >"$work/log" 2>&1
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --name "^${name//./\\.}\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "FAIL: no window titled '$name' came: $(tail -3 "$work/log")"; exit 1; }
pid=$(xdotool getwindowpid "$window")
[[ $(cat "/proc/$pid/comm") == wireshark ]] || { echo "FAIL: the window is not Wireshark's"; exit 1; }
echo "the desktop opened '$name' in Wireshark"

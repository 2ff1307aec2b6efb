#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens a dump as a file manager does on a double-click (gio open, which asks
# the desktop's database for the file's type and its default application)
# and waits for Wireshark's window titled with the dump's name, which
# Wireshark shows once the dump is open. Then "Open With > trovik", as a
# file manager runs it, opens the page in the browser (a stand-in that
# notes what it was given), and so does a double-click once the file
# manager has remembered that choice. The dump's icon is one the installed
# theme holds. Run under xvfb-run, with trovik's package installed.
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
kill "$pid" 2>/dev/null || true
pid=

# The browser: whatever opens a page, here a stand-in that notes its file.
mkdir -p "$HOME/.local/share/applications" "$HOME/.config"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$work/opened" >"$work/browser"
chmod +x "$work/browser"
printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%f\nMimeType=text/html;\n' "$work/browser" \
  >"$HOME/.local/share/applications/browser.desktop"
printf '[Default Applications]\ntext/html=browser.desktop\n' >"$HOME/.config/mimeapps.list"
page=/usr/share/trovik/convert.html
# Waits for the stand-in to have opened the page $1 times in all.
opened() {
  for _ in $(seq 1 40); do
    [ "$(grep -cx "$page" "$work/opened" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
gio launch /usr/share/applications/trovik.desktop "$dump" >"$work/log" 2>&1 ||
  { echo "FAIL: Open With > trovik failed: $(cat "$work/log")"; exit 1; }
opened 1 || { echo "FAIL: Open With > trovik opened: $(cat "$work/opened" 2>/dev/null)"; exit 1; }
# As pcmanfm remembers the choice, in the user's own mimeapps.list.
printf 'application/x-avm-capture-dump=trovik.desktop\n' >>"$HOME/.config/mimeapps.list"
xdg-open "$dump" >"$work/log" 2>&1 ||
  { echo "FAIL: with trovik remembered, a double-click failed: $(cat "$work/log")"; exit 1; }
opened 2 || { echo "FAIL: with trovik remembered, a double-click opened: $(cat "$work/opened")"; exit 1; }

icon=$(gio info -a standard::icon "$dump" | sed -n 's/^ *standard::icon: \([^,]*\).*/\1/p')
compgen -G "/usr/share/icons/hicolor/*/mimetypes/$icon.*" >/dev/null ||
  { echo "FAIL: a dump's icon is '$icon', which the icon theme lacks"; exit 1; }
echo "the desktop opened '$name' in Wireshark, Open With > trovik opens the page, and a dump shows the $icon icon"

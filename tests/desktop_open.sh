#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens a dump as a file manager does on a double-click (gio open, which asks
# the desktop's database for the file's type and its default application)
# and waits for Wireshark's window titled with the dump's name, which
# Wireshark shows once the dump is open. Then "Open With > trovik", as a
# file manager runs it, converts the dump beside itself and opens the
# capture with the desktop's application for capture files, and so does a
# double-click once the file manager has remembered that choice; where it
# cannot, a dialog says why in trovik's words. Beside the capture goes the
# copy to send, trovik-share's; of a PAP dial-in, a dialog says that the
# capture holds the user's login and names that copy. The menu entry alone
# opens the page. Those applications and the dialog are stand-ins that note
# what they were given. The dump's icon is one the installed theme holds. Run
# under xvfb-run as a normal user, with trovik's package installed, on a
# dump in a folder the user may write.
#
#   desktop_open.sh DUMP
set -euo pipefail
dump=$1
name=$(basename "$dump")
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir "$work/home"
export HOME=$work/home
fail() { echo "FAIL: $*"; exit 1; }

gio open "$dump" >"$work/log" 2>&1
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --name "^${name//./\\.}\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || fail "no window titled '$name' came: $(tail -3 "$work/log")"
pid=$(xdotool getwindowpid "$window")
[[ $(cat "/proc/$pid/comm") == wireshark ]] || fail "the window is not Wireshark's"
kill "$pid" 2>/dev/null || true
pid=

# What the desktop offers, as stand-ins that note what they were given: a
# browser for pages, an application for capture files (Wireshark on a real
# desktop) and zenity for dialogs, first on the PATH the launcher inherits.
mkdir -p "$HOME/.local/share/applications" "$HOME/.config" "$work/bin"
standin() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/$1" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
  [ -z "${2-}" ] || printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%f\nMimeType=%s;\n' \
    "$1" "$work/bin/$1" "$2" >"$HOME/.local/share/applications/$1.desktop"
}
standin browser text/html
standin captures application/vnd.tcpdump.pcap
standin zenity
export PATH=$work/bin:$PATH
printf '[Default Applications]\ntext/html=browser.desktop\napplication/vnd.tcpdump.pcap=captures.desktop\n' \
  >"$HOME/.config/mimeapps.list"
# Waits until the stand-in $1 has been given $2 exactly $3 times in all.
given() {
  for _ in $(seq 1 60); do
    [ "$(grep -cxF -- "$2" "$work/$1" 2>/dev/null)" = "$3" ] && return 0
    sleep 0.25
  done
  fail "$4; $1 was given: $(cat "$work/$1" 2>/dev/null)"
}
launch() { gio launch /usr/share/applications/trovik.desktop "$@" >"$work/log" 2>&1 ||
  fail "the menu entry did not start: $(cat "$work/log")"; }

# $1: a dump opened with trovik; its capture must be trovik's bytes and
# the copy to send beside it trovik-share's, by the names given.
converted() {
  local dump=$1 capture=$2 copy=$3
  trovik "$dump" "$work/expected.pcap" >"$work/expected.out"
  trovik-share "$dump" "$work/expected-copy.pcap" >/dev/null 2>&1
  cmp -s "$capture" "$work/expected.pcap" || fail "Open With > trovik gave other bytes than trovik"
  cmp -s "$copy" "$work/expected-copy.pcap" || fail "the copy to send is not trovik-share's: $(ls "$(dirname "$copy")")"
}
dir=$(dirname "$dump")
capture="$dir/${name%.*}.pcap"
copy="$dir/${name%.*}-to-send.pcap"
launch "$dump"
given captures "$capture" 1 "Open With > trovik did not open the dump's capture"
converted "$dump" "$capture" "$copy"
# The example has a damaged packet: the user is told, in trovik's words;
# and it holds no login, so nothing is said of one.
grep -qF "$(grep 'lost due to garbage' "$work/expected.out")" "$work/zenity" ||
  fail "no dialog told of the damaged packet: $(cat "$work/zenity" 2>/dev/null)"
grep -q 'login' "$work/zenity" && fail "a dialog told of a login the example lacks: $(cat "$work/zenity")"
launch "$dump"
given captures "$capture" 2 "opened again, the dump did not give the capture it gave before"
[ ! -e "$dir/${name%.*}-to-send (2).pcap" ] || fail "a dump opened again gave a second copy to send"
# Files of the user's own by those names are kept, and the next names taken.
cp "$dump" "$work/own.avm"
echo "the user's own" >"$work/own.pcap"
echo "the user's own" >"$work/own-to-send.pcap"
launch "$work/own.avm"
given captures "$work/own (2).pcap" 1 "beside a file of the user's, no capture was made under the next name"
converted "$work/own.avm" "$work/own (2).pcap" "$work/own-to-send (2).pcap"
[ "$(cat "$work/own.pcap")" = "the user's own" ] || fail "the user's own.pcap was overwritten"
[ "$(cat "$work/own-to-send.pcap")" = "the user's own" ] || fail "the user's own-to-send.pcap was overwritten"

# A PAP dial-in, as an AVM router dumps it: the 128-byte header, then each
# Ethernet frame zero-padded to 16-byte blocks and followed by the separator
# block, b'dsl' and 13 zeros.
bytes() { printf '%b' "$(tr -d ' \n' <<<"$1" | sed 's/../\\x&/g')"; }
# From $2 to $1, EtherType $3, PPPoE code $4, session $5, payload $6 in hex.
packet() {
  local payload frame
  payload=$(tr -d ' \n' <<<"$6")
  frame=$1$2$3'11'$4$5$(printf '%04x' $((${#payload} / 2)))$payload
  while [ $((${#frame} % 32)) -ne 0 ]; do frame+=00; done
  bytes "$frame 64736c $(printf '00%.0s' {1..13})"
}
router=00040e000002 server=001a4f000001 everyone=ffffffffffff
{
  printf '\x00%.0s' {1..128}
  packet $everyone $router 8863 09 0000 '0101 0000'
  packet $router $server 8863 07 0000 '0101 0000 0102 0004 69737031'
  packet $server $router 8863 19 0000 '0101 0000'
  packet $router $server 8863 65 1234 '0101 0000'
  # Authenticate-Request for "alice" with "secret", and the server's Ack.
  packet $server $router 8864 00 1234 'c023 01 01 0011 05 616c696365 06 736563726574'
  packet $router $server 8864 00 1234 'c023 02 01 0005 00'
  # A ping of the user's, with 17 bytes of their own after its headers.
  packet $server $router 8864 00 1234 '0021 4500002d 00004000 40010000 0a000002 0a000001
    08000000 00010001 6d79206f776e2064617461206865726521'
} >"$work/login.avm"
launch "$work/login.avm"
given captures "$work/login.pcap" 1 "Open With > trovik did not open the login's capture"
converted "$work/login.avm" "$work/login.pcap" "$work/login-to-send.pcap"
grep -q 'alice\|secret\|my own data' "$work/login-to-send.pcap" && fail "the copy to send holds the login or the user's data"
given zenity "--warning --no-markup --title=trovik --text=login.pcap holds your login: your user name and your password in plain text. It also holds your own traffic." 1 \
  "no dialog told that the capture holds the login"
grep -qx 'To send the capture to someone, send login-to-send.pcap instead, which leaves these out.' "$work/zenity" ||
  fail "the dialog did not name the copy to send: $(cat "$work/zenity")"
# A folder the user may not write: trovik's message in a dialog, and nothing written.
mkdir "$work/readonly"
cp "$dump" "$work/readonly/dump.avm"
chmod a-w "$work/readonly"
[ ! -w "$work/readonly" ] || fail "run this as a user who cannot write a read-only folder"
launch "$work/readonly/dump.avm"
given zenity "--error --no-markup --title=trovik --text=dump.avm:" 1 "no dialog told why the dump could not be converted"
grep -qF "Could not open '$work/readonly/dump.pcap'!" "$work/zenity" ||
  fail "the dialog did not carry trovik's message: $(cat "$work/zenity")"
[ "$(ls "$work/readonly")" = dump.avm ] || fail "the read-only folder holds $(ls "$work/readonly")"
# As pcmanfm remembers the choice, in the user's own mimeapps.list: a
# double-click then gives the capture too.
printf 'application/x-avm-capture-dump=trovik.desktop\n' >>"$HOME/.config/mimeapps.list"
xdg-open "$dump" >"$work/log" 2>&1 ||
  fail "with trovik remembered, a double-click failed: $(cat "$work/log")"
given captures "$capture" 3 "with trovik remembered, a double-click did not open the capture"
[ ! -e "$dir/${name%.*} (2).pcap" ] || fail "a dump opened again gave a second capture"
# From the menu, with no file, the page.
launch
given browser /usr/share/trovik/convert.html 1 "the menu entry did not open the page"

icon=$(gio info -a standard::icon "$dump" | sed -n 's/^ *standard::icon: \([^,]*\).*/\1/p')
compgen -G "/usr/share/icons/hicolor/*/mimetypes/$icon.*" >/dev/null ||
  fail "a dump's icon is '$icon', which the icon theme lacks"
echo "the desktop opened '$name' in Wireshark, Open With > trovik its capture and the copy to send," \
  "a PAP dial-in's with a dialog naming the login and the copy, the menu entry the page," \
  "and a dump shows the $icon icon"

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens a dump as a file manager does on a double-click (gio open, which asks
# the desktop's database for the file's type and its default application)
# and waits for Wireshark's window titled with the dump's name, which
# Wireshark shows once the dump is open. "Open With" lists trovik for dumps
# from the start. Then "Open With > trovik", as a file manager runs it and
# records it, converts the dump beside itself and opens the capture with
# the desktop's application for capture files, and the double-click stays
# Wireshark's; chosen for the double-click, trovik gives the capture. Beside
# the capture goes the copy to send, trovik-share's. In English and in each
# LOCALE's language, the user reads the outcome in plain words in the
# desktop's language, before the capture opens: a good dump's packets and what it
# shows, a damaged one, a file that is no dump, a folder trovik cannot
# write, a PAP dial-in's login with the copy to send instead, and a login
# rejected twice, told after its two attempts; each converted dump's
# dialog says where the files are, that the capture opens in the desktop's
# application for captures, and which file to send; what went wrong in the
# run is said in the desktop's language, trovik's English lines being in
# its log, never in a dialog, and a dialog in another language holds none
# of the launcher's English. Without gettext (gettext-base removed), every
# dialog is wholly English, whatever the locale. With no application for captures the dialog
# names Wireshark and where it comes from; one that starts and is killed
# later is no failure to tell, one that cannot start is; on KDE kdialog
# speaks where zenity is there too. Capture files (pcap, a router's
# *.eth, pcapng) are offered trovik too, their double-click staying the
# user's application's, or Wireshark's; opened with trovik, each gets only
# its copy to send, trovik-share's, under its own ending, and the dialog
# says it is a capture already, and what it shows as the dump of the same
# frames would. The menu entry alone opens
# the page, in the desktop's language. Those applications and the dialog are stand-ins that note
# what they were given. The dump's icon is one the installed theme holds. Run
# under xvfb-run as a normal user, with trovik's package installed, on a
# dump in a folder the user may write.
#
#   desktop_open.sh DUMP LOCALE...
set -euo pipefail
dump=$1
shift
locales=("$@")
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
  # Each also notes its name in one list, which tells which came first.
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\necho %s >>"%s"\n' "$work/$1" "$1" "$work/order" >"$work/bin/$1"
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
# The double-click's application for dumps (or files of type $3) is $1, by
# GLib's reckoning (which pcmanfm, Nautilus, Thunar and Nemo follow) and
# xdg-mime's, and "Open With" lists trovik among the applications for
# them; $2 says when.
type=$(xdg-mime query filetype "$dump")
double_click_is() {
  local listing gio_default of=${3:-$type}
  # gio's own words, in English whatever language the test runs in.
  listing=$(LC_ALL=C.UTF-8 LANGUAGE='' gio mime "$of")
  gio_default=$(sed -n 's/^Default application for .*: //p' <<<"$listing")
  [ "$gio_default" = "$1" ] || fail "$2, GLib opens $of with '$gio_default'"
  [ "$(xdg-mime query default "$of")" = "$1" ] || fail "$2, xdg-mime opens $of with '$(xdg-mime query default "$of")'"
  sed -n '/^Recommended applications:/,$p' <<<"$listing" | grep -qx $'\ttrovik.desktop' ||
    fail "$2, trovik is not among the applications recommended for $of: $listing"
}
double_click_is trovik-wireshark.desktop "before trovik was used"
# Capture files: "Open With" offers trovik for pcap and pcapng too, and
# their double-click stays the user's application for pcap, and Wireshark's
# for pcapng, where the user chose none. A router's *.eth is pcap.
pcapng=application/x-pcapng
double_click_is captures.desktop "before trovik was used" application/vnd.tcpdump.pcap
double_click_is org.wireshark.Wireshark.desktop "before trovik was used" $pcapng
echo 'not a capture: known by its name' >"$work/router.eth"
[ "$(xdg-mime query filetype "$work/router.eth")" = application/vnd.tcpdump.pcap ] ||
  fail "the desktop takes a router's *.eth for $(xdg-mime query filetype "$work/router.eth")"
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
# As a file manager records the application chosen in "Open With", in the
# user's mimeapps.list, as GLib writes it.
printf '[Added Associations]\n%s=trovik.desktop;\n%s=trovik.desktop;\n' "$type" $pcapng >>"$HOME/.config/mimeapps.list"
launch "$dump"
given captures "$capture" 1 "Open With > trovik did not open the dump's capture"
double_click_is trovik-wireshark.desktop "once trovik was used"
converted "$dump" "$capture" "$copy"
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
# A call, the offer and the session $1 confirmed.
calls() {
  packet $everyone $router 8863 09 0000 '0101 0000'
  packet $router $server 8863 07 0000 '0101 0000 0102 0004 69737031'
  packet $server $router 8863 19 0000 '0101 0000'
  packet $router $server 8863 65 "$1" '0101 0000'
}
# The dial-in's discovery, which alone is a good dump with nothing of the user's.
discovery() {
  printf '\x00%.0s' {1..128}
  calls 1234
}
# Authenticate-Request for "alice" with "secret" in session $1.
pap_login() { packet $server $router 8864 00 "$1" 'c023 01 01 0011 05 616c696365 06 736563726574'; }
{
  discovery
  # The login, and the server's Ack.
  pap_login 1234
  packet $router $server 8864 00 1234 'c023 02 01 0005 00'
  # A ping of the user's, with 17 bytes of their own after its headers.
  packet $server $router 8864 00 1234 '0021 4500002d 00004000 40010000 0a000002 0a000001
    08000000 00010001 6d79206f776e2064617461206865726521'
} >"$work/login.avm"
# The login rejected with "denied" (Authenticate-Nak), and the router
# calling again into a second session, rejected there too.
{
  discovery
  pap_login 1234
  packet $router $server 8864 00 1234 'c023 03 01 000b 06 64656e696564'
  calls 1235
  pap_login 1235
  packet $router $server 8864 00 1235 'c023 03 01 000b 06 64656e696564'
} >"$work/retry.avm"
launch "$work/login.avm"
given captures "$work/login.pcap" 1 "Open With > trovik did not open the login's capture"
converted "$work/login.avm" "$work/login.pcap" "$work/login-to-send.pcap"
editcap -F pcapng "$work/login.pcap" "$work/login.pcapng"
grep -q 'alice\|secret\|my own data' "$work/login-to-send.pcap" && fail "the copy to send holds the login or the user's data"

# What the user reads of each outcome, in the desktop's language: the
# launcher's texts as gettext gives them from the installed catalogue,
# each {key} filled from a KEY=VALUE after it; a count's text by $2 of the
# forms of $1 (singular and plural, "|" between). Without gettext, the
# English.
export TEXTDOMAIN=trovik
catalogue=yes
if ! command -v gettext >/dev/null 2>&1 || ! command -v ngettext >/dev/null 2>&1; then
  catalogue=no
  echo "no gettext here: every dialog must be wholly in English, in every locale"
fi
say() {
  local text=$1 pair
  shift
  if [ "$catalogue" = no ]; then
    if [[ $text == *'|'* ]]; then
      if [ "$1" -eq 1 ]; then text=${text%%|*}; else text=${text#*|}; fi
      shift
    fi
  elif [[ $text == *'|'* ]]; then
    text=$(ngettext "${text%%|*}" "${text#*|}" "$1")
    shift
  else
    text=$(gettext "$text")
  fi
  for pair; do text=${text//"{${pair%%=*}}"/${pair#*=}}; done
  printf '%s' "$text"
}
# Opens $1 (in $at) with trovik: the dialog's lines are the rest, its
# first line waited for; where $2 is yes, the capture opens, and only once
# the dialog is closed, so that the dialog is the window that comes up.
outcome() {
  local file=$1 opens=$2 first=$3 line
  shift 3
  : >"$work/zenity"
  launch "$at/$file"
  given zenity "$first" 1 "$LANG: $file: no dialog said '$first'"
  for line; do
    grep -qxF -- "$line" "$work/zenity" || fail "$LANG: $file: the dialog lacks '$line': $(cat "$work/zenity")"
  done
  no_run_lines "$file"
  [ "$opens" = yes ] || return 0
  given captures "$at/${file%.avm}.pcap" 1 "$LANG: $file: its capture did not open"
  [ "$(tail -n 2 "$work/order" | tr '\n' ' ')" = 'zenity captures ' ] ||
    fail "$LANG: $file: the capture opened before the dialog was closed: $(cat "$work/order")"
}
converted_as='{name} is converted into {capture}.'
garbage=$(trovik "$dump" "$work/again.pcap" | grep 'Have to invalidate')
kept=$HOME/.cache/trovik/last-run.log
# The lines a converted dump's dialog ends with: where the files are, the
# application that opens the capture $1, and, where $2 is not no, the copy
# $2 to send.
next_lines() {
  local lines
  lines=$(say 'The capture file and the copy to send are in the folder {folder}.' folder="$at")$'\n'
  lines+=$(say '{capture} opens in {application}, your program for capture files.' capture="$1" application=captures)
  [ "$2" = no ] || lines+=$'\n'$(say 'To send the capture to someone, send {copy}.' copy="$2")
  printf '%s' "$lines"
}
# trovik's own lines, never in a dialog: they are in the log. Nor, in a
# dialog in another language, any of the launcher's English, which a text
# the catalogue lacks would leave there, in the English the test would
# then expect too.
english_words='Garbage input|DSL packets found|Could not open |Error while|^Done'
english_words+='| is converted into | packets? converted|of them damaged|are in the folder'
english_words+='|your program for capture files|To send the capture|is not an AVM capture dump'
english_words+='|cannot write in the folder|could not be (opened|converted)|holds your login|Your user name'
english_words+='|in plain text|own traffic|attempts?\.|Open the folder|in English, are in|was damaged'
english_words+='|is a capture file already|needs no converting|The copy to send is in'
no_run_lines() {
  local words="Garbage input|DSL packets found|Could not open '|Error while|^Done"
  [ "$foreign" = no ] || words=$english_words
  ! grep -qE -- "$words" "$work/zenity" ||
    fail "$LANG: $1: English lines are in the dialog: $(grep -E -- "$words" "$work/zenity")"
}
packets='{n} packet converted|{n} packets converted'
# A good dump (the PAP dial-in's discovery alone), whose one attempt is
# told with no count of attempts, the example with its damaged packet, a
# text file given a dump's name, a dump in a folder the user may not write
# (nothing may be written there), the PAP dial-in, whose login the dialog
# names with the copy to send instead, and the login rejected twice, told
# by its last attempt after both. What a capture shows is the report's
# English, which the launcher looks up in the catalogue as it is.
language=${LANG-}
for LANG in C.UTF-8 "${locales[@]}"; do
  export LANG
  [ "$LANG" = C.UTF-8 ] || [ "$catalogue" = no ] ||
    [ "$(say '{name} could not be converted.')" != '{name} could not be converted.' ] ||
    fail "$LANG: the launcher's texts are not in the installed catalogue, or the locale is missing"
  foreign=no suffix=to-send
  [ "$catalogue" = no ] || [ "$LANG" = C.UTF-8 ] || foreign=yes
  [ "$catalogue" = no ] || suffix=$(gettext --context='file name' to-send)
  button="--extra-button=$(say 'Open the folder')"
  at=$work/$LANG
  mkdir -p "$at/readonly"
  discovery >"$at/good.avm"
  cp "$dump" "$at/damaged.avm"
  cp "$dump" "$at/readonly/dump.avm"
  cp "$work/login.avm" "$at/login.avm"
  cp "$work/retry.avm" "$at/retry.avm"
  echo 'FRITZ!Box 7590, line 2: ask the provider on Monday' >"$at/notes.avm"
  chmod a-w "$at/readonly"
  [ ! -w "$at/readonly" ] || fail "run this as a user who cannot write a read-only folder"
  outcome good.avm yes "--notification --text=$(say "$converted_as" name=good.avm capture=good.pcap)" \
    "$(say "$packets" 4 n=4)" \
    "$(say 'A session began, but the connection had not come up when the capture ended.')" \
    "$(say 'Capture for longer: from before the router dials until it is online or gives up.')" \
    "$(next_lines good.pcap "good-$suffix.pcap")"
  [ -e "$at/good-$suffix.pcap" ] || fail "$LANG: the copy to send is not named with '$suffix': $(ls "$at")"
  outcome damaged.avm yes "--warning --title=trovik $button --text=$(say "$converted_as" name=damaged.avm capture=damaged.pcap)" \
    "$(say '{found}, {invalidated}' found="$(say "$packets" 8 n=8)" \
      invalidated="$(say '{n} of them damaged, kept as an empty record|{n} of them damaged, kept as empty records' 1 n=1)")" \
    "$(next_lines damaged.pcap "damaged-$suffix.pcap")" \
    "<small>$(say 'Packet {n} was damaged and is kept as an empty record.' n="${garbage##* }")" \
    "$(say "trovik's own lines, in English, are in {log}." log="$kept")</small>"
  grep -qxF "$garbage" "$kept" || fail "$LANG: the log lacks trovik's lines: $(cat "$kept")"
  ! grep -qF "$(say '{capture} holds your login.' capture=damaged.pcap)" "$work/zenity" ||
    fail "$LANG: a dialog told of a login the example lacks: $(cat "$work/zenity")"
  outcome notes.avm no "--error --title=trovik --text=$(say \
    '{name} is not an AVM capture dump: no packet was found in it, so there is no capture file.' name=notes.avm)"
  outcome readonly/dump.avm no "--error --title=trovik --text=$(say \
    'trovik cannot write in the folder {folder}, so the capture file cannot go beside {name}. Copy {name} into a folder of yours, such as {elsewhere}, and open it with trovik there.' \
    folder="$at/readonly" name=dump.avm elsewhere="$HOME")" \
    "<small>$(say '{file} could not be opened.' file="$at/readonly/dump.pcap")" \
    "$(say "trovik's own lines, in English, are in {log}." log="$kept")</small>"
  [ "$(ls "$at/readonly")" = dump.avm ] || fail "$LANG: the read-only folder holds $(ls "$at/readonly")"
  outcome login.avm yes "--warning --title=trovik $button --text=$(say "$converted_as" name=login.avm capture=login.pcap)" \
    "$(say '{capture} holds your login.' capture=login.pcap)" "- $(say 'Your user name')" \
    "- $(say 'Your password, in plain text')" "- $(say '{n} packet of your own traffic|{n} packets of your own traffic' 1 n=1)" \
    "$(say 'To send the capture to someone, send {copy} instead: it leaves these out.' copy="login-$suffix.pcap")" \
    "$(next_lines login.pcap no)"
  outcome retry.avm yes "--warning --title=trovik $button --text=$(say "$converted_as" name=retry.avm capture=retry.pcap)" \
    "$(say "$packets" 12 n=12)" \
    "$(say '{verdict} That was after {n} attempt.|{verdict} That was after {n} attempts.' 2 \
      verdict="$(say "The provider's server refused the login.")" n=2)" \
    "$(say "Check the user name and the password against your provider's login data, character for character, with any prefix or suffix it asks for.")" \
    "$(say '{capture} holds your login.' capture=retry.pcap)"
  # A capture file, the PAP dial-in's capture saved again as pcapng, as
  # Wireshark saves it: said to be one, with its login and the copy to send
  # beside it under its own ending; nothing converted, nothing opened.
  cp "$work/login.pcapng" "$at/line.pcapng"
  outcome line.pcapng no "--warning --title=trovik $button --text=$(say \
    '{name} is a capture file already: it needs no converting, and opens in {application}, your program for capture files.' \
    name=line.pcapng application=Wireshark)" \
    "$(say '{capture} holds your login.' capture=line.pcapng)" "- $(say 'Your user name')" \
    "$(say 'To send the capture to someone, send {copy} instead: it leaves these out.' copy="line-$suffix.pcapng")" \
    "$(say 'The copy to send is in the folder {folder}.' folder="$at")"
  for made in "$at"/line*; do
    case ${made##*/} in
      line.pcapng | "line-$suffix.pcapng") ;;
      *) fail "$LANG: a capture file left other files than its copy to send: $(ls "$at")" ;;
    esac
  done
  if [ -e "$at/notes.pcap" ] || [ -e "$at/notes-to-send.pcap" ]; then
    fail "$LANG: a file with no packet left a capture behind"
  fi
done
# The tools below are read in English.
export LANG=$language
foreign=no
at=$work/more
mkdir -p "$at"
discovery >"$at/good.avm"
# The launcher has ended, and with it what it started in the background.
launcher_done() {
  for _ in $(seq 1 60); do
    pgrep -u "$(id -u)" -f trovik-page >/dev/null || return 0
    sleep 0.25
  done
  fail "$1: the launcher did not end"
}
# Capture files opened with trovik, in pcap as a newer router saves it
# under *.eth, and in pcapng: the copy to send is trovik-share's, under the
# file's own ending, a second opening gives no second copy, the dialog says
# what the dump of the same frames says, nothing is opened, and the
# double-click stays as it was.
cp "$work/login.pcap" "$at/router.eth"
cp "$work/login.pcapng" "$at/line.pcapng"
cause=$(trovik-share --json "$work/login.avm" "$work/cause.pcap" 2>/dev/null | grep -o '"cause":"[^"]*"' | head -n 1)
cause=${cause#'"cause":"'}
cause=${cause%'"'}
given_before=$(wc -l <"$work/captures")
for file in router.eth line.pcapng; do
  : >"$work/zenity"
  for times in 1 2; do
    launch "$at/$file"
    given zenity "$cause" "$times" "$file: the dialog did not say what the dump of its frames says ('$cause')"
    launcher_done "with $file"
  done
  copy=${file%.*}-to-send.${file##*.}
  trovik-share "$at/$file" "$work/expected-copy" >/dev/null 2>&1
  cmp -s "$at/$copy" "$work/expected-copy" || fail "$file: the copy to send is not trovik-share's: $(ls "$at")"
  [ ! -e "$at/${file%.*}-to-send (2).${file##*.}" ] || fail "$file opened again gave a second copy to send"
  ! grep -q 'alice\|secret\|my own data' "$at/$copy" || fail "$file: the copy to send holds the login or the user's data"
  [ "$file" != router.eth ] || grep -qF -- "--text=$(say \
    '{name} is a capture file already: it needs no converting, and opens in {application}, your program for capture files.' \
    name=router.eth application=captures)" "$work/zenity" || fail "router.eth was not said to be a capture file: $(cat "$work/zenity")"
done
[ "$(wc -l <"$work/captures")" = "$given_before" ] || fail "a capture file was opened: $(tail -n 1 "$work/captures")"
! compgen -G "$at/*.pcap" >/dev/null || fail "a capture file was converted: $(ls "$at")"
double_click_is captures.desktop "once trovik was used on a capture" application/vnd.tcpdump.pcap
double_click_is org.wireshark.Wireshark.desktop "once trovik was used on a capture" $pcapng
# No application for capture files: the dialog names Wireshark and where it
# comes from, and nothing is opened.
mv "$HOME/.config/mimeapps.list" "$work/mimeapps.list"
grep -v '^application/vnd.tcpdump.pcap=' "$work/mimeapps.list" >"$HOME/.config/mimeapps.list"
mv "$HOME/.local/share/applications/captures.desktop" "$work/captures.desktop"
given_before=$(wc -l <"$work/captures")
XDG_DATA_DIRS=$work/none outcome good.avm no "--notification --text=$(say "$converted_as" name=good.avm capture=good.pcap)" \
  "$(say 'To look into {capture}, install Wireshark, which is free, from https://www.wireshark.org.' capture=good.pcap)"
launcher_done "with no application for captures"
[ "$(wc -l <"$work/captures")" = "$given_before" ] ||
  fail "with no application for captures, something opened the capture: $(tail -n 1 "$work/captures")"
mv "$work/mimeapps.list" "$HOME/.config/mimeapps.list"
# An application that starts, shows the capture and is killed later: said
# to open it, and nothing false after.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\necho captures >>"%s"\nkill -SEGV $$\n' "$work/captures" "$work/order" \
  >"$work/bin/killed"
chmod +x "$work/bin/killed"
sed "s|^Exec=.*|Exec=$work/bin/killed %f|" "$work/captures.desktop" >"$HOME/.local/share/applications/captures.desktop"
outcome good.avm yes "--notification --text=$(say "$converted_as" name=good.avm capture=good.pcap)" \
  "$(say '{capture} opens in {application}, your program for capture files.' capture=good.pcap application=captures)"
launcher_done "with an application killed after it started"
! grep -qF "$(say '{capture} is made, but the desktop could not open it.' capture=good.pcap)" "$work/zenity" ||
  fail "an application killed after it started was told as not started: $(cat "$work/zenity")"
# One the desktop cannot start: said so.
sed "s|^Exec=|TryExec=$work/bin/gone\nExec=|" "$work/captures.desktop" >"$HOME/.local/share/applications/captures.desktop"
: >"$work/zenity"
launch "$at/good.avm"
given zenity "--error --title=trovik --text=$(say '{capture} is made, but the desktop could not open it.' capture=good.pcap)" 1 \
  "an application that cannot start was not told"
mv "$work/captures.desktop" "$HOME/.local/share/applications/captures.desktop"
# On KDE, kdialog speaks, with zenity there too; elsewhere zenity.
standin kdialog
: >"$work/zenity"
XDG_CURRENT_DESKTOP=KDE launch "$at/good.avm"
given kdialog "--title trovik --passivepopup $(say "$converted_as" name=good.avm capture=good.pcap)" 1 "on KDE, kdialog did not speak"
launcher_done "on KDE"
[ ! -s "$work/zenity" ] || fail "on KDE, zenity spoke: $(cat "$work/zenity")"
rm "$work/bin/kdialog"
# trovik chosen for the double-click, as a file manager's "always use"
# sets it: a double-click then gives the capture, and the choice stays.
gio mime "$type" trovik.desktop >/dev/null
xdg-open "$dump" >"$work/log" 2>&1 ||
  fail "with trovik chosen, a double-click failed: $(cat "$work/log")"
given captures "$capture" 3 "with trovik chosen, a double-click did not open the capture"
double_click_is trovik.desktop "with trovik chosen for dumps and used"
[ ! -e "$dir/${name%.*} (2).pcap" ] || fail "a dump opened again gave a second capture"
# From the menu, with no file, the page, in the desktop's language, here
# French: through a page in the user's runtime folder that goes on to the
# installed one with the language in its fragment, which xdg-open would drop.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
LANG=fr_FR.UTF-8 launch
given browser "$XDG_RUNTIME_DIR/trovik/convert.html" 1 "the menu entry did not open the page"
grep -qF "location.replace('file:///usr/share/trovik/convert.html#lang=fr_FR.UTF-8')" "$XDG_RUNTIME_DIR/trovik/convert.html" ||
  fail "the page opened from the menu does not go on to the page in French: $(cat "$XDG_RUNTIME_DIR/trovik/convert.html")"

icon=$(gio info -a standard::icon "$dump" | sed -n 's/^ *standard::icon: \([^,]*\).*/\1/p')
compgen -G "/usr/share/icons/hicolor/*/mimetypes/$icon.*" >/dev/null ||
  fail "a dump's icon is '$icon', which the icon theme lacks"
echo "the desktop opened '$name' in Wireshark, Open With > trovik its capture and the copy to send (the double-click staying Wireshark's)," \
  "a PAP dial-in's; dialogs told each outcome in English and ${locales[*]}$([ "$catalogue" = yes ] || echo ' (all English, without gettext)'), a login rejected twice by its last attempt after both," \
  "where the files are, what opens the capture and which file to send, Wireshark where nothing opens captures;" \
  "an application killed after it started told nothing false, one that could not start was told, kdialog spoke on KDE;" \
  "capture files (pcap as *.eth, pcapng) got only trovik-share's copy to send, their double-click staying as it was;" \
  "the menu entry opened the page in French," \
  "and a dump shows the $icon icon"

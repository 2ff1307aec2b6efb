#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# trovik in Explorer's "Open with", as the installer registers it, under
# Wine in prefixes of its own, in English and in French: the registered
# command (trovik-open.exe) run on a dump with the login in it, one with
# nothing to warn of, one with a damaged packet, one of two attempts, a
# file that is no dump, and a dump in a folder it cannot write; Explorer's
# names for a dump and for trovik-open in the installer's language. Each
# window is read as the user reads it and compared with the texts of po/,
# what a converted capture shows with the report's own English looked up
# there; the capture is trovik.exe's
# bytes and the copy to send trovik-share.exe's; the capture opens in the
# program for captures (a stand-in for Wireshark), or, with none, its
# folder opens; a file that is no dump leaves nothing behind. Each window
# says where the files are, what opens the capture (Wireshark, and where
# it comes from, where nothing does) and which file to send, and what went
# wrong in the run in the window's language, trovik's English lines being
# in its log; the copy to send is named with po/'s word. The install
# makes trovik the program for dumps only where none is set, Wireshark's
# included, and the uninstall takes back trovik's registration alone.
# Capture files (.pcap, .pcapng, .eth, .cap) list trovik in Open with
# through a ProgID of its own, their default never taken: a pcap named as
# newer routers name it and a pcapng each get only their copy to send,
# trovik-share.exe's, under their own ending, and the window says they are
# captures already, what opens them and what they show; nothing opens.
# Run under xvfb-run.
#
#   windows_open.sh BUILD_DIR SOURCE_DIR OPEN_STANDIN WINDOW_TEXT
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
standin=$3
window_text=$4
work=$(mktemp -d)
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
installer=$build/trovik-$version-win64-setup.exe
. "$source/tests/wine_prefix.sh"
readonly_folder=$work/readonly
cleanup() {
  if mountpoint -q "$readonly_folder"; then umount "$readonly_folder"; fi
  for prefix in "$work"/*/prefix; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --build "$build" --target installer >"$work/build.log" 2>&1 ||
  fail "the installer did not build: $(tail -5 "$work/build.log")"

win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# A key's default value, or with NAME its value of that name, read from an
# export, as reg query names it in the prefix's language. (The first reg of
# a prefix's new wineserver may fail: tried again.)
reg_value() {
  local try field=@
  [ -z "${2-}" ] || field="\"$2\""
  for try in 1 2 3; do
    wine reg export "$1" "$(winepath -w "$work/value.reg")" /y >/dev/null 2>&1 && break
    [ "$try" -lt 3 ] || return 0
  done
  iconv -f UTF-16 -t UTF-8 "$work/value.reg" | tr -d '\r' | sed -n "0,/^\[/d; /^\[/q; s/^$field=\"\(.*\)\"\$/\1/p" |
    sed 's/\\\(.\)/\1/g'
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
classes='HKCU\Software\Classes'
progid=trovik.dump
capture_progid=trovik.capture
capture_endings=(.pcap .pcapng .eth .cap)
# Wine reads associations under HKLM alone: what the installer registered
# for the user is copied there, as Windows would read it through HKCR.
to_machine() {
  local key
  for key in .avm "$progid" 'Applications\trovik-open.exe'; do
    wine reg export "$classes\\$key" "$work/key.reg" /y >/dev/null 2>&1 || continue
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | sed 's/HKEY_CURRENT_USER/HKEY_LOCAL_MACHINE/' |
      iconv -f UTF-8 -t UTF-16 >"$work/key-machine.reg"
    wine reg import "$work/key-machine.reg" >/dev/null 2>&1
  done
}

# Takes those copies away again: the uninstall takes back what the
# installer made, not what the test copied.
machine_clear() {
  local key
  for key in .avm "$progid" 'Applications\trovik-open.exe'; do
    wine reg delete "HKLM\\Software\\Classes\\$key" /f >/dev/null 2>&1 || true
  done
}

# A text of po/ in LANGUAGE, as the program shows it: the msgstr of ENGLISH,
# or with N and PLURAL the form the PO file's Plural-Forms picks for N; a
# text the PO file lacks or leaves untranslated is the English, as gettext
# gives it.
po_text() {
  local language=$1 english=$2 n=${3-} plural=${4-} file pattern expression form given=$2 translated=
  [ -z "$n" ] || [ "$n" -eq 1 ] || given=$plural
  if [ "$language" != en ]; then
    file=$source/po/$language.po
    pattern=$(printf '%s' "$english" | sed 's/[][\.*^$(){}?+|/]/\\&/g')
    if [ -n "$n" ]; then
      expression=$(msgattrib --no-wrap "$file" | sed -n 's/^"Plural-Forms:.*plural=\([^;]*\);.*/\1/p')
      form=$((expression))
      translated=$(msggrep -K -E -e "^$pattern\$" "$file" | msgattrib --no-wrap |
        sed -n "s/^msgstr\\[$form\\] \"\\(.*\\)\"\$/\\1/p" | sed 's/\\"/"/g')
    else
      translated=$(msggrep -K -E -e "^$pattern\$" "$file" | msgattrib --no-wrap | sed -n 's/^msgstr "\(.*\)"$/\1/p' |
        tail -1 | sed 's/\\"/"/g')
    fi
  fi
  printf '%s' "${translated:-$given}"
}
# TEXT with {KEY} replaced by VALUE for each KEY VALUE after it.
fill() {
  local text=$1
  shift
  while [ $# -ge 2 ]; do
    text=${text//"{$1}"/$2}
    shift 2
  done
  printf '%s' "$text"
}

# What trovik.exe prints of a dump below its banner: trovik's own lines.
trovik_lines() {
  (cd "$work" && win "$build/trovik.exe" "$(winepath -w "$1")" "$(winepath -w "$work/expected.pcap")") |
    tail -n +4
}

# Runs the command the installer registered for trovik's ProgID (or the
# ProgID $2) on DUMP, reads the window it shows into $work/window, presses
# OK, and waits for the program: its status in $status.
open_with() {
  local command program
  command=$(reg_value "$classes\\${2:-$progid}\\shell\\open\\command")
  program=$(sed -n 's/^"\([^"]*\)" "%1"$/\1/p' <<<"$command")
  [ -n "$program" ] || fail "trovik's ProgID opens with: $command"
  wine "$program" "$(winepath -w "$1")" </dev/null >/dev/null 2>&1 &
  local pid=$!
  rm -f "$work/window"
  wine "$window_text" trovik "$(winepath -w "$work/window")" </dev/null >/dev/null 2>&1 ||
    fail "$(basename "$1"): no window of trovik's came"
  status=0
  wait "$pid" || status=$?
}

# The window's text, without the line naming its icon.
window() { tail -n +2 "$work/window"; }
expect_window() {
  [ "$(window)" = "$1" ] || fail "$language, $2: the window said:
$(window)
where po/ gives:
$1"
}
details() { printf '\n\n%s\n%s' "$(po_text "$language" 'Details:')" "$1"; }
# The details' last line, where trovik's own lines are kept.
log_line() { fill "$(po_text "$language" "trovik's own lines, in English, are in {log}.")" log "$log"; }
# What a converted dump's window ends with: where the files are, what opens
# the capture $1 (Wireshark where $2 is yes, else where to get it), and,
# where $3 is not no, the copy $3 to send.
next_lines() {
  local lines
  lines=$(fill "$(po_text "$language" 'The capture file and the copy to send are in the folder {folder}.')" \
    folder "$(winepath -w "$dumps")")$'\n'
  if [ "$2" = yes ]; then
    lines+=$(fill "$(po_text "$language" '{capture} opens in {application}, your program for capture files.')" \
      capture "$1" application Wireshark)
  else
    lines+=$(fill "$(po_text "$language" \
      'To look into {capture}, install Wireshark, which is free, from https://www.wireshark.org.')" capture "$1")
  fi
  [ "$3" = no ] || lines+=$'\n'$(fill "$(po_text "$language" 'To send the capture to someone, send {copy}.')" copy "$3")
  printf '%s' "$lines"
}
# The run's lines of DUMP as the window says them, from trovik.exe's English.
damaged_lines() {
  local n
  for n in $(trovik_lines "$1" | sed -n 's/^Garbage input\. Have to invalidate output packet \([0-9]*\)$/\1/p'); do
    fill "$(po_text "$language" 'Packet {n} was damaged and is kept as an empty record.')" n "$n"
    echo
  done
}

counts() {
  local found=$1 lost=$2 said damaged
  said=$(fill "$(po_text "$language" '{n} packet converted' "$found" '{n} packets converted')" n "$found")
  [ "$lost" -eq 0 ] && { printf '%s' "$said"; return; }
  damaged=$(fill "$(po_text "$language" '{n} of them damaged, kept as an empty record' "$lost" \
    '{n} of them damaged, kept as empty records')" n "$lost")
  fill "$(po_text "$language" '{found}, {invalidated}')" found "$said" invalidated "$damaged"
}

# found and lost of DUMP, from trovik.exe's summary line.
summary() {
  local lines
  lines=$(trovik_lines "$1")
  found=$(sed -n 's/^\([0-9]*\) DSL packets found.*/\1/p' <<<"$lines")
  lost=$(sed -n 's/.*found and translated\. \([0-9]*\) lost.*/\1/p' <<<"$lines")
  lost=${lost:-0}
}

# Checks a converted dump: its two files beside it, trovik.exe's and
# trovik-share.exe's bytes, and the window's first lines.
expect_converted() {
  local dump=$1 stem=${1%.avm}
  [ -s "$stem-$suffix.pcap" ] || fail "$language, $(basename "$dump"): no copy to send named with '$suffix': $(ls "$(dirname "$dump")")"
  [ "$status" -eq 0 ] || fail "$language, $(basename "$dump"): trovik-open exited with $status"
  trovik_lines "$dump" >/dev/null
  cmp -s "$stem.pcap" "$work/expected.pcap" || fail "$language, $(basename "$dump"): the capture is not trovik.exe's"
  (cd "$work" && win "$build/trovik-share.exe" "$(winepath -w "$dump")" "$(winepath -w "$work/expected-to-send.pcap")" >/dev/null)
  cmp -s "$stem-$suffix.pcap" "$work/expected-to-send.pcap" ||
    fail "$language, $(basename "$dump"): the copy to send is not trovik-share.exe's"
}
converted_text() {
  printf '%s\n%s' "$(fill "$(po_text "$language" '{name} is converted into {capture}.')" \
    name "$(basename "$1")" capture "$(basename "${1%.avm}").pcap")" "$(counts "$2" "$3")"
}

# The value of text field $1 in the JSON report $2: the first of that name,
# the report's own, which comes before its attempts'.
report_text() { grep -o "\"$1\":\"[^\"]*\"" <<<"$2" | head -n 1 | sed "s/^\"$1\":\"\\(.*\\)\"\$/\\1/"; }

# What the window says a capture shows, from trovik-share.exe's JSON report
# of it: the cause of its last attempt, after how many where there were
# more, and the next step, each the report's English as po/ translates it.
shows() {
  local report=$1 cause next attempts verdict
  cause=$(report_text cause "$report")
  next=$(report_text next_step "$report")
  attempts=$(sed -n 's/.*"attempt_count":\([0-9]*\).*/\1/p' <<<"$report")
  [ -n "$cause" ] && [ -n "$next" ] && [ -n "$attempts" ] || fail "$language: a report without its cause: $report"
  verdict=$(po_text "$language" "$cause")
  if [ "$attempts" -gt 1 ]; then
    verdict=$(fill "$(po_text "$language" '{verdict} That was after {n} attempt.' "$attempts" \
      '{verdict} That was after {n} attempts.')" verdict "$verdict" n "$attempts")
  fi
  printf '%s\n%s' "$verdict" "$(po_text "$language" "$next")"
}
json_report() { (cd "$work" && win "$build/trovik-share.exe" --json "$(winepath -w "$1")" "$(winepath -w "$work/r.pcap")"); }

wait_for_file() {
  for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.2; done
  return 1
}

mkdir -p "$work/locales"
localedef -i fr_FR -f UTF-8 "$work/locales/fr_FR.UTF-8" 2>/dev/null ||
  [ -d "$work/locales/fr_FR.UTF-8" ] || fail "localedef could not make fr_FR.UTF-8"
bash "$source/po/text.sh" "$source/po/fr.po" -i 'Your user name' >/dev/null

for language in en fr; do
  if [ "$language" = en ]; then
    export LC_ALL=C.UTF-8
  else
    export LOCPATH=$work/locales LC_ALL=fr_FR.UTF-8
  fi
  wine_prefix "$work/$language"
  wine "$installer" /S </dev/null >/dev/null 2>&1
  wineserver -w
  programs=$(winepath -u "$(win cmd /c echo '%LOCALAPPDATA%')")/Programs/trovik
  [ -f "$programs/trovik-open.exe" ] || fail "$language: the install put no trovik-open.exe in place"
  # No Wireshark, no program for dumps: trovik's ProgID is theirs.
  [ "$(reg_value "$classes\\.avm")" = "$progid" ] ||
    fail "$language: with no program for dumps, .avm opens with '$(reg_value "$classes\\.avm")'"
  win reg query "$classes\\.avm\\OpenWithProgids" | grep -q "$progid" || fail "$language: trovik is not in Open with"
  has_key "$classes\\Applications\\trovik-open.exe\\SupportedTypes" || fail "$language: no Applications entry"
  # Explorer's names for a dump (its Type column) and for trovik-open (its
  # Open with menu), in the installer's language: the file type's name as
  # po/ translates it for the desktop too, and trovik-open's, each English
  # where the PO file has no translation, as the installer writes it then.
  type_name=$(po_text "$language" 'AVM capture dump')
  app_name=$(po_text "$language" 'trovik: convert into a capture file')
  while IFS='|' read -r key value expected; do
    [ "$(reg_value "$classes\\$key" "$value")" = "$expected" ] || fail "$language: $key's ${value:-default value}" \
      "is '$(reg_value "$classes\\$key" "$value")', where po/ gives '$expected'"
  done <<NAMES
$progid||$type_name
$progid|FriendlyTypeName|$type_name
$progid\\shell\\open|FriendlyAppName|$app_name
$capture_progid\\shell\\open|FriendlyAppName|$app_name
Applications\\trovik-open.exe|FriendlyAppName|$app_name
NAMES
  # Capture files list trovik in Open with, and their default stays unset.
  for ending in "${capture_endings[@]}"; do
    win reg query "$classes\\$ending\\OpenWithProgids" | grep -q "$capture_progid" ||
      fail "$language: trovik is not in $ending's Open with"
    [ -z "$(reg_value "$classes\\$ending")" ] || fail "$language: the install gave $ending to $(reg_value "$classes\\$ending")"
    win reg query "$classes\\Applications\\trovik-open.exe\\SupportedTypes" | grep -q "^ *$ending " ||
      fail "$language: trovik-open is not listed for $ending"
  done
  # A dump shows a dump's icon, which the installed trovik-open.exe carries
  # beside its own, named by its id (a negative number) as the shell takes
  # it. (wrestool pads the icon it extracts with zeros.)
  icon=$(reg_value "$classes\\$progid\\DefaultIcon")
  [[ $icon =~ ^(.*\\trovik-open\.exe),-([0-9]+)$ ]] &&
    [ "$(winepath -u "${BASH_REMATCH[1]}")" = "$programs/trovik-open.exe" ] &&
    wrestool -x --type=14 --name="${BASH_REMATCH[2]}" "$programs/trovik-open.exe" >"$work/dump.ico" &&
    cmp -s -n "$(stat -c %s "$build/trovik-dump.ico")" "$build/trovik-dump.ico" "$work/dump.ico" ||
    fail "$language: trovik's dumps show the icon '$icon', not a dump's"
  to_machine
  documents=$(win cmd /c echo '%USERPROFILE%\Documents')
  log=$(win cmd /c echo '%LOCALAPPDATA%\trovik\last-run.log')
  suffix=$(po_text "$language" to-send)
  dumps=$work/$language/dumps
  mkdir -p "$dumps"

  # A dump with the login, opened with a double-click, as trovik is the
  # program for dumps; no program for captures, so its folder opens.
  wine "$build/make_dump.exe" fixture pap-connected "$(winepath -w "$dumps/Mitschnitt é.avm")" </dev/null >/dev/null 2>&1
  [ -s "$dumps/Mitschnitt é.avm" ] || fail "make_dump made no dump"
  dump="$dumps/Mitschnitt é.avm"
  rm -f "$work/window"
  wine start /unix "$dump" </dev/null >/dev/null 2>&1
  wine "$window_text" trovik "$(winepath -w "$work/window")" </dev/null >/dev/null 2>&1 ||
    fail "$language: a double-click on a dump showed no window of trovik's"
  wait_for_file "$dumps/Mitschnitt é-$suffix.pcap" || fail "$language: the double-click made no copy to send"
  status=0
  expect_converted "$dump"
  report=$(json_report "$dump")
  packets=$(sed -n 's/.*"traffic_packets":\([0-9]*\).*/\1/p' <<<"$report")
  login=$(fill "$(po_text "$language" '{capture} holds your login.')" capture 'Mitschnitt é.pcap')
  login+=$'\n'"$(po_text "$language" 'What it holds of yours:')"
  grep -q '"user_name":"' <<<"$report" && login+=$'\n'"- $(po_text "$language" 'Your user name')"
  grep -q '"password_plain":true' <<<"$report" && login+=$'\n'"- $(po_text "$language" 'Your password, in plain text')"
  [ "${packets:-0}" -gt 0 ] && login+=$'\n'"- $(fill "$(po_text "$language" '{n} packet of your own traffic' \
    "$packets" '{n} packets of your own traffic')" n "$packets")"
  login+=$'\n\n'"$(fill "$(po_text "$language" \
    'To send the capture to someone, send {copy} instead: it leaves these out.')" copy "Mitschnitt é-$suffix.pcap")"
  grep -q '"password_plain":true' <<<"$report" || fail "the PAP dump holds no password"
  summary "$dump"
  expect_window "$(converted_text "$dump" "$found" "$lost")"$'\n\n'"$(shows "$report")"$'\n\n'"$login"$'\n\n'"$(
    next_lines 'Mitschnitt é.pcap' no no)" "a dump with the login"
  [ "$(head -1 "$work/window")" = "icon: warning" ] || [ "$(head -1 "$work/window")" = "icon: other" ] ||
    fail "$language: the login's window shows $(head -1 "$work/window")"
  for _ in $(seq 1 50); do
    wine "$window_text" --list "$(winepath -w "$work/windows")" </dev/null >/dev/null 2>&1
    grep -qx dumps "$work/windows" && break
    sleep 0.2
  done
  grep -qx dumps "$work/windows" || fail "$language: with no program for captures, the folder did not open: $(cat "$work/windows")"

  # Wireshark (a stand-in) for captures, registered as its installer does.
  wireshark="$WINEPREFIX/drive_c/Program Files/Wireshark"
  mkdir -p "$wireshark"
  cp "$standin" "$wireshark/Wireshark.exe"
  wine reg add 'HKLM\Software\Classes\wireshark-capture-file\shell\open\command' /ve \
    /d '"C:\Program Files\Wireshark\Wireshark.exe" "%1"' /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Classes\.pcap' /ve /d wireshark-capture-file /f >/dev/null 2>&1

  # Nothing to warn of, a damaged packet, then two attempts: each capture
  # opens in Wireshark; the damage is told with trovik's own lines below;
  # the attempts by the last one, no access server answering its calls,
  # after both. The two attempts' dump is an offer with no session and
  # then calls that went unanswered: the first fixture's dump with the
  # second's packets after it, past its 128-byte header.
  wine "$build/make_dump.exe" fixture no-answer "$(winepath -w "$dumps/quiet.avm")" </dev/null >/dev/null 2>&1
  cp "$source/examples/example.avm" "$dumps/example.avm"
  wine "$build/make_dump.exe" fixture no-session "$(winepath -w "$work/no-session.avm")" </dev/null >/dev/null 2>&1
  { cat "$work/no-session.avm" && tail -c +129 "$dumps/quiet.avm"; } >"$dumps/retry.avm"
  report=$(json_report "$dumps/retry.avm")
  [ "$(report_text cause "$report")" = "Nobody answered the router's calls." ] && grep -q '"attempt_count":2,' <<<"$report" ||
    fail "the two attempts' dump is reported as: $report"
  for dump in "$dumps/quiet.avm" "$dumps/example.avm" "$dumps/retry.avm"; do
    rm -f "$wireshark/args.txt"
    open_with "$dump"
    expect_converted "$dump"
    summary "$dump"
    stem=$(basename "${dump%.avm}")
    said=$(converted_text "$dump" "$found" "$lost")$'\n\n'$(shows "$(json_report "$dump")")$'\n\n'$(
      next_lines "$stem.pcap" yes "$stem-$suffix.pcap")
    if [ "$lost" -eq 0 ]; then
      expect_window "$said" "$(basename "$dump"), with nothing to warn of"
    else
      expect_window "$said$(details "$(damaged_lines "$dump")"$'\n'"$(log_line)")" "a dump with a damaged packet"
      iconv -f UTF-8 -t UTF-8 "$(winepath -u "$log")" | tr -d '\r' | grep -qx "$(trovik_lines "$dump" | grep '^Garbage')" ||
        fail "$language: the log lacks trovik's lines: $(cat "$(winepath -u "$log")")"
    fi
    wait_for_file "$wireshark/args.txt" || fail "$language, $(basename "$dump"): Wireshark did not start"
    [ "$(tr -d '\r' <"$wireshark/args.txt")" = "$(winepath -w "${dump%.avm}.pcap")" ] ||
      fail "$language, $(basename "$dump"): Wireshark was started with $(cat "$wireshark/args.txt")"
  done
  # Opened again, the dump gives back its capture, and makes no other.
  before=$(ls "$dumps")
  rm -f "$wireshark/args.txt"
  open_with "$dumps/example.avm"
  [ "$status" -eq 0 ] && [ "$(ls "$dumps")" = "$before" ] || fail "$language: opened again, the dump gave: $(ls "$dumps")"
  wait_for_file "$wireshark/args.txt" && [ "$(tr -d '\r' <"$wireshark/args.txt")" = "$(winepath -w "$dumps/example.pcap")" ] ||
    fail "$language: opened again, Wireshark got $(cat "$wireshark/args.txt" 2>/dev/null)"

  # Capture files, beside Wireshark's default for .pcap, which stays: a pcap
  # as newer routers name it and a pcapng, each given only its copy to
  # send, and nothing opened.
  cp "$dumps/example.pcap" "$dumps/router.eth"
  editcap -F pcapng "$dumps/example.pcap" "$dumps/line.pcapng"
  for file in router.eth line.pcapng; do
    rm -f "$wireshark/args.txt"
    before=$(ls "$dumps")
    copy=${file%.*}-$suffix.${file##*.}
    open_with "$dumps/$file" "$capture_progid"
    [ "$status" -eq 0 ] || fail "$language, $file: trovik-open exited with $status"
    [ "$(ls "$dumps")" = "$(printf '%s\n%s' "$before" "$copy" | sort)" ] ||
      fail "$language, $file: other files than its copy to send were made: $(ls "$dumps")"
    (cd "$work" && win "$build/trovik-share.exe" "$(winepath -w "$dumps/$file")" "$(winepath -w "$work/expected-copy")" >/dev/null)
    cmp -s "$dumps/$copy" "$work/expected-copy" || fail "$language, $file: the copy to send is not trovik-share.exe's"
    expect_window "$(fill "$(po_text "$language" \
      '{name} is a capture file already: it needs no converting, and opens in {application}, your program for capture files.')" \
      name "$file" application Wireshark)"$'\n\n'"$(shows "$(json_report "$dumps/$file")")"$'\n\n'"$(fill "$(po_text \
      "$language" 'The copy to send is in the folder {folder}.')" folder "$(winepath -w "$dumps")")"$'\n'"$(fill \
      "$(po_text "$language" 'To send the capture to someone, send {copy}.')" copy "$copy")" "$file, a capture file"
    [ ! -e "$wireshark/args.txt" ] || fail "$language, $file: a capture file started Wireshark"
  done
  [ "$(reg_value 'HKLM\Software\Classes\.pcap')" = wireshark-capture-file ] || fail "$language: .pcap's default changed"

  # A file that is no dump: said so, and nothing left behind.
  printf 'a shopping list\r\n' >"$dumps/notes.avm"
  before=$(ls "$dumps")
  rm -f "$wireshark/args.txt"
  open_with "$dumps/notes.avm"
  [ "$status" -ne 0 ] || fail "$language: a file that is no dump exited with 0"
  [ "$(ls "$dumps")" = "$before" ] || fail "$language: a file that is no dump left: $(ls "$dumps")"
  expect_window "$(fill "$(po_text "$language" \
    '{name} is not an AVM capture dump: no packet was found in it, so there is no capture file.')" \
    name notes.avm)$(details "$(log_line)")" "a file that is no dump"
  [ ! -e "$wireshark/args.txt" ] || fail "$language: a file that is no dump opened Wireshark"

  # A dump in a folder it cannot write (a read-only file system, which
  # stops even root): said so, with the user's documents to go to instead.
  mkdir -p "$readonly_folder"
  mount -t tmpfs -o size=64k tmpfs "$readonly_folder" || fail "could not mount a folder for the test"
  cp "$source/examples/example.avm" "$readonly_folder/"
  mount -o remount,ro "$readonly_folder" || fail "could not make the folder read-only"
  open_with "$readonly_folder/example.avm"
  [ "$status" -ne 0 ] || fail "$language: a dump in a read-only folder exited with 0"
  expect_window "$(fill "$(po_text "$language" \
    'trovik cannot write in the folder {folder}, so the capture file cannot go beside {name}. Copy {name} into a folder of yours, such as {elsewhere}, and open it with trovik there.')" \
    folder "$(winepath -w "$readonly_folder")" name example.avm elsewhere "$documents")$(details \
    "$(fill "$(po_text "$language" '{file} could not be opened.')" file "$(winepath -w "$readonly_folder")\\example.pcap")
$(log_line)")" "a dump in a read-only folder"
  umount "$readonly_folder"

  # The uninstall takes trovik's registration back, and leaves Wireshark's.
  # (The folders opened stay open until Wine's programs end.)
  wineserver -k
  machine_clear
  wine "$programs/uninstall.exe" /S </dev/null >/dev/null 2>&1
  wineserver -w
  ! has_key "$classes\\$progid" && ! has_key "$classes\\Applications\\trovik-open.exe" && ! has_key "$classes\\.avm" &&
    ! has_key "$classes\\$capture_progid" || fail "$language: the uninstall left trovik's registration"
  for ending in "${capture_endings[@]}"; do
    ! has_key "$classes\\$ending" || fail "$language: the uninstall left the $ending key: $(win reg query "$classes\\$ending" /s)"
  done
  [ "$(reg_value 'HKLM\Software\Classes\.pcap')" = wireshark-capture-file ] || fail "$language: the uninstall changed .pcap"
  wineserver -k
done

# With Wireshark for dumps (the plugin's section gives it .avm), or another
# program the user chose, trovik joins Open with and takes nothing: the
# default stays theirs, before and after the uninstall.
for other in wireshark-capture-file other.program; do
  if [ "$other" = other.program ]; then
    for ending in .avm .pcapng; do
      wine reg add "$classes\\$ending" /ve /d other.program /f >/dev/null 2>&1
      wine reg add "$classes\\$ending\\OpenWithProgids" /v other.program /d "" /f >/dev/null 2>&1
    done
  fi
  wine "$installer" /S </dev/null >/dev/null 2>&1
  wineserver -w
  [ "$(reg_value "$classes\\.avm")" = "$other" ] || fail "with $other there, .avm opens with $(reg_value "$classes\\.avm")"
  [ "$other" != other.program ] || [ "$(reg_value "$classes\\.pcapng")" = other.program ] ||
    fail "with $other there, .pcapng opens with $(reg_value "$classes\\.pcapng")"
  win reg query "$classes\\.avm\\OpenWithProgids" | grep -q "$progid" || fail "with $other there, trovik is not in Open with"
  wine "$programs/uninstall.exe" /S </dev/null >/dev/null 2>&1
  wineserver -w
  ! has_key "$classes\\$progid" || fail "with $other there, the uninstall left trovik's ProgID"
  if [ "$other" = other.program ]; then
    [ "$(reg_value "$classes\\.avm")" = other.program ] &&
      win reg query "$classes\\.avm\\OpenWithProgids" | grep -q other.program &&
      ! win reg query "$classes\\.avm\\OpenWithProgids" | grep -q "$progid" ||
      fail "the uninstall changed the user's own .avm key"
    [ "$(reg_value "$classes\\.pcapng")" = other.program ] &&
      win reg query "$classes\\.pcapng\\OpenWithProgids" | grep -q other.program &&
      ! win reg query "$classes\\.pcapng\\OpenWithProgids" | grep -q "$capture_progid" ||
      fail "the uninstall changed the user's own .pcapng key"
  fi
done
echo "trovik-open converts from Open with in English and French, says each outcome as po/ has it," \
  "opens the capture or its folder, leaves nothing of a file that is no dump, gives a capture file only its copy;" \
  "the install gives it dumps only where no program has them, and the uninstall takes back its own"

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The installer's command line as administrators write it, under Wine in a
# prefix of its own, over a working install: each wrong one (a folder in
# quotes either way, /D= not last, a folder that is no full path, a switch it
# does not know, /LOG= before and after the bad part) exits with status 2,
# its log giving the reason and the usage, and changes nothing: the prefix's
# files (with their sizes and times, so that an uninstall and install again
# would show), the registry keys trovik writes, PATH among them. One install
# at a time: for every user over one for the current user, and the other way
# round, exits with status 4, its log saying which is there, and changes
# nothing either; the same kind upgrades in place. A successful install's
# log is read back line by line, for each kind.
#
# Each table is one cmd script, as a deployment tool runs one: its lines
# reach the installer as written, quotes and all, and cmd waits for each.
#
#   windows_installer_command_line.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
# shellcheck source=tests/wine_prefix.sh
. "$source/tests/wine_prefix.sh"
# Named before the prefix is made, so that the cleanup stops its own
# wineserver alone.
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

installer=$build/trovik-$version-win64-setup.exe
cmake --build "$build" --target installer >"$work/build.log" 2>&1 ||
  fail "the installer did not build: $(tail -5 "$work/build.log")"

wine_prefix "$work"
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# Logs go into a folder with a space: an unquoted /LOG= runs up to the next
# switch.
mkdir "$work/the logs"
log_of() { winepath -w "$work/the logs/$1.log"; }
read_log() { iconv -f UTF-16 -t UTF-8 "$work/the logs/$1.log" 2>/dev/null | tr -d '\r'; }

# Runs the installer once for each line of the table on standard input,
# in one cmd script: ARGUMENTS|STATUS|REASON, @ in ARGUMENTS standing for the
# case's log. Each case's status goes into the file "statuses", a line
# "CASE STATUS" (CASE counts from 1).
run_table() {
  local case=0 arguments program
  program=$(winepath -w "$installer")
  : >"$work/statuses"
  rm -f "$work/the logs"/*.log
  {
    echo '@echo off'
    while IFS='|' read -r arguments _ _; do
      case=$((case + 1))
      printf '"%s" %s\r\n' "$program" "${arguments//@/$(log_of "$case")}"
      printf '>>"%s" echo %s %%ERRORLEVEL%%\r\n' "$(winepath -w "$work/statuses")" "$case"
    done
  } >"$work/table.cmd"
  # cmd's own status is the last installer's.
  timeout 300 wine cmd /c "$(winepath -w "$work/table.cmd")" </dev/null >/dev/null 2>&1 || true
  wineserver -w
  [ "$(wc -l <"$work/statuses")" -eq "$case" ] || fail "the table's script did not finish: $(cat "$work/statuses")"
}
# Checks each case of the table on standard input against the run: its
# status and, where it has a log, the reason there (a line that starts so)
# and, for status 2, the usage.
check_table() {
  local case=0 arguments status reason got
  while IFS='|' read -r arguments status reason; do
    case=$((case + 1))
    got=$(sed -n "s/^$case //p" "$work/statuses" | tr -d ' \r')
    [ "$got" = "$status" ] || fail "'$arguments' exited with '$got', not $status: $(read_log "$case")"
    [[ $arguments == *@* ]] || continue
    read_log "$case" | cut -c "1-${#reason}" | grep -qxF -- "$reason" ||
      fail "'$arguments' logged no line starting '$reason': $(read_log "$case")"
    [ "$status" != 2 ] || read_log "$case" | grep -q '^Usage: ' || fail "'$arguments' logged no usage"
  done
}

# What a refusal must leave as it was: every file of the prefix's drive C,
# with its size and time, but for Temp, which the installer's own run uses
# for its plugins and clears again; and every registry key trovik writes, for
# the user and for the machine, PATH's among them.
keys=()
for root in HKCU HKLM; do
  keys+=("$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\trovik"
    "$root\\Software\\Classes\\.avm" "$root\\Software\\Classes\\trovik.dump"
    "$root\\Software\\Classes\\Applications\\trovik-open.exe")
done
keys+=('HKCU\Environment' 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment')
{
  echo '@echo off'
  for key in "${keys[@]}"; do printf 'echo [%s]\r\nreg query "%s" /s\r\n' "$key" "$key"; done
} >"$work/keys.cmd"
state() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -printf '%p %y %s %T@\n' | LC_ALL=C sort)
  wine cmd /c "$(winepath -w "$work/keys.cmd")" </dev/null 2>/dev/null | tr -d '\r'
}
unchanged_since() {
  state >"$work/state-after"
  cmp -s "$1" "$work/state-after" || fail "$2 changed: $(diff "$1" "$work/state-after" | head -8)"
}

# A successful install's log, its first line's time made a pattern: the
# lines expected on standard input, $TIME where the time stands.
log_is() {
  local expected
  expected=$(cat)
  read_log "$1" | sed -E '1s/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:/$TIME:/' >"$work/log-read"
  [ "$(cat "$work/log-read")" = "$expected" ] ||
    fail "the log of $1: $(diff <(echo "$expected") "$work/log-read")"
}

program=$(winepath -w "$installer")
user_folder=$(win cmd /c echo '%LOCALAPPDATA%')\\Programs\\trovik
user_plugins=$(win cmd /c echo '%APPDATA%')\\Wireshark\\plugins
machine_folder='C:\Program Files\trovik'

# The working install the refusals must leave alone, for the current user,
# with the plugin chosen: its log says so, line by line.
run_table <<TABLE
/S /WIRESHARK /LOG=@|0|
TABLE
log_is 1 <<LOG
\$TIME: trovik $version setup started as "$program" /S /WIRESHARK /LOG=$(log_of 1)
Installing for the current user alone, in $user_folder.
$user_folder was added to your PATH.
The Wireshark plugin was installed in $user_plugins (chosen on the command line).
A double-click on an .avm dump opens it in Wireshark; its Open with menu lists trovik too.
trovik $version is installed in $user_folder.
LOG

# The first line is the administrator's from the report, which used to
# uninstall the working install, install into the root of C: and exit with
# 0; it gives no log, and only its status is checked. Reasons are the
# English texts' beginnings.
refusals=$(
  cat <<'TABLE'
/S /ALLUSERS /D="C:\Net tools\trovik"|2|/D= names the folder without quotes
/S /D="C:\Net tools\trovik" /LOG=@|2|/D= names the folder without quotes
/LOG=@ /S "/D=C:\Net tools\trovik"|2|/D= names the folder without quotes
/S "/D=C:\Net tools\trovik" /LOG=@|2|/D= names the folder without quotes
/LOG=@ /D=C:\Net tools\trovik /S|2|/S stands after /D=, which must be last
/LOG=@ /D=C:\Net tools\trovik /WIRESHARK /S|2|/WIRESHARK stands after /D=
/S /D=C:\Net tools\trovik /LOG=@|2|/LOG= stands after /D=
/LOG=@ /S /D=relative|2|/D=relative is not a full path
/LOG=@ /S /D=\trovik|2|/D=\trovik is not a full path
/LOG=@ /S /D=C:trovik|2|/D=C:trovik is not a full path
/LOG=@ /S /D=C:\|2|/D=C: is not a full path
/LOG=@ /S /UNKNOWN|2|/UNKNOWN: the installer knows no such switch
/S /UNKNOWN /LOG=@|2|/UNKNOWN: the installer knows no such switch
/S stray /LOG=@|2|stray: the installer knows no such switch
/LOG=@ /S /?|2|Usage: trovik-
/S /ALLUSERS /LOG=@|4|trovik is already installed for the current user alone, in C:\users\
/LOG=@ /S /ALLUSERS /D=C:\Net tools\trovik|4|trovik is already installed for the current user alone
TABLE
)
state >"$work/state-before"
run_table <<<"$refusals"
check_table <<<"$refusals"
unchanged_since "$work/state-before" "a refused command line, over an install for the current user,"

# For every user, after the user's own is gone: the log line by line, with
# no Wireshark for the machine.
wine "$user_folder\\uninstall.exe" /S "_?=$user_folder" </dev/null >/dev/null 2>&1
wineserver -w
run_table <<TABLE
/S /ALLUSERS /LOG=@|0|
TABLE
log_is 1 <<LOG
\$TIME: trovik $version setup started as "$program" /S /ALLUSERS /LOG=$(log_of 1)
Installing for every user of this computer, in $machine_folder.
$machine_folder was added to the PATH of this computer.
The Wireshark plugin was left out (Wireshark is not installed).
A double-click on an .avm dump converts it with trovik, which its Open with menu lists too.
trovik $version is installed in $machine_folder.
LOG
[ ! -e "$(winepath -u "$user_folder")" ] || fail "the user's uninstall left $user_folder"

# Now the same, per user.
refusals=$(
  cat <<'TABLE'
/S /LOG=@|4|trovik is already installed for every user of this computer, in C:\Program Files\trovik.
/LOG=@ /S /WIRESHARK /D=C:\Net tools\trovik|4|trovik is already installed for every user of this computer
/S /D="C:\Net tools\trovik" /LOG=@|2|/D= names the folder without quotes
TABLE
)
state >"$work/state-before"
run_table <<<"$refusals"
check_table <<<"$refusals"
unchanged_since "$work/state-before" "a refused command line, over an install for every user,"

# The same kind upgrades in place: one Apps entry, the machine's.
run_table <<TABLE
/S /ALLUSERS /LOG=@|0|
TABLE
log_is 1 <<LOG
\$TIME: trovik $version setup started as "$program" /S /ALLUSERS /LOG=$(log_of 1)
Installing for every user of this computer, in $machine_folder.
The earlier install in $machine_folder was uninstalled first.
$machine_folder was added to the PATH of this computer.
The Wireshark plugin was left out (Wireshark is not installed).
A double-click on an .avm dump converts it with trovik, which its Open with menu lists too.
trovik $version is installed in $machine_folder.
LOG
! win reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\trovik' | grep -q . ||
  fail "the upgrade for every user made an Apps entry for the user"

echo "wrong command lines and installs beside one of the other kind refused, nothing changed, the reason logged;" \
  "the logs of installs for the user and for every user, and of an upgrade in place, read back line by line"

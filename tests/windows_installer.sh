#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The Windows installer, run under Wine in a prefix of its own, as an
# administrator deploys it (silently): every file where it belongs, trovik on
# the user's PATH for a new cmd, .avm registered under Wireshark's ProgID,
# and a double-click on a dump starting Wireshark (a stand-in) with the
# dump's full path. Installing again, elsewhere, leaves one install; the
# silent uninstall leaves nothing of trovik and everything of anyone else's;
# the README's deployment lines do the same, the uninstall done when they
# return. The installer, its uninstaller, trovik.exe and trovik-share.exe
# (installed beside it, and found through PATH too) each describe
# themselves in their version details; the installer and its uninstaller
# ask for the user's own rights alone. A PATH too long for the installer to
# extend safely stays as it is, the install a partial success. The
# Wireshark plugin follows Wireshark until someone chooses. /ALLUSERS
# installs for every user, apart from another user's own install. A folder
# it cannot write changes nothing (the command line's refusals are
# windows_installer_command_line.sh's). Two source trees give the same
# installer.
#
#   windows_installer.sh BUILD_DIR SOURCE_DIR OPEN_STANDIN PAGE
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
standin=$3
page=$4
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

# The same bytes from another tree of the same sources, at another path,
# given the same SOURCE_DATE_EPOCH.
mkdir "$work/clone"
# The source files as git lists them; in a tree with no history (the source
# tarball), every file but the build folders'.
if git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard | (cd "$source" && tar --null -T - -cf -)
else
  tar -C "$source" --exclude='./build*' --exclude=./dist --exclude=./web/node_modules -cf - .
fi | tar -xf - -C "$work/clone"
epoch=$(dpkg-parsechangelog -l "$source/packaging/changelog" -STimestamp)
SOURCE_DATE_EPOCH=$epoch cmake -S "$work/clone" -B "$work/clone/build" \
  -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" -DBUILD_TESTING=OFF \
  -DTROVIK_PAGE="$page" >"$work/build.log" 2>&1 &&
  SOURCE_DATE_EPOCH=$epoch cmake --build "$work/clone/build" --target installer >>"$work/build.log" 2>&1 ||
  fail "the installer did not build in another tree: $(tail -5 "$work/build.log")"
cmp -s "$installer" "$work/clone/build/trovik-$version-win64-setup.exe" ||
  fail "two trees of the same sources gave different installers"

# Runs a Windows program; its output without CRs.
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# Runs a command line in cmd, as a user types it, and waits for every program
# it started (an uninstaller goes on in a copy of itself).
run() {
  wine cmd /c "$1" </dev/null 2>/dev/null | tr -d '\r'
  wineserver -w
}
reg_export() { wine reg export "$1" "$2" /y >/dev/null 2>&1 || : >"$2"; }
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# The user's environment, PATH and all, as it was when saved.
save_environment() { reg_export 'HKCU\Environment' "$work/environment-before.reg"; }
environment_as_saved() {
  reg_export 'HKCU\Environment' "$work/environment-after.reg"
  cmp -s "$work/environment-before.reg" "$work/environment-after.reg"
}
unix_path() { winepath -u "$(win cmd /c echo "$1")" 2>/dev/null; }

wine_prefix "$work"

plugins=$(unix_path '%APPDATA%')/Wireshark/plugins
programs=$(unix_path '%LOCALAPPDATA%')/Programs/trovik
start_menu="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
apps='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The uninstaller runs from a copy of itself in a folder of the user's Temp,
# which NSIS leaves behind it for Windows to clear away; run in place, it
# moves itself there at its end (as Un.exe on Windows; under Wine, which
# will not rename a running program, with the folder that holds it): not
# counted.
# Whether .avm lists Wireshark's ProgID (trovik-open's registration lists
# its own, with or without the plugin).
wireshark_listed() { wine reg query 'HKCU\Software\Classes\.avm\OpenWithProgids' /v wireshark-capture-file >/dev/null 2>&1; }
files() {
  (cd "$WINEPREFIX/drive_c" && find . | grep -vE '^\./users/[^/]*/Temp/~nsu[0-9A-Z]*\.tmp(/(Un|uninstall)\.exe)?$' | sort)
}
# Runs the uninstall command line the Apps entry APPS (the user's or the
# machine's) gives as VALUE, as Windows runs it: one process, waited for
# itself, its command line as written (the words after the program's path
# are passed on separately, so wine joins them with single spaces again).
apps_uninstall() {
  local line program words
  reg_export "$1\\trovik" "$work/entry.reg"
  line=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | sed -n "s/^\"$2\"=\"\\(.*\\)\"\r*\$/\\1/p" | sed 's/\\\(.\)/\1/g')
  program=$(sed -n 's/^"\([^"]*\)" .*/\1/p' <<<"$line")
  [ -n "$program" ] || fail "the Apps entry's $2 is '$line'"
  read -ra words <<<"${line#\""$program"\" }"
  timeout 60 wine "$program" "${words[@]}" </dev/null >/dev/null 2>&1
}

# No Wireshark anywhere: a silent install leaves the plugin out, and
# /WIRESHARK puts it in, making Wireshark's folders; each uninstall leaves
# the files as they were, those folders included.
files >"$work/files-bare"
for switch in '' /WIRESHARK; do
  run "$(winepath -w "$installer") /S $switch"
  [ -f "$programs/trovik.exe" ] || fail "'/S $switch' installed no trovik.exe"
  if [ -z "$switch" ]; then
    [ ! -e "$(dirname "$plugins")" ] || fail "with no Wireshark, the install made $(dirname "$plugins")"
    ! wireshark_listed || fail "with no Wireshark, the install registered .avm with Wireshark"
  else
    [ -f "$plugins/trovik.lua" ] || fail "/WIRESHARK put no plugin in place"
    has_key 'HKCU\Software\Classes\.avm' || fail "/WIRESHARK did not register .avm"
  fi
  wine "$programs/uninstall.exe" /S </dev/null >/dev/null 2>&1
  wineserver -w
  files >"$work/files-after"
  cmp -s "$work/files-bare" "$work/files-after" ||
    fail "'/S $switch' and its uninstall left: $(diff "$work/files-bare" "$work/files-after" | head -5)"
  ! has_key 'HKCU\Software\Classes\.avm' && ! has_key "$apps\\trovik" ||
    fail "'/S $switch' and its uninstall left registry keys"
done

# What is someone else's: a PATH of the user's own, a plugin beside where the
# reader goes, and Wireshark, registered as its installer registers it (under
# HKLM, where Wine looks).
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools;%USERPROFILE%\bin' /f >/dev/null 2>&1
mkdir -p "$plugins"
echo '-- someone else' >"$plugins/other.lua"
wireshark="$WINEPREFIX/drive_c/Program Files/Wireshark"
mkdir -p "$wireshark"
cp "$standin" "$wireshark/Wireshark.exe"
progid='HKLM\Software\Classes\wireshark-capture-file'
wine reg add "$progid\\shell\\open\\command" /ve \
  /d '"C:\Program Files\Wireshark\Wireshark.exe" "%1"' /f >/dev/null 2>&1
# The folder an administrator installs into below (/D) is theirs too: the
# installer makes whatever folders /D names, and its uninstaller removes only
# its own.
mkdir "$WINEPREFIX/drive_c/Other Place"
save_environment
reg_export "$progid" "$work/progid-before.reg"
files >"$work/files-before"

# Everything in place.
run "$(winepath -w "$installer") /S"
# Every file the zip holds (the staged ones), as built, and the uninstaller:
# so every file the readme names is here too, as windows_package.sh checks
# it against the zip.
staged=$(ls "$build/installer-stage")
[ "$(ls "$programs" | grep -vx uninstall.exe)" = "$staged" ] || fail "installed: $(ls "$programs")"
for file in $staged; do
  cmp -s "$programs/$file" "$build/installer-stage/$file" || fail "$file is not installed as built"
done
[ -f "$programs/uninstall.exe" ] || fail "no uninstaller"
[ -f "$programs/trovik-share.exe" ] && [ -f "$programs/trovik-share.html" ] ||
  fail "trovik-share.exe and its manual are not installed beside trovik.exe: $(ls "$programs")"
cmp -s "$programs/convert.html" "$page" || fail "the installed page is not the built one"
grep -q 'NSIS' "$programs/THIRD-PARTY.txt" && grep -q 'mingw-w64' "$programs/THIRD-PARTY.txt" &&
  grep -q 'Emscripten' "$programs/THIRD-PARTY.txt" || fail "THIRD-PARTY.txt lacks a notice"
cmp -s "$plugins/trovik.lua" "$source/wireshark/trovik.lua" || fail "the reader is not in the plugins folder"
[ -f "$start_menu/trovik.lnk" ] && [ -f "$start_menu/trovik manual.lnk" ] ||
  fail "no Start menu entries: $(ls "$start_menu")"
# trovik's face wherever Windows shows one: the shortcuts' icons and
# descriptions, the installer's and the uninstaller's icon, the Apps entry's.
for link in trovik 'trovik manual'; do
  info=$(lnkinfo "$start_menu/$link.lnk")
  grep -qE 'Icon location[[:space:]]*: .*\\trovik\.exe$' <<<"$info" &&
    grep -qE 'Description[[:space:]]*: [A-Z][a-z]' <<<"$info" || fail "the $link shortcut: $info"
done
# The installer and the uninstaller show trovik's icon and, in NSIS's
# manifest as trovik.nsi sets it, ask for the user's own rights alone (a
# user without others is never prompted; Wine prompts for none, whatever
# it says), themed controls, and to be drawn at the screen's scale.
wrestool -x -t 14 "$build/trovik.exe" >"$work/trovik.ico"
for program in "$installer" "$programs/uninstall.exe"; do
  wrestool -x -t 14 "$program" >"$work/program.ico"
  cmp -s "$work/trovik.ico" "$work/program.ico" || fail "$(basename "$program") does not show trovik's icon"
  manifest=$(wrestool -x --raw --type=24 --name=1 "$program")
  for setting in '<requestedExecutionLevel level="asInvoker"' \
                 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
                 '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>'; do
    grep -qF "$setting" <<<"$manifest" || fail "$(basename "$program")'s manifest lacks $setting: $manifest"
  done
done
entry=$(win reg query "$apps\\trovik")
for value in 'DisplayName    REG_SZ    trovik' "DisplayVersion    REG_SZ    $version" \
             'Publisher    REG_SZ    the trovik developers' 'EstimatedSize    REG_DWORD' \
             'QuietUninstallString    REG_SZ    "C:\users\'; do
  grep -qF "$value" <<<"$entry" || fail "the Apps entry lacks $value: $entry"
done
# The version details, as Properties, Task Manager and Explorer's "Open
# with" show them: the installer, the uninstaller it put in place and each
# installed program say what they are, all in English alone, with one
# copyright line.
details_programs=("$installer" "$programs/uninstall.exe" "$programs/trovik.exe" "$programs/trovik-share.exe"
  "$programs/trovik-open.exe")
for program in "${details_programs[@]}"; do
  wrestool -x --raw -t 16 "$program" | strings -el >"$work/details" ||
    fail "$(basename "$program") has no version details"
  sed -n '/^FileDescription$/{n;p}' "$work/details" >>"$work/descriptions"
  printf '%s\n' "$(sed -n '/^LegalCopyright$/{n;p}' "$work/details")" >>"$work/copyrights"
  # Each language's strings sit in a table named by its language and code page.
  sed -nE 's/^([0-9A-Fa-f]{4})[0-9A-Fa-f]{4}$/\1/p' "$work/details" >>"$work/languages"
done
count=${#details_programs[@]}
[ "$(grep -c . "$work/descriptions")" -eq "$count" ] && [ "$(sort -u "$work/descriptions" | wc -l)" -eq "$count" ] ||
  fail "the programs do not each describe themselves: $(cat "$work/descriptions")"
[ "$(sort -u "$work/copyrights" | wc -l)" -eq 1 ] && [ -n "$(sort -u "$work/copyrights")" ] ||
  fail "not one copyright line: $(cat "$work/copyrights")"
[ "$(wc -l <"$work/languages")" -eq "$count" ] && [ "$(sort -u "$work/languages")" = 0409 ] ||
  fail "the version details are not in English alone: $(cat "$work/languages")"
icon=$(sed -n 's/^ *DisplayIcon *REG_SZ *\(.*\),0$/\1/p' <<<"$entry")
[ -n "$icon" ] && [ -f "$(winepath -u "$icon" 2>/dev/null)" ] || fail "the Apps entry's icon is '$icon'"

# A new cmd, in another folder, finds trovik and trovik-share through PATH.
mkdir "$work/elsewhere"
cp "$source/examples/example.avm" "$work/elsewhere/"
(cd "$work/elsewhere" && win "$build/trovik.exe" example.avm expected.pcap >expected.out)
(cd "$work/elsewhere" && run 'trovik example.avm example.pcap' >example.out)
cmp -s "$work/elsewhere/example.pcap" "$work/elsewhere/expected.pcap" &&
  cmp -s "$work/elsewhere/example.out" "$work/elsewhere/expected.out" ||
  fail "trovik through PATH: $(cat "$work/elsewhere/example.out")"
(cd "$work/elsewhere" && win "$build/trovik-share.exe" example.avm expected-to-send.pcap >expected.report 2>&1)
(cd "$work/elsewhere" && run 'trovik-share example.avm example-to-send.pcap' >example.report)
cmp -s "$work/elsewhere/example-to-send.pcap" "$work/elsewhere/expected-to-send.pcap" &&
  grep -q 'What it holds of yours:' "$work/elsewhere/example.report" ||
  fail "trovik-share through PATH: $(cat "$work/elsewhere/example.report")"

# Dumps registered with Wireshark's ProgID, for the current user.
avm=$(win reg query 'HKCU\Software\Classes\.avm' /s)
grep -qF '(Default)    REG_SZ    wireshark-capture-file' <<<"$avm" &&
  grep -qF 'wireshark-capture-file    REG_SZ' <<<"$avm" || fail "no .avm registration: $avm"

# A double-click. Wine looks up classes only under HKLM, so the registration
# the installer made is copied there for it.
reg_export 'HKCU\Software\Classes\.avm' "$work/avm.reg"
iconv -f UTF-16 -t UTF-8 "$work/avm.reg" | sed 's/HKEY_CURRENT_USER/HKEY_LOCAL_MACHINE/' |
  iconv -f UTF-8 -t UTF-16 >"$work/avm-machine.reg"
wine reg import "$work/avm-machine.reg" >/dev/null 2>&1
mkdir "$work/a folder"
dump="$work/a folder/Mitschnitt ä ö.avm"
cp "$source/examples/example.avm" "$dump"
wine start /unix "$dump" >/dev/null 2>&1
wineserver -w
[ "$(cat "$wireshark/args.txt" 2>/dev/null)" = "$(winepath -w "$dump")" ] ||
  fail "a double-click started Wireshark with: $(cat "$wireshark/args.txt" 2>/dev/null)"
wine reg delete 'HKLM\Software\Classes\.avm' /f >/dev/null 2>&1
rm "$wireshark/args.txt"

# Installed again elsewhere (/D, which takes the rest of the line), the
# earlier install goes: one install, one Apps entry, one PATH entry.
run "$(winepath -w "$installer") /S /D=C:\\Other Place\\trovik ä"
other="$WINEPREFIX/drive_c/Other Place/trovik ä"
[ -f "$other/trovik.exe" ] || fail "/D did not install into its folder"
[ ! -e "$programs" ] || fail "the earlier install stayed: $(ls "$programs")"
[ "$(win reg query "$apps" | grep -c '\\trovik$')" -eq 1 ] || fail "not one Apps entry"
path=$(win reg query 'HKCU\Environment' /v Path)
# (reg prints to a pipe in the console's code page, so the ä is left out.)
[ "$(grep -o 'trovik' <<<"$path" | wc -l)" -eq 1 ] && grep -qF 'C:\Other Place\trovik ' <<<"$path" ||
  fail "PATH after installing again: $path"

# The silent uninstall, as the Apps entry gives it (read from an export,
# which is UTF-16, for the ä): done when it returns, a folder with spaces
# and all.
apps_uninstall "$apps" QuietUninstallString || fail "the quiet uninstall failed"
[ ! -e "$other" ] || fail "the quiet uninstall returned with $(ls "$other") left"
! has_key "$apps\\trovik" || fail "the quiet uninstall returned with the Apps entry left"
wineserver -w
environment_as_saved || fail "PATH is not as before: $(win reg query 'HKCU\Environment' /v Path)"
reg_export "$progid" "$work/progid-after.reg"
cmp -s "$work/progid-before.reg" "$work/progid-after.reg" || fail "Wireshark's ProgID changed"
! has_key 'HKCU\Software\Classes\.avm' || fail "the .avm key stayed"
! has_key "$apps\\trovik" || fail "the Apps entry stayed"
[ "$(cat "$plugins/other.lua")" = '-- someone else' ] || fail "someone else's plugin went"
files >"$work/files-after"
cmp -s "$work/files-before" "$work/files-after" ||
  fail "files differ from before the install: $(diff "$work/files-before" "$work/files-after" | head -5)"

# Deployment as the README shows it, each block run as a script runs it:
# cmd waits for a program it starts from a script, and a script's lines
# reach the program as written. The PowerShell line: Start-Process gives the
# installer its argument list as written, unquoted, after the program's path
# in quotes, which is the line cmd runs here (there is no PowerShell under
# Wine). The uninstall: done when its lines return, with nothing of trovik
# left, where the uninstaller alone, run from its Temp copy, would return
# at once. The folder above the one /D names is the administrator's.
install_line=$(bash "$source/tests/readme_command.sh" windows-install "$source/README.md") ||
  fail "the README marks no install line"
pattern="^Start-Process -Wait \.\\\\$(basename "$installer") '\(.*\)'\$"
arguments=$(sed -n "s/$pattern/\1/p" <<<"$install_line")
[ -n "$arguments" ] || fail "the README's install line is not one Start-Process of the installer: $install_line"
folder=$(winepath -u "${arguments##*/D=}" 2>/dev/null)
mkdir -p "$(dirname "$folder")"
save_environment
files >"$work/files-before"
printf '"%s" %s\r\n' "$(winepath -w "$installer")" "$arguments" >"$work/install.cmd"
wine cmd /c "$(winepath -w "$work/install.cmd")" </dev/null >/dev/null 2>&1
[ -f "$folder/trovik.exe" ] && [ -f "$folder/uninstall.exe" ] || fail "the README's install line installed: $(ls "$folder")"
path=$(win reg query 'HKCU\Environment' /v Path)
grep -qF "${arguments##*/D=}" <<<"$path" || fail "the README's install line left PATH: $path"
wineserver -w
bash "$source/tests/readme_command.sh" windows-uninstall "$source/README.md" | sed 's/$/\r/' >"$work/uninstall.cmd" ||
  fail "the README marks no uninstall lines"
wine cmd /c "$(winepath -w "$work/uninstall.cmd")" </dev/null >/dev/null 2>&1
[ ! -e "$folder" ] || fail "the README's uninstall returned with $(ls "$folder") left"
! has_key "$apps\\trovik" || fail "the README's uninstall returned with the Apps entry left"
environment_as_saved || fail "the README's uninstall returned with PATH: $(win reg query 'HKCU\Environment' /v Path)"
wineserver -w
files >"$work/files-after"
cmp -s "$work/files-before" "$work/files-after" ||
  fail "the README's install and uninstall left: $(diff "$work/files-before" "$work/files-after" | head -5)"

# A PATH longer than the installer can read whole is never written back:
# trovik is installed all the same, a partial success with a status of its
# own (3), and the log says why.
long="C:\\tools;$(printf 'C:\\some\\folder%04d;' $(seq 1 60))C:\\end"
reg_export 'HKCU\Environment' "$work/environment-short.reg"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$long" /f >/dev/null 2>&1
save_environment
status=0
timeout 60 wine "$installer" /S "/LOG=$(winepath -w "$work/long.log")" </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "with a long PATH, the install exited with $status"
[ -f "$programs/trovik.exe" ] || fail "with a long PATH, trovik was not installed"
environment_as_saved || fail "a long PATH was rewritten"
log=$(iconv -f UTF-16 -t UTF-8 "$work/long.log" | tr -d '\r')
grep -q '^Your PATH is too long' <<<"$log" && grep -q "^trovik $version is installed in " <<<"$log" ||
  fail "the log of an install with a long PATH: $log"
run "$(winepath -w "$programs/uninstall.exe") /S"
environment_as_saved || fail "a long PATH was rewritten by the uninstall"
# The PATH as it was, for every install after, each a full success.
wine reg import "$work/environment-short.reg" >/dev/null 2>&1

# Choices stay, with Wireshark installed: a plugin left out (/NOWIRESHARK)
# stays out when trovik is installed again, until /WIRESHARK; the user's own
# .avm key, a program and an Open With list, keeps its program and gets no
# Wireshark after /NOWIRESHARK, and is the same byte for byte after an
# install with the plugin and the uninstall.
avm_program() { win reg query 'HKCU\Software\Classes\.avm' /ve | sed -n 's/^ *(Default) *REG_SZ *//p'; }
wine reg add 'HKCU\Software\Classes\.avm' /ve /d other.program /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Classes\.avm\OpenWithProgids' /v other.program /d "" /f >/dev/null 2>&1
reg_export 'HKCU\Software\Classes\.avm' "$work/own-avm.reg"
[ -s "$work/own-avm.reg" ] || fail "could not export the user's own .avm key"
run "$(winepath -w "$installer") /S /NOWIRESHARK"
[ -f "$programs/trovik.exe" ] && [ ! -e "$plugins/trovik.lua" ] || fail "/NOWIRESHARK put the plugin in"
[ "$(avm_program)" = other.program ] && ! wireshark_listed ||
  fail "/NOWIRESHARK changed the user's .avm key: $(win reg query 'HKCU\Software\Classes\.avm' /s)"
run "$(winepath -w "$installer") /S"
[ -f "$programs/trovik.exe" ] && [ ! -e "$plugins/trovik.lua" ] ||
  fail "installed again, trovik put back the plugin left out before"
run "$(winepath -w "$installer") /S /WIRESHARK"
[ -f "$plugins/trovik.lua" ] || fail "/WIRESHARK put no plugin in"
[ "$(avm_program)" = other.program ] || fail "the install made .avm open with $(avm_program)"
run "$(winepath -w "$programs/uninstall.exe") /S"
reg_export 'HKCU\Software\Classes\.avm' "$work/avm-now.reg"
cmp -s "$work/own-avm.reg" "$work/avm-now.reg" ||
  fail "the user's .avm key is not as it was after the install and uninstall: $(avm_program)"
wine reg delete 'HKCU\Software\Classes\.avm' /f >/dev/null 2>&1

# A folder the installer cannot write (a read-only file system, which stops
# even root, as the tests run Wine): a silent install there fails with
# status 2 and changes nothing, the working install before it included.
run "$(winepath -w "$installer") /S"
readonly="$WINEPREFIX/drive_c/ReadOnly"
mkdir "$readonly"
mount -t tmpfs -o ro,size=64k tmpfs "$readonly" || fail "could not mount a read-only folder for the test"
reg_export "$apps\\trovik" "$work/entry-before.reg"
save_environment
files >"$work/files-before"
status=0
wine "$installer" /S '/D=C:\ReadOnly\trovik' </dev/null >/dev/null 2>&1 || status=$?
wineserver -w
files >"$work/files-after"
umount "$readonly"
rmdir "$readonly"
[ "$status" -eq 2 ] || fail "a silent install into a folder it cannot write exited with $status"
cmp -s "$work/files-before" "$work/files-after" ||
  fail "the failed install changed files: $(diff "$work/files-before" "$work/files-after" | head -5)"
reg_export "$apps\\trovik" "$work/entry-after.reg"
cmp -s "$work/entry-before.reg" "$work/entry-after.reg" || fail "the failed install changed the Apps entry"
environment_as_saved || fail "the failed install changed PATH"
run "$(winepath -w "$programs/uninstall.exe") /S"
[ ! -e "$programs" ] || fail "after the failed install, the earlier one no longer uninstalls"

# The plugin follows Wireshark until someone chooses, and then follows the
# choice: each row installs over the one before, with Wireshark there
# (its ProgID registered) or not.
wireshark() {
  if [ "$1" = on ]; then wine reg import "$work/progid-before.reg" >/dev/null 2>&1; else
    wine reg delete "$progid" /f >/dev/null 2>&1 || true; fi
}
while IFS='|' read -r present switches expected why; do
  wireshark "$present"
  run "$(winepath -w "$installer") $switches"
  if [ -f "$plugins/trovik.lua" ]; then plugin=in; else plugin=out; fi
  [ "$plugin" = "$expected" ] || fail "Wireshark $present, '$switches': the plugin is $plugin ($why)"
done <<'TABLE'
off|/S|out|with no Wireshark and no choice
on|/S|in|Wireshark installed after trovik
on|/S /NOWIRESHARK|out|chosen out
on|/S|out|the choice stays
off|/S /WIRESHARK|in|chosen in
off|/S|in|the choice stays, Wireshark or not
TABLE
wireshark on
run "$(winepath -w "$programs/uninstall.exe") /S"

# For every user: /ALLUSERS, as an administrator (Wine runs every program
# as one, and UserInfo says "Admin", so the refusal without administrator
# rights cannot be brought about here). One install at a time
# (windows_installer_command_line.sh refuses the other kind over one), but
# another user's own install is out of an administrator's sight: the first
# user installs for themselves, and a second user, with a profile and a
# registry of their own (Wine keeps HKCU in user.reg and the profile under
# drive_c/users: both set aside, and made anew by wineboot, as Windows makes
# them at a first logon), installs for every user, which leaves the first
# user's install alone. Wireshark is recorded for the machine in a folder of
# its own, whose plugins folder the machine's reader goes in.
machine_apps='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
machine_programs="$WINEPREFIX/drive_c/Program Files/trovik"
common_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
global_plugins="$WINEPREFIX/drive_c/Tools/Wireshark/plugins"
mkdir -p "$(dirname "$global_plugins")"
wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Wireshark.exe' /ve \
  /d 'C:\Tools\Wireshark\Wireshark.exe' /f >/dev/null 2>&1
reg_export "$machine_environment" "$work/machine-before.reg"
files >"$work/files-before"
save_environment
run "$(winepath -w "$installer") /S"
reg_export "$apps\\trovik" "$work/user-entry.reg"
files >"$work/files-user"
user=$(win cmd /c echo %USERNAME%)
wineserver -k || true
wineserver -w
mkdir "$work/first-user"
mv "$WINEPREFIX/user.reg" "$WINEPREFIX/drive_c/users/$user" "$work/first-user/"
wineboot -u </dev/null >/dev/null 2>&1
wineserver -w
! has_key "$apps\\trovik" || fail "the second user has the first user's Apps entry"
machine_install() {
  run "$(winepath -w "$installer") /S /ALLUSERS"
  [ -f "$machine_programs/trovik.exe" ] || fail "/ALLUSERS installed nothing in Program Files"
  win reg query "$machine_apps\\trovik" /v InstallLocation | grep -qF 'C:\Program Files\trovik' ||
    fail "no Apps entry for the machine: $(win reg query "$machine_apps\\trovik")"
  win reg query "$machine_environment" /v Path | grep -qF 'C:\Program Files\trovik' ||
    fail "trovik is not on the machine's PATH"
  [ -f "$common_menu/trovik.lnk" ] && [ -f "$common_menu/trovik manual.lnk" ] ||
    fail "no Start menu entries for every user: $(ls "$common_menu")"
  cmp -s "$global_plugins/trovik.lua" "$source/wireshark/trovik.lua" ||
    fail "the reader is not in Wireshark's global plugins folder"
  win reg query 'HKLM\Software\Classes\.avm\OpenWithProgids' | grep -qF wireshark-capture-file ||
    fail "/ALLUSERS did not register .avm for the machine"
}
machine_install
# Installed again, the machine's install replaces itself alone.
machine_install
! has_key "$apps\\trovik" || fail "the install for every user made an Apps entry for the user"

# The second user finds trovik on PATH and in the Start menu; the uninstall
# the machine's Apps entry gives removes it for every user.
(cd "$work/elsewhere" && rm -f example.pcap && run 'trovik example.avm example.pcap' >/dev/null)
cmp -s "$work/elsewhere/example.pcap" "$work/elsewhere/expected.pcap" ||
  fail "the second user does not find trovik through PATH"
[ -f "$common_menu/trovik.lnk" ] || fail "the second user has no trovik in the Start menu"
apps_uninstall "$machine_apps" QuietUninstallString || fail "the machine's quiet uninstall failed"
[ ! -e "$machine_programs" ] && [ ! -e "$common_menu/trovik.lnk" ] && [ ! -e "$global_plugins" ] ||
  fail "the machine's uninstall returned with trovik left"
! has_key "$machine_apps\\trovik" && ! has_key 'HKLM\Software\Classes\.avm' ||
  fail "the machine's uninstall left registry keys"
reg_export "$machine_environment" "$work/machine-after.reg"
cmp -s "$work/machine-before.reg" "$work/machine-after.reg" || fail "the machine's PATH is not as before"
wineserver -k || true
wineserver -w
rm -rf "$WINEPREFIX/user.reg" "$WINEPREFIX/drive_c/users/$user"
mv "$work/first-user/user.reg" "$work/first-user/$user" "$WINEPREFIX/"
mv "$WINEPREFIX/$user" "$WINEPREFIX/drive_c/users/"

# The first user's own install is as it was, and goes with its uninstall.
files >"$work/files-now"
cmp -s "$work/files-user" "$work/files-now" ||
  fail "the machine's install and uninstall changed the user's: $(diff "$work/files-user" "$work/files-now" | head -5)"
reg_export "$apps\\trovik" "$work/user-entry-now.reg"
cmp -s "$work/user-entry.reg" "$work/user-entry-now.reg" || fail "the install for every user changed the user's own"
apps_uninstall "$apps" QuietUninstallString || fail "the user's quiet uninstall failed"
files >"$work/files-after"
cmp -s "$work/files-before" "$work/files-after" && environment_as_saved ||
  fail "both installs and uninstalls left: $(diff "$work/files-before" "$work/files-after" | head -5)"

echo "the installer puts trovik in place, a double-click opens a dump in Wireshark, the uninstall leaves no trace;" \
  "the README's lines deploy and uninstall, done when they return; choices stay, and the plugin follows Wireshark" \
  "until one is made; a folder it cannot write changes nothing; a long PATH makes a partial success;" \
  "/ALLUSERS installs for every user, apart from another user's own install"

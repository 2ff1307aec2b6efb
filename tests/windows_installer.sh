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
# themselves in their version details. A PATH too long for the installer to
# extend safely stays as it is. Two source trees give the same installer.
#
#   windows_installer.sh BUILD_DIR SOURCE_DIR OPEN_STANDIN PAGE
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
standin=$3
page=$4
work=$(mktemp -d)
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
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

wineboot -i >/dev/null 2>&1
wineserver -w

plugins=$(unix_path '%APPDATA%')/Wireshark/plugins
programs=$(unix_path '%LOCALAPPDATA%')/Programs/trovik
start_menu="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
apps='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The uninstaller runs from a copy of itself in a folder of the user's Temp,
# which NSIS leaves behind it for Windows to clear away: not counted.
files() { (cd "$WINEPREFIX/drive_c" && find . | grep -vE '^\./users/[^/]*/Temp/~nsu[0-9]*\.tmp(/Un\.exe)?$' | sort); }

# No Wireshark anywhere: a silent install leaves the plugin out, and
# /WIRESHARK puts it in, making Wireshark's folders; each uninstall leaves
# the files as they were, those folders included.
files >"$work/files-bare"
for switch in '' /WIRESHARK; do
  run "$(winepath -w "$installer") /S $switch"
  [ -f "$programs/trovik.exe" ] || fail "'/S $switch' installed no trovik.exe"
  if [ -z "$switch" ]; then
    [ ! -e "$(dirname "$plugins")" ] || fail "with no Wireshark, the install made $(dirname "$plugins")"
    ! has_key 'HKCU\Software\Classes\.avm' || fail "with no Wireshark, the install registered .avm"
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
wrestool -x -t 14 "$build/trovik.exe" >"$work/trovik.ico"
for program in "$installer" "$programs/uninstall.exe"; do
  wrestool -x -t 14 "$program" >"$work/program.ico"
  cmp -s "$work/trovik.ico" "$work/program.ico" || fail "$(basename "$program") does not show trovik's icon"
done
entry=$(win reg query "$apps\\trovik")
for value in 'DisplayName    REG_SZ    trovik' "DisplayVersion    REG_SZ    $version" \
             'Publisher    REG_SZ    the trovik developers' 'EstimatedSize    REG_DWORD' \
             'QuietUninstallString    REG_SZ    "C:\users\'; do
  grep -qF "$value" <<<"$entry" || fail "the Apps entry lacks $value: $entry"
done
# The version details, as Properties and Task Manager show them: the
# installer, the uninstaller it put in place, trovik.exe and trovik-share.exe
# each say what they are, and all four are in English alone, with one
# copyright line.
for program in "$installer" "$programs/uninstall.exe" "$build/trovik.exe" "$build/trovik-share.exe"; do
  wrestool -x --raw -t 16 "$program" | strings -el >"$work/details" ||
    fail "$(basename "$program") has no version details"
  sed -n '/^FileDescription$/{n;p}' "$work/details" >>"$work/descriptions"
  printf '%s\n' "$(sed -n '/^LegalCopyright$/{n;p}' "$work/details")" >>"$work/copyrights"
  # Each language's strings sit in a table named by its language and code page.
  sed -nE 's/^([0-9A-Fa-f]{4})[0-9A-Fa-f]{4}$/\1/p' "$work/details" >>"$work/languages"
done
[ "$(grep -c . "$work/descriptions")" -eq 4 ] && [ "$(sort -u "$work/descriptions" | wc -l)" -eq 4 ] ||
  fail "the four programs do not each describe themselves: $(cat "$work/descriptions")"
[ "$(sort -u "$work/copyrights" | wc -l)" -eq 1 ] && [ -n "$(sort -u "$work/copyrights")" ] ||
  fail "not one copyright line: $(cat "$work/copyrights")"
[ "$(wc -l <"$work/languages")" -eq 4 ] && [ "$(sort -u "$work/languages")" = 0409 ] ||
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

# The silent uninstall, as the Apps entry gives it.
# (Read from an export, which is UTF-16, for the ä.)
reg_export "$apps\\trovik" "$work/entry.reg"
quiet=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | sed -n 's/^"QuietUninstallString"="\(.*\)"\r*$/\1/p' |
  sed 's/\\\(.\)/\1/g')
program=$(sed 's/^"\([^"]*\)".*/\1/' <<<"$quiet")
[ "$quiet" = "\"$program\" /S" ] || fail "the quiet uninstall is $quiet"
wine "$program" /S </dev/null >/dev/null 2>&1
wineserver -w
[ ! -e "$other" ] || fail "the uninstall left $(ls "$other")"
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

# A PATH longer than the installer can read whole is never written back.
long="C:\\tools;$(printf 'C:\\some\\folder%04d;' $(seq 1 60))C:\\end"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$long" /f >/dev/null 2>&1
save_environment
run "$(winepath -w "$installer") /S"
[ -f "$programs/trovik.exe" ] || fail "with a long PATH, trovik was not installed"
environment_as_saved || fail "a long PATH was rewritten"
run "$(winepath -w "$programs/uninstall.exe") /S"
environment_as_saved || fail "a long PATH was rewritten by the uninstall"

# Choices stay, with Wireshark installed: a plugin left out (/NOWIRESHARK)
# stays out when trovik is installed again, until /WIRESHARK; the user's own
# .avm key, a program and an Open With list, is the same byte for byte
# after /NOWIRESHARK, and after an install with the plugin and the uninstall.
avm_program() { win reg query 'HKCU\Software\Classes\.avm' /ve | sed -n 's/^ *(Default) *REG_SZ *//p'; }
wine reg add 'HKCU\Software\Classes\.avm' /ve /d other.program /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Classes\.avm\OpenWithProgids' /v other.program /d "" /f >/dev/null 2>&1
reg_export 'HKCU\Software\Classes\.avm' "$work/own-avm.reg"
[ -s "$work/own-avm.reg" ] || fail "could not export the user's own .avm key"
run "$(winepath -w "$installer") /S /NOWIRESHARK"
[ -f "$programs/trovik.exe" ] && [ ! -e "$plugins/trovik.lua" ] || fail "/NOWIRESHARK put the plugin in"
reg_export 'HKCU\Software\Classes\.avm' "$work/avm-now.reg"
cmp -s "$work/own-avm.reg" "$work/avm-now.reg" ||
  fail "/NOWIRESHARK changed the user's .avm key: $(diff "$work/own-avm.reg" "$work/avm-now.reg" | tr -d '\r\0')"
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

# A folder in quotes, as PowerShell users write it, which NSIS itself would
# pass over for the default folder: the installer refuses with status 2, and
# installs nothing anywhere.
status=0
wine cmd /c "$(winepath -w "$installer") /S \"/D=C:\\Other Place\\quoted\"" </dev/null >/dev/null 2>&1 || status=$?
wineserver -w
[ "$status" -eq 2 ] || fail "with the folder in quotes, the installer exited with $status"
[ ! -e "$programs" ] && [ ! -e "$WINEPREFIX/drive_c/Other Place/quoted" ] ||
  fail "with the folder in quotes, the installer installed: $(ls "$programs" "$WINEPREFIX/drive_c/Other Place" 2>&1)"

echo "the installer puts trovik in place, a double-click opens a dump in Wireshark, the uninstall leaves no trace;" \
  "the README's lines deploy and uninstall, done when they return; choices stay;" \
  "a folder it cannot write, or one in quotes, fails the install and changes nothing"

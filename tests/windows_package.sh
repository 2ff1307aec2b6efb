#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# trovik.exe, trovik-share.exe and trovik-open.exe import only DLLs that
# every Windows has, and `cpack -G ZIP` makes the download: the three
# programs, the README, their manuals as HTML, the copyright and the
# Wireshark reader, with a
# trovik.exe that converts the example under Wine and a trovik-share.exe
# that writes its copy to send; with the built page given, the page too,
# unchanged.
#
#   windows_package.sh OBJDUMP BUILD_DIR SOURCE_DIR [PAGE]
set -euo pipefail
objdump=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
page=${4:-}
work=$(mktemp -d)
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Parts of Windows itself, never shipped beside a program. libstdc++-6.dll,
# libgcc_s_seh-1.dll and libwinpthread-1.dll are not among them: a user who
# lacks them gets an error box instead of a conversion.
system_dlls='^(kernel32|msvcrt|shell32|user32|advapi32|ole32|shlwapi|ntdll|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
# Each program's description, as Properties shows it.
declare -A descriptions=([trovik]='converts AVM capture dumps' [trovik-share]='the copy of a capture that is safe to send'
  [trovik-open]='convert into a capture file')
for program in trovik trovik-share trovik-open; do
  exe=$build/$program.exe
  imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}')
  [ -n "$imports" ] || fail "no imports found in $program.exe; is it a Windows program?"
  while read -r dll; do
    grep -qiE "$system_dlls" <<<"$dll" || fail "$program.exe imports $dll, which Windows does not bring"
  done <<<"$imports"

  # Hardened as CMakeLists.txt asks: marked for ASLR with 64-bit addresses
  # and for DEP, trovik's own functions checking the stack protector's
  # canary, and copies into buffers of known size going through the checked
  # functions.
  characteristics=$("$objdump" -p "$exe" | sed -n '/^DllCharacteristics/,/^SizeOf/p')
  for mark in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$mark" <<<"$characteristics" || fail "$program.exe is not marked $mark"
  done
  code=$("$objdump" -d "$exe")
  # awk stops at the first such call itself: a grep -q behind it would end
  # the pipe early, and pipefail take awk's broken pipe for no match.
  awk '/^[0-9a-f]+ <.*>:$/ {f = $2}
       /\tcall .*<__stack_chk_fail>$/ && f ~ /^<_ZN6trovik/ {found = 1; exit}
       END {exit !found}' <<<"$code" ||
    fail "no function of trovik's in $program.exe calls the stack protector's __stack_chk_fail"
  grep -qE $'\tcall .*<__[a-z]+_chk>$' <<<"$code" || fail "$program.exe calls no fortified function"

  # trovik's icon and the details Properties shows, with the one version.
  wrestool -l "$exe" | grep -q 'type=group_icon' || fail "$program.exe has no icon"
  details=$(wrestool -x --raw -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]' '\n')
  for value in ProductName trovik FileVersion "$version" OriginalFilename "$program.exe" LegalCopyright \
               'the trovik developers' FileDescription "${descriptions[$program]}"; do
    grep -qF "$value" <<<"$details" || fail "$program.exe's version details lack $value"
  done
done

(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null)
zip=$work/package/trovik-$version-win64.zip
[ -f "$zip" ] || fail "cpack made no trovik-$version-win64.zip: $(ls "$work/package")"
listing=$(unzip -Z1 "$zip")
# No entry carries the builder's user or group (Info-ZIP's and PKWARE's
# extra fields for them), nor any other extra field: whoever builds, the
# same bytes.
extras=$(zipinfo -v "$zip" | grep -E '^ *length of extra field: *[1-9]' || true)
[ -z "$extras" ] || fail "the zip's entries carry extra fields, such as the builder's ids: $(zipinfo -v "$zip" |
  grep -E 'subfield with ID' | sort -u)"
files=(trovik.exe trovik-share.exe trovik-open.exe README.txt trovik.html trovik-share.html LICENSE.txt THIRD-PARTY.txt
       example.avm trovik.lua)
[ -n "$page" ] && files+=(convert.html)
for file in "${files[@]}"; do
  grep -qx "trovik-$version-win64/$file" <<<"$listing" || fail "the zip lacks $file: $listing"
done

unzip -q "$zip" -d "$work/unzipped"
folder=$work/unzipped/trovik-$version-win64
grep -q 'trovik - convert an AVM DSL capture dump' "$folder/trovik.html" ||
  fail "trovik's HTML manual lacks its name line"
grep -q 'trovik-share - write the copy of a DSL capture' "$folder/trovik-share.html" &&
  grep -q '<title>trovik-share manual</title>' "$folder/trovik-share.html" ||
  fail "trovik-share's HTML manual lacks its name line or its title"

# The readme, as Notepad since Windows 7 shows it: UTF-8 behind a byte order
# mark, CRLF line ends, no Markdown left, nothing for Linux only.
readme=$folder/README.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no byte order mark"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
[ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || fail "README.txt has lines without CRLF"
markers=$(grep -nE '^#|```|\]\(|<!--|\*\*|^\|' "$readme" || true)
[ -z "$markers" ] || fail "README.txt holds Markdown: $markers"
linux=$(grep -niE '\bapt\b|sudo|dpkg|debian|~/|man trovik|sha256sum -c|\.deb\b|as root|xdg' "$readme" || true)
[ -z "$linux" ] || fail "README.txt holds Linux instructions: $linux"
# Every file it names is in the folder, but the downloads themselves, the
# uninstaller (the installer's, which windows_installer.sh finds installed
# beside the zip's files), and the files its examples make or name.
while read -r name; do
  case $name in
    "trovik-$version-win64-setup.exe" | "trovik-$version-win64.zip" | uninstall.exe | cmd.exe) ;;
    example.pcap | capture.avm | capture.pcap) ;;
    # What "Open with trovik" writes beside a dump.
    dump.pcap | dump-to-send.pcap) ;;
    *) [ -f "$folder/$name" ] || fail "README.txt names $name, which the zip lacks" ;;
  esac
done < <(grep -oE '[A-Za-z0-9_.-]+\.(exe|html|txt|lua|avm|pcap|zip)\b' "$readme" | sort -u)
# Its example, as it stands, in a new cmd in the unpacked folder.
example=$(tr -d '\r' <"$readme" | sed -n 's/^    \(trovik example\.avm .*\)$/\1/p' | head -1)
[ -n "$example" ] || fail "README.txt shows no command that converts the example"
(cd "$folder" && env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine cmd /c "$example" \
   </dev/null >/dev/null 2>&1) || fail "README.txt's '$example' failed in cmd"
cmp -s "$folder/trovik.lua" "$source/wireshark/trovik.lua" || fail "the zipped reader is not the source's"
cmp -s "$folder/example.avm" "$source/examples/example.avm" || fail "the zipped example is not the source's"
# The licence and the notices of what trovik.exe links in, as Notepad shows
# them; the installer's NSIS is not in the zip, nor its notice.
[ "$(tr -d '\r' <"$folder/LICENSE.txt")" = "$(cat "$source/LICENSE")" ] || fail "LICENSE.txt is not the licence"
grep -q $'mingw-w64 project\r$' "$folder/THIRD-PARTY.txt" || fail "THIRD-PARTY.txt lacks mingw-w64's notice in CRLF"
grep -q 'NSIS' "$folder/THIRD-PARTY.txt" && fail "the zip's THIRD-PARTY.txt names NSIS, which the zip does not hold"
# The installer's notices add NSIS's, with what the Common Public License
# asks of whoever hands out its LZMA code compiled: the licence and NSIS's
# exception in full, the disclaimer made for its contributors, the different
# terms as trovik's alone, and where its source is, for the NSIS the
# installer is made with. Words compared, whatever the line breaks.
words() { tr -s ' \r\n' '   ' <"$1"; }
notices=$(words "$build/installer/THIRD-PARTY.txt")
[[ $notices == *"$(words "$source/LICENSES/CPL-1.0.txt")"* ]] || fail "the installer's THIRD-PARTY.txt lacks CPL-1.0"
[[ $notices == *"$(words "$source/LICENSES/LZMA-exception.txt")"* ]] ||
  fail "the installer's THIRD-PARTY.txt lacks NSIS's exception for its LZMA code"
for text in 'On behalf of all its contributors, the trovik developers disclaim all warranties' \
            'and exclude all liability for damages' \
            'differ from the Common Public License 1.0 are offered by the trovik developers alone' \
            'source code of this LZMA code is available from the trovik developers' \
            '"apt-get source nsis"' 'https://nsis.sourceforge.io/'; do
  [[ $notices == *"$text"* ]] || fail "the installer's THIRD-PARTY.txt lacks: $text"
done
makensis=$(sed -n 's/^MAKENSIS_PROGRAM:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -x "$makensis" ]; then
  nsis=$("$makensis" -VERSION)
  nsis=${nsis#v}
  [[ $notices == *"NSIS ${nsis%%-*},"* && $notices == *"nsis, version $nsis;"* ]] ||
    fail "the installer's THIRD-PARTY.txt does not name NSIS $nsis, which makes the installer"
fi
# The page holds libc++, libc++abi and compiler-rt: their licence and its
# LLVM exceptions in full, in the zip's notices and the installer's.
if [ -n "$page" ]; then
  cmp -s "$folder/convert.html" "$page" || fail "the zipped page is not the built one"
  for carrier in "$folder/THIRD-PARTY.txt" "$build/installer/THIRD-PARTY.txt"; do
    notices=$(words "$carrier")
    grep -q 'Emscripten' <<<"$notices" || fail "$carrier lacks the page's notices"
    for licence in Apache-2.0 LLVM-exception; do
      [[ $notices == *"$(words "$source/LICENSES/$licence.txt")"* ]] || fail "$carrier lacks $licence, the page's"
    done
  done
fi
cp "$source/examples/example.avm" "$work/example.avm"
(cd "$work" && env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
   wine "$folder/trovik.exe" example.avm example.pcap >out) || fail "the zipped trovik.exe failed"
grep -q $'^8 DSL packets found and translated. 1 lost due to garbage in input file\r$' "$work/out" ||
  fail "the zipped trovik.exe printed: $(cat "$work/out")"
[ "$(head -c 4 "$work/example.pcap" | od -An -tx1 | tr -d ' ')" = d4c3b2a1 ] ||
  fail "the zipped trovik.exe wrote no capture file"
# trovik.exe's bytes are the native tool's (compare_builds.sh); the readme's
# command gives them too.
cmp -s "$folder/example.pcap" "$work/example.pcap" || fail "README.txt's '$example' gave other bytes"
# The zipped trovik-share.exe writes trovik.exe's capture and, beside it, the
# copy to send, whose pings keep their headers alone, and tells what the
# capture holds.
(cd "$work" && env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
   wine "$folder/trovik-share.exe" --capture shared.pcap example.avm to-send.pcap >report 2>share.err) ||
  fail "the zipped trovik-share.exe failed: $(cat "$work/share.err")"
cmp -s "$work/shared.pcap" "$work/example.pcap" || fail "the zipped trovik-share.exe's capture is not trovik.exe's"
grep -q $'^  your own traffic: 2 packets, 120 bytes\r$' "$work/report" ||
  fail "the zipped trovik-share.exe reported: $(cat "$work/report")"
grep -q $'^Done\r$' "$work/share.err" || fail "the zipped trovik-share.exe's own lines: $(cat "$work/share.err")"
[ "$(stat -c %s "$work/to-send.pcap")" -lt "$(stat -c %s "$work/example.pcap")" ] ||
  fail "the zipped trovik-share.exe's copy to send is not shorter than the capture"
echo "trovik.exe and trovik-share.exe import only system DLLs; the zip is in order"

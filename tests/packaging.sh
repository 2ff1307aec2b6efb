#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The manual pages lint clean, `cmake --install` puts the binaries, the
# manuals, the Wireshark reader and the desktop's files in place, and the
# Debian package holds them, with sound control fields; unpacked, its
# trovik converts the example and its trovik-share writes the copy to send. It changes nothing outside its scratch
# folder: the package installed and used is tests/package_roots.sh's, in
# roots of its own.
#
# With the built page given, the package carries it too, unchanged.
#
#   packaging.sh BUILD_DIR SOURCE_DIR [PAGE]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
page=${3:-}
work=$(mktemp -d)
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

programs=(trovik trovik-share)
for program in "${programs[@]}"; do
  warnings=$(groff -ww -z -man "$source/doc/$program.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $program's manual page: $warnings"
  if command -v mandoc >/dev/null; then
    warnings=$(mandoc -T lint -W warning "$source/doc/$program.1" 2>&1) || true
    [ -z "$warnings" ] || fail "mandoc warns about $program's manual page: $warnings"
  fi
done

# A source install with the default prefix, into a scratch DESTDIR: the
# reader goes where this machine's Wireshark loads Lua plugins, which only
# Wireshark can say.
DESTDIR=$work/dest cmake --install "$build" >/dev/null
prefix=$work/dest$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "cmake --install put no bin/$program"
  [ -f "$prefix/share/man/man1/$program.1.gz" ] || fail "cmake --install put no manual page of $program"
  MANWIDTH=80 man -l "$prefix/share/man/man1/$program.1.gz" 2>&1 | grep -q "^ *$program  *- " ||
    fail "the installed manual page of $program does not render"
done
global_lua=$(tshark -G folders | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')
[ -n "$global_lua" ] || fail "tshark -G folders names no global Lua plugins folder"
[ -f "$work/dest$global_lua/trovik.lua" ] ||
  fail "cmake --install did not put the reader in $global_lua: $(cd "$work/dest" && find . -name trovik.lua)"
for file in share/mime/packages/trovik.xml share/applications/trovik-wireshark.desktop \
            share/icons/hicolor/scalable/mimetypes/application-x-avm-capture-dump.svg \
            share/doc/trovik/examples/example.avm; do
  [ -f "$prefix/$file" ] || fail "cmake --install put no $file"
done
if [ -n "$page" ]; then
  grep -qx "Exec=${prefix#"$work/dest"}/libexec/trovik/trovik-page %F" \
    "$prefix/share/applications/trovik.desktop" || fail "the menu entry does not run the installed launcher"
  grep -qx "page='${prefix#"$work/dest"}/share/trovik/convert.html'" \
    "$prefix/libexec/trovik/trovik-page" || fail "the launcher does not name the installed page"
  grep -qx "share='${prefix#"$work/dest"}/bin/trovik-share'" \
    "$prefix/libexec/trovik/trovik-page" || fail "the launcher does not name the installed trovik-share"
fi

plugins=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wireshark/plugins
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/trovik_*.deb)
info=$(dpkg-deb --info "$deb")
for field in 'Package: trovik' "Version: $version" 'Section: net' 'Depends: libc6' \
             'Description: convert AVM DSL capture dumps'; do
  grep -q "^ $field" <<<"$info" || fail "control field missing: $field"
done
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
grep -q '^ Suggests: tshark | wireshark, xdg-utils$' <<<"$info" ||
  fail "no Suggests of tshark or wireshark and xdg-utils"
# The launcher's dialogs speak each language of po/ through gettext.
for language in $(grep -v -e '^#' -e '^$' "$source/po/LINGUAS"); do
  grep -qx "./usr/share/locale/$language/LC_MESSAGES/trovik.mo" <<<"$contents" ||
    fail "the package has no catalogue of the launcher's texts in $language"
done
# gettext-base alone, for the launcher's dialogs in the desktop's language.
[ "$(grep '^ Recommends:' <<<"$info")" = ' Recommends: gettext-base' ] ||
  fail "the package does not recommend gettext-base alone: $(grep '^ Recommends:' <<<"$info")"
grep -q '^ Enhances: tshark, wireshark$' <<<"$info" || fail "no Enhances of tshark and wireshark"
grep '^ Depends:' <<<"$info" | grep -qE 'wireshark|tshark' && fail "the package depends on Wireshark"
for path in ./usr/bin/trovik ./usr/share/man/man1/trovik.1.gz ./usr/bin/trovik-share \
            ./usr/share/man/man1/trovik-share.1.gz ./usr/share/doc/trovik/copyright \
            ./usr/share/doc/trovik/README.md ./usr/share/doc/trovik/examples/example.avm \
            "./$plugins/trovik.lua" ./usr/share/mime/packages/trovik.xml \
            ./usr/share/applications/trovik-wireshark.desktop; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
if [ -n "$page" ]; then
  for path in ./usr/share/trovik/convert.html ./usr/share/applications/trovik.desktop \
              ./usr/share/doc/trovik/THIRD-PARTY \
              ./usr/share/icons/hicolor/scalable/apps/trovik.svg; do
    grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
  done
fi
if command -v lintian >/dev/null; then
  report=$(lintian --allow-root "$deb" 2>&1 | grep -E '^[EW]:' || true)
  [ -z "$report" ] || fail "lintian: $report"
fi

# What the package installs works: the binary converts the example.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/trovik" "$source/examples/example.avm" "$work/example.pcap" >"$work/out" ||
  fail "the packaged trovik failed on the example"
grep -qx Done "$work/out" || fail "the packaged trovik did not finish"
# Its trovik-share writes the capture, trovik's bytes, and the copy to send,
# whose traffic keeps its headers alone.
"$work/root/usr/bin/trovik-share" --capture "$work/shared.pcap" "$source/examples/example.avm" \
  "$work/to-send.pcap" >"$work/report" 2>/dev/null || fail "the packaged trovik-share failed on the example"
cmp -s "$work/shared.pcap" "$work/example.pcap" || fail "the packaged trovik-share's capture is not trovik's"
grep -q '^What it holds of yours:$' "$work/report" || fail "the packaged trovik-share printed: $(cat "$work/report")"
[ "$(stat -c %s "$work/to-send.pcap")" -lt "$(stat -c %s "$work/example.pcap")" ] ||
  fail "the packaged trovik-share's copy to send is not shorter than the capture"
if [ -n "$page" ]; then
  cmp -s "$work/root/usr/share/trovik/convert.html" "$page" || fail "the packaged page is not the built one"
  # The page holds libc++, libc++abi and compiler-rt: the copyright names
  # their licence with its LLVM exceptions in full, and THIRD-PARTY, beside
  # the page, gives the licence and the exceptions in full. Words compared,
  # whatever the line breaks and the copyright file's indent.
  words() { sed 's/^ \.$//; s/^ //' "$1" | tr -s ' \n' '  '; }
  copyright=$(words "$work/root/usr/share/doc/trovik/copyright")
  [[ $copyright == *"License: Expat and Apache-2.0 with LLVM exception"* ]] ||
    fail "the copyright does not name the page's LLVM licence"
  [[ $copyright == *"$(words "$source/LICENSES/LLVM-exception.txt")"* ]] ||
    fail "the copyright lacks the LLVM exceptions' text"
  notices=$(words "$work/root/usr/share/doc/trovik/THIRD-PARTY")
  for licence in Apache-2.0 LLVM-exception; do
    [[ $notices == *"$(words "$source/LICENSES/$licence.txt")"* ]] || fail "THIRD-PARTY lacks $licence, the page's"
  done
  grep -qx 'Exec=/usr/libexec/trovik/trovik-page %F' "$work/root/usr/share/applications/trovik.desktop" ||
    fail "the packaged menu entry does not run /usr/libexec/trovik/trovik-page"
fi
cmp -s "$work/root/$plugins/trovik.lua" "$source/wireshark/trovik.lua" ||
  fail "the packaged Wireshark reader is not the source's"
for entry in "$work"/root/usr/share/applications/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) || true
  [ -z "$report" ] || fail "desktop-file-validate: $report"
done

echo "manual pages, install and package are in order"

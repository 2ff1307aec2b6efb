#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The documentation holds together: every relative link and image in the
# README and doc/*.md names a file that exists (and, into a Markdown file, a
# heading it has); the README carries the commands marked for a newcomer and
# for CI; and its example sessions are what trovik, trovik-share (built
# beside trovik) and tshark print. Each manual page has its program's
# options. With a
# build folder given, also the README as the Debian package ships it: every
# link it makes holds there, beside it in /usr/share/doc/trovik.
#
#   docs.sh TROVIK SOURCE_DIR [BUILD_DIR]
set -euo pipefail
trovik=$1
source=$(cd "$2" && pwd)
build=${3:+$(cd "$3" && pwd)}
bash "$source/tests/no_installed_reader.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A heading's anchor as GitHub makes it: lower case, punctuation dropped,
# spaces as hyphens.
anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# $1: a Markdown file. Every relative link in it names a file beside it
# that exists and, into a Markdown file, a heading that it has.
check_links() {
  local page=$1 target file anchor path
  while read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    file=${target%%#*}
    anchor=
    [[ $target == *'#'* ]] && anchor=${target#*#}
    path=$(dirname "$page")/$file
    [ -n "$file" ] || path=$page
    [ -e "$path" ] || { fail "$page links to $target, which does not exist"; continue; }
    if [ -n "$anchor" ] && ! anchors "$path" | grep -qx -- "$anchor"; then
      fail "$page links to $target: $file has no such heading"
    fi
  done < <(grep -o '](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/')
}

cd "$source"
for page in README.md doc/*.md; do
  check_links "$page"
done

if [ -n "$build" ]; then
  (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
  dpkg-deb -x "$work"/package/trovik_*.deb "$work/deb"
  shipped=$work/deb/usr/share/doc/trovik/README.md
  [ -f "$shipped" ] || fail "the package ships no README.md"
  cmp -s "$shipped" README.md || fail "the package's README is not the source's"
  check_links "$shipped"
fi

# The version lives in the changelog; where the docs name a file or a
# manual of a version, it is that one.
version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
others=$(grep -noE 'trovik[-_ ][0-9]+\.[0-9]+\.[0-9]+' README.md doc/*.md doc/trovik.1 | grep -v "$version\$" || true)
[ -z "$others" ] || fail "the docs name another version than the changelog's $version: $others"

# The README is a five-minute read; detail belongs in doc/.
words=$(wc -w <README.md)
[ "$words" -le 2000 ] || fail "the README has $words words, more than the 2,000 read in five minutes"

for mark in run test web wireshark windows release; do
  bash "$source/tests/readme_command.sh" "$mark" >/dev/null || fail "the README has no command marked <!-- $mark -->"
done

# The sessions: each "$ command" in a block is run in a folder of its own,
# with the example, the built trovik and trovik-share and tshark with the
# Wireshark reader, and prints the lines that follow it in the README.
mkdir -p "$work/run/examples" "$work/bin" "$work/home"
cp examples/example.avm "$work/run/examples/"
built=$(cd "$(dirname "$trovik")" && pwd)
ln -s "$built/$(basename "$trovik")" "$work/bin/trovik"
[ -x "$built/trovik-share" ] || fail "no trovik-share was built beside $trovik"
ln -s "$built/trovik-share" "$work/bin/trovik-share"
printf '#!/bin/sh\nexec %s -X lua_script:%s "$@"\n' "$(command -v tshark)" "$source/wireshark/trovik.lua" \
  >"$work/bin/tshark"
chmod +x "$work/bin/tshark"
awk '/^```$/ {inblock = !inblock; current = 0; next}
  inblock && /^\$ / {n++; current = 1} current {print > (dir "/session-" n)}' \
  dir="$work" README.md
sessions=0
for session in "$work"/session-*; do
  command=$(head -1 "$session" | cut -c3-)
  tail -n +2 "$session" >"$work/expected"
  (cd "$work/run" && HOME=$work/home PATH=$work/bin:$PATH bash -c "$command" >"$work/printed" 2>/dev/null) ||
    fail "the README's '$command' failed"
  cmp -s "$work/expected" "$work/printed" ||
    fail "the README's '$command' prints otherwise: $(diff "$work/expected" "$work/printed" | head -4)"
  sessions=$((sessions + 1))
done
[ "$sessions" -ge 4 ] || fail "only $sessions session commands were found in the README"

# trovik-share's manual page as man shows it: every option of its usage
# line, every field of its JSON report (always all of them) and no field
# it lacks; and its example sessions, run on the example as capture.avm,
# print what it shows, both outputs in turn.
manual=$work/trovik-share.txt
MANWIDTH=1000 man -l doc/trovik-share.1 2>/dev/null | sed 's/^ \{7\}//' >"$manual"
usage=$("$work/bin/trovik-share" 2>&1 | head -1 || true)
options=$(grep -oE -- '--[a-z-]+' <<<"$usage" | sort -u)
[ -n "$options" ] || fail "trovik-share's usage line names no option: $usage"
for option in $options; do
  grep -qE -- "^$option( |$)" "$manual" || fail "trovik-share's manual page does not describe $option"
done
"$work/bin/trovik-share" --json examples/example.avm "$work/to-send.pcap" 2>/dev/null >"$work/report.json" ||
  fail "trovik-share --json failed on the example"
printed=$(grep -oE '"[a-z_]+":' "$work/report.json" | tr -d '":' | sort -u)
# The section's tags: a line that opens a field's paragraph, at the margin
# where the text is indented, begins with its name, or several apart by
# commas; a short one shares the line with the text.
documented=$(sed -n '/^THE REPORT AS JSON$/,/^[A-Z][A-Z ]*$/p' "$manual" |
  sed -nE 's/^([a-z_]+(, [a-z_]+)*)( .*)?$/\1/p' | tr ',' '\n' | tr -d ' ' | sort -u)
[ "$printed" = "$documented" ] ||
  fail "trovik-share's JSON fields and its manual page differ: $(diff <(echo "$printed") <(echo "$documented") | grep '^[<>]' | tr '\n' ' ')"
mkdir "$work/manual-run"
cp examples/example.avm "$work/manual-run/capture.avm"
# The sessions in the page's source: a "$ command" in an .EX block, and the
# lines after it up to the next command or the block's end.
sed -n '/^\.EX$/,/^\.EE$/p' doc/trovik-share.1 | sed 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\e/\\/g' |
  awk '/^\.E[XE]$/ {current = 0; next} /^\$ / {n++; current = 1} current {print > (dir "/manual-session-" n)}' \
  dir="$work"
manual_sessions=0
for session in "$work"/manual-session-*; do
  command=$(head -1 "$session" | cut -c3-)
  tail -n +2 "$session" >"$work/expected"
  (cd "$work/manual-run" && PATH=$work/bin:$PATH bash -c "$command" >"$work/printed" 2>&1) ||
    fail "trovik-share's manual page: '$command' failed"
  cmp -s "$work/expected" "$work/printed" ||
    fail "trovik-share's manual page: '$command' prints otherwise: $(diff "$work/expected" "$work/printed" | head -4)"
  manual_sessions=$((manual_sessions + 1))
done
[ "$manual_sessions" -ge 2 ] || fail "only $manual_sessions session commands were found in trovik-share's manual page"

[ "$failed" -eq 0 ] || exit 1
echo "links, marked commands, $sessions session commands, and trovik-share's manual page with its" \
  "options, JSON fields and $manual_sessions session commands in order"

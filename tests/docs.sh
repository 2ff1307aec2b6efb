#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The documentation holds together: every relative link and image in the
# README and doc/*.md names a file that exists (and, into a Markdown file, a
# heading it has); the README carries the commands marked for a newcomer and
# for CI; and its example sessions are what trovik and tshark print. With a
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
# with the example, the built trovik and tshark with the Wireshark reader,
# and prints the lines that follow it in the README.
mkdir -p "$work/run/examples" "$work/bin" "$work/home"
cp examples/example.avm "$work/run/examples/"
ln -s "$(cd "$(dirname "$trovik")" && pwd)/$(basename "$trovik")" "$work/bin/trovik"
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

[ "$failed" -eq 0 ] || exit 1
echo "links, marked commands and $sessions session commands in order"

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The release command refuses, before it builds or removes anything, every
# output folder that holds what no release made, and the source tree
# itself; the user's files stay as they were.
#
#   release_folder.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A folder's state: every path below it with its content's checksum.
state() { (cd "$1" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum); }

# Each case: a name, and what to lay into $work/NAME before the release is
# asked to build there.
setup() {
  local dir=$work/$1
  case $1 in
    user-file) mkdir "$dir" && echo "keep me" >"$dir/keep-me.txt" ;;
    release-and-user-file)
      mkdir "$dir" && echo deb >"$dir/trovik.deb" && (cd "$dir" && sha256sum trovik.deb >SHA256SUMS) &&
        echo "keep me" >"$dir/keep-me.txt" ;;
    release-and-folder)
      mkdir -p "$dir/photos" && echo deb >"$dir/trovik.deb" && (cd "$dir" && sha256sum trovik.deb >SHA256SUMS) &&
        echo "keep me" >"$dir/photos/keep-me.jpg" ;;
    a-file) echo "keep me" >"$dir" ;;
  esac
}

for name in user-file release-and-user-file release-and-folder a-file; do
  setup "$name"
  before=$(state "$work")
  status=0
  bash "$source/packaging/release.sh" "$work/$name" >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "$name: exit status $status, expected 2: $(cat "$work/out")"
  grep -q "^release.sh: $work/$name " "$work/out" || fail "$name: no message naming the folder: $(cat "$work/out")"
  rm "$work/out"
  [ "$(state "$work")" = "$before" ] || fail "$name: the folder changed"
done

# The source tree, and a folder that holds it, by any path. Other checks
# write into its build folders meanwhile: what is at its top, and the
# sources' own files, tell a removal.
listing() { find "$source" -maxdepth 1 | LC_ALL=C sort && find "$source/src" -name "*.hpp" | LC_ALL=C sort | xargs cat | sha256sum; }
before=$(listing)
for dir in "$source" "$source/" "$source/packaging/.." "$(dirname "$source")"; do
  status=0
  out=$(bash "$source/packaging/release.sh" "$dir" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "$dir: exit status $status, expected 2: $out"
  [[ $out == *"is the source tree or holds it"* ]] || fail "$dir: $out"
done
[ "$(listing)" = "$before" ] || fail "the source tree changed"
echo "release folders: the user's files kept, the source tree refused"

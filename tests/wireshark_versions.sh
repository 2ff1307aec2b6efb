#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The reader in the Wireshark of other Debian releases, each a root folder
# made by debootstrap with tshark in it (Wireshark 3.4 in bullseye, 4.4 in
# trixie, 4.6 in sid): the dumps named *.avm and otherwise that the main
# check reads, read by that tshark front to back and again (-2), must be
# trovik's output byte for byte; files that are no dump must open as they do
# without the reader. tshark runs as nobody, as Wireshark 4.4 and later load
# no Lua plugin as root. Not part of CI: making the roots takes minutes and
# the network. See doc/testing.md.
#
#   wireshark_versions.sh TROVIK MAKE_DUMP SOURCE_DIR ROOT...
set -euo pipefail
trovik=$(realpath "$1")
make_dump=$(realpath "$2")
source=$(cd "$3" && pwd)
shift 3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
cp "$source/examples/example.avm" "$fixtures/"
"$make_dump" bench 2 1 "$fixtures/mixed-1.avm" >/dev/null
for seed in 1 2 3 4; do "$make_dump" edges "$seed" "$fixtures/edges-$seed.avm"; done
bash "$source/tests/odd_dumps.sh" "$source/examples/example.avm" "$fixtures"
# Under other names, a dump only by a separator within the first MiB: the
# long first packet has one after it, the dump with no packet none.
for odd in example odd-long-first odd-no-packet; do
  cp "$fixtures/$odd.avm" "$fixtures/$odd.bin"
  cp "$fixtures/$odd.avm" "$fixtures/$odd"
done
dumps=("$fixtures"/*.avm "$fixtures"/example.bin "$fixtures"/example
  "$fixtures"/odd-long-first.bin "$fixtures"/odd-long-first)
head -c 100000 /dev/urandom >"$fixtures/random"
cp "$fixtures/random" "$fixtures/random.bin"
others=("$fixtures"/odd-no-packet.bin "$fixtures"/odd-no-packet "$fixtures"/random
  "$fixtures"/random.bin)
for dump in "${dumps[@]}"; do "$trovik" "$dump" "$dump.ref" >/dev/null || true; done

for root in "$@"; do
  version=$(chroot "$root" tshark --version 2>/dev/null | head -1)
  work=$root/tmp/trovik-versions
  rm -rf "$work"
  mkdir -p "$work/home"
  cp -r "$fixtures" "$work/files"
  cp "$source/wireshark/trovik.lua" "$work/"
  chown -R 65534:65534 "$work"
  inside() {
    chroot --userspec=65534:65534 "$root" env HOME=/tmp/trovik-versions/home \
      tshark "$@"
  }
  with_reader() { inside -X lua_script:/tmp/trovik-versions/trovik.lua "$@"; }
  checked=0
  for dump in "${dumps[@]}"; do
    name=$(basename "$dump")
    for pass in "" -2; do
      rm -f "$work/read.pcap"
      with_reader $pass -r "/tmp/trovik-versions/files/$name" -w /tmp/trovik-versions/read.pcap \
        -F pcap >/dev/null 2>"$work/stderr" || { fail "$version: $name $pass: $(cat "$work/stderr")"; continue; }
      cmp -s "$work/read.pcap" "$dump.ref" || fail "$version: $name $pass: not trovik's output"
      checked=$((checked + 1))
    done
  done
  for file in "${others[@]}"; do
    name=$(basename "$file")
    status=0; inside -r "/tmp/trovik-versions/files/$name" -V >"$work/without" 2>&1 || status=$?
    echo "status $status" >>"$work/without"
    status=0; with_reader -r "/tmp/trovik-versions/files/$name" -V >"$work/with" 2>&1 || status=$?
    echo "status $status" >>"$work/with"
    cmp -s "$work/without" "$work/with" || fail "$version: $name opens differently with the reader"
    checked=$((checked + 1))
  done
  rm -rf "$work"
  echo "$version: $checked reads checked"
done
[ "$failed" -eq 0 ] || exit 1
echo "the reader reads as trovik converts in every release given"

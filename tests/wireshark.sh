#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Opens dumps in tshark through the Lua reader and checks every frame against
# trovik's own output for the same dump: the capture tshark writes from the
# dump, read front to back and read again frame by frame (-2), is trovik's
# output byte for byte, and the comments stand on exactly the invalidated
# frames with trovik's lines. Then: the reader read through Wireshark's calls
# in any order (wireshark_reader_test.lua); files that are no dump open as
# they do without the reader; a read that fails is an error.
#
#   wireshark.sh TROVIK MAKE_DUMP FAIL_READS_LIBRARY SOURCE_DIR
set -euo pipefail
trovik=$1
make_dump=$2
fail_reads=$3
source=$(cd "$4" && pwd)
reader=$source/wireshark/trovik.lua
bash "$source/tests/no_installed_reader.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own, so that a reader in the personal plugins folder is not
# loaded beside the one under test.
mkdir "$work/home"
export HOME=$work/home
failed=0
fail() { echo "FAIL: $*"; failed=1; }

with_reader() { tshark -X "lua_script:$reader" "$@"; }

# Whether the reader takes the file for a dump: it is named *.avm, or a
# separator block lies on the block grid within its first MiB.
is_dump() {
  case $1 in *.avm) return 0 ;; esac
  local found
  found=$(tail -c +129 "$1" | head -c $((1 << 20)) | od -An -v -tx1 -w16 | tr -d ' ' |
    grep -cx 64736c00000000000000000000000000 || true)
  [ "$found" -gt 0 ]
}

# Reads the dump through the reader, with tshark's own options, into the
# pcap file $work/read.pcap; prints the frames' comments as
# "number<TAB>comment" lines.
read_dump() {
  with_reader "$@" -w "$work/read.pcap" -F pcap -P -T fields -e frame.number -e frame.comment |
    awk -F '\t' '$2 != ""'
}

dumps=("$source/examples/example.avm")
"$make_dump" bench 2 1 "$work/mixed-1.avm" >/dev/null
"$make_dump" bench 2 2 "$work/mixed-2.avm" >/dev/null
dumps+=("$work/mixed-1.avm" "$work/mixed-2.avm")
for seed in $(seq 1 16); do
  "$make_dump" edges "$seed" "$work/edges-$seed.avm"
  dumps+=("$work/edges-$seed.avm")
done
# Cut short in the middle of a block: the rest of the last packet is a tail.
head -c 1000001 "$work/mixed-1.avm" >"$work/cut-short.avm"
dumps+=("$work/cut-short.avm")
# The fuzzer's seeds, without the four bytes that steer its faults, under
# their own names and named as dumps.
seeds=()
for seed in "$source"/fuzz/corpus/*; do
  tail -c +5 "$seed" >"$work/corpus-$(basename "$seed")"
  seeds+=("$work/corpus-$(basename "$seed")")
  cp "$work/corpus-$(basename "$seed")" "$work/corpus-$(basename "$seed").avm"
  dumps+=("$work/corpus-$(basename "$seed")" "$work/corpus-$(basename "$seed").avm")
done
# Dumps whose first packet is longer than the buffer, or with no packet.
# Named *.avm they are dumps; named otherwise, only where a packet ends
# within the first MiB.
bash "$source/tests/odd_dumps.sh" "$source/examples/example.avm" "$work"
for odd in "$work"/odd-*.avm; do
  cp "$odd" "${odd%.avm}.bin"
  dumps+=("$odd" "${odd%.avm}.bin")
done

recognised=0
unrecognised=()
harness_args=()
for dump in "${dumps[@]}"; do
  name=$(basename "$dump")
  "$trovik" "$dump" "$work/ref.pcap" >"$work/messages" || true
  sed -n 's/^Garbage input. Have to invalidate output packet \([0-9]*\)$/\1\t&/p' "$work/messages" \
    >"$work/expected-comments"
  # Not a dump to the reader: it must open as it does without the reader.
  if ! is_dump "$dump"; then
    unrecognised+=("$dump")
    continue
  fi
  read_dump -r "$dump" >"$work/comments" 2>"$work/stderr" ||
    { fail "$name: tshark did not read it: $(cat "$work/stderr")"; continue; }
  recognised=$((recognised + 1))
  for pass in front-to-back again; do
    if [ $pass = again ]; then
      read_dump -2 -r "$dump" >"$work/comments" 2>/dev/null || fail "$name: tshark -2 failed"
    fi
    cmp -s "$work/read.pcap" "$work/ref.pcap" || fail "$name: read $pass, not trovik's output"
    cmp -s "$work/comments" "$work/expected-comments" ||
      fail "$name: read $pass, comments differ from trovik's garbage lines:" \
        "$(diff "$work/expected-comments" "$work/comments" | head -4)"
  done
  case $name in
    edges-[1-5].avm | mixed-1.avm | example.avm)
      cp "$work/ref.pcap" "$work/$name.pcap"
      harness_args+=("$dump" "$work/$name.pcap")
      ;;
  esac
  case $name in
    mixed-1.avm | example.avm)
      # Dissected in full, every frame is as trovik's capture shows it, time
      # stamps included; only the comments are the reader's own. (Not so for
      # frames with bytes after their PPPoE payload: from a pcap file
      # Wireshark guesses whether their last four are a frame check
      # sequence, and Wireshark 4.0 gives a Lua reader no way to ask for that
      # guess.)
      with_reader -r "$dump" -V 2>/dev/null | awk '
        /^Packet comments$/ { skip = 1; next }
        skip && /^ / { next }
        { skip = 0; print }' >"$work/dissected"
      tshark -r "$work/ref.pcap" -V >"$work/dissected-ref" 2>/dev/null
      cmp -s "$work/dissected" "$work/dissected-ref" ||
        fail "$name: dissected, not as trovik's capture: $(diff "$work/dissected-ref" "$work/dissected" | head -4)"
      ;;
  esac
done
echo "$recognised of ${#dumps[@]} dumps read as trovik converts them"
[ "$recognised" -ge 45 ] || fail "only $recognised dumps were recognised"

lua5.2 "$source/tests/wireshark_reader_test.lua" "$reader" "${harness_args[@]}" | tail -n 20 ||
  fail "the reader, driven through Wireshark's calls"

# Captures and files that are no dump open, or are refused, as without the
# reader: its recognition takes nothing from the other readers.
others=()
for dump in "$source/examples/example.avm" "${seeds[@]}"; do
  name=$(basename "$dump")
  "$trovik" "$dump" "$work/$name.out.pcap" >/dev/null || true
  editcap -F pcapng "$work/$name.out.pcap" "$work/$name.out.pcapng"
  others+=("$work/$name.out.pcap" "$work/$name.out.pcapng")
done
head -c 100000 /dev/urandom >"$work/random.bin"
cp "$work/random.bin" "$work/random"
others+=("$source/README.md" "$work/random.bin" "$work/random" "${unrecognised[@]}")
for file in "${others[@]}"; do
  status=0; tshark -r "$file" -V >"$work/without" 2>&1 || status=$?
  echo "status $status" >>"$work/without"
  status=0; with_reader -r "$file" -V >"$work/with" 2>&1 || status=$?
  echo "status $status" >>"$work/with"
  cmp -s "$work/without" "$work/with" || fail "$(basename "$file") opens differently with the reader"
done

# A read that fails mid-way is reported as an error by tshark, as trovik
# reports it, never as a shorter capture that looks complete.
"$make_dump" bench 12 3 "$work/big.avm" >/dev/null
export FAIL_READS_PATH=$work/big.avm FAIL_READS_AT=$((6 << 20))
status=0
LD_PRELOAD=$fail_reads "$trovik" "$work/big.avm" "$work/failed.pcap" >"$work/messages" || status=$?
[ "$status" -eq 1 ] && grep -q '^Error while reading' "$work/messages" ||
  fail "trovik did not see the injected read error (status $status)"
status=0
LD_PRELOAD=$fail_reads with_reader -r "$work/big.avm" -w "$work/failed.pcap" -F pcap 2>"$work/stderr" ||
  status=$?
[ "$status" -ne 0 ] || fail "tshark ended with status 0 on a dump whose read failed"
grep -q 'error occurred while reading' "$work/stderr" ||
  fail "tshark did not report the failed read: $(cat "$work/stderr")"
unset FAIL_READS_PATH FAIL_READS_AT

# The README's command installs the reader for the current user, and tshark
# then opens a dump with no flag.
install_command=$(bash "$source/tests/readme_command.sh" wireshark) ||
  fail "no command marked <!-- wireshark --> in the README"
(cd "$source" && bash -euo pipefail -c "$install_command") || fail "the README's install command failed"
"$trovik" "$source/examples/example.avm" "$work/ref.pcap" >/dev/null
tshark -r "$source/examples/example.avm" -w "$work/installed.pcap" -F pcap 2>"$work/stderr" ||
  fail "tshark did not open the example with the reader the README installs: $(cat "$work/stderr")"
cmp -s "$work/installed.pcap" "$work/ref.pcap" || fail "the installed reader gave other records"

[ "$failed" -eq 0 ] || exit 1
echo "tshark reads dumps through the reader as trovik converts them"

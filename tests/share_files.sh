#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Holds trovik-share against tshark on capture files: each make_dump
# fixture, converted by trovik and given times by editcap, as a pcap file
# (microseconds, either byte order), a nanosecond pcap and a pcapng file,
# and as a pcapng file that holds comments, a name resolution block and a
# custom block beside its packets. For each, the report tells the story
# the dump's does, the copy to send is in the input's format and byte
# order and has as many records as the input at the same times, and, for
# the fixtures whose copies change the most, it is the input but for the
# secrets and addresses it hides (share_oracle.py's copy check); the report
# names the format and what the copy left out, and the copy holds none of
# it. A capture file cut short is read up to its damage and said to be
# damaged, and --capture is refused for a capture file.
#
#   share_files.sh TROVIK TROVIK_SHARE MAKE_DUMP SOURCE_DIR
set -euo pipefail
trovik=$1
share=$2
make_dump=$3
oracle=$4/tests/share_oracle.py
# shellcheck source=tests/side_by_side.sh
source "$4/tests/side_by_side.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# $1 in, $2 out: a little-endian pcap file in big-endian byte order, field
# by field; a pcap with that order is what a big-endian router writes.
swap_pcap() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
out = bytearray(struct.pack(">IHHiIII", *struct.unpack("<IHHiIII", data[:24])))
at = 24
while at + 16 <= len(data):
    head = struct.unpack("<IIII", data[at:at + 16])
    out += struct.pack(">IIII", *head) + data[at + 16:at + 16 + head[2]]
    at += 16 + head[2]
open(sys.argv[2], "wb").write(out)
PY
}

# $1 in, $2 out: a little-endian pcapng file with a name resolution block
# (a host name) and a custom block put behind its interface description.
add_blocks() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
def block(kind, body):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, len(body) + 12) + body + struct.pack("<I", len(body) + 12)
name = b"secret-host.example\0"
record = struct.pack("<HH", 1, 4 + len(name)) + bytes([192, 0, 2, 7]) + name
record += b"\0" * (-len(record) % 4)
nrb = block(4, record + struct.pack("<HH", 0, 0))
custom = block(0xBAD, struct.pack("<I", 32473) + b"private-custom-data")
shb_end = struct.unpack("<I", data[4:8])[0]
idb_end = shb_end + struct.unpack("<I", data[shb_end + 4:shb_end + 8])[0]
open(sys.argv[2], "wb").write(data[:idb_end] + nrb + custom + data[idb_end:])
PY
}

# $1, $2: two reports of the same frames. What a capture file tells beyond
# a dump (its format, what its copy left out, its times) aside, they must
# tell the same story, attempt by attempt.
same_story() {
  python3 - "$1" "$2" <<'PY'
import json, sys
FILE_KEYS = {"format", "damaged", "left_out", "clock", "clock_jumps", "first_clock_jump"}
TIME_KEYS = {"clock", "start", "duration", "call_wait", "calling_unanswered", "echo_stop"}
def story(path):
    report = json.load(open(path))
    for key in FILE_KEYS:
        report.pop(key, None)
    for attempt in report["attempts"]:
        for key in TIME_KEYS:
            attempt.pop(key, None)
    return report
a, b = story(sys.argv[1]), story(sys.argv[2])
for key in sorted(set(a) | set(b)):
    if a.get(key) != b.get(key):
        sys.exit(f"{key}: {a.get(key)!r} against the dump's {b.get(key)!r}")
PY
}

times() { tshark -r "$1" -T fields -e frame.time_epoch 2>/dev/null; }
file_type() { capinfos -t -M "$1" | sed -n 's/^File type: *//p'; }

# One fixture's checks, which print a line starting "FAIL:" for each that
# fails.
check_fixture() {
  local name=$1 kind input copy like out left held size records
  local dump=$work/$name.avm report_file=$work/$name.report.json lines=$work/$name.lines
  "$make_dump" fixture "$name" "$dump"
  "$trovik" "$dump" "$work/$name.plain.pcap" >/dev/null
  # Times of a line in 2025: editcap -t moves them all from 0.
  editcap -F pcap -t 1765000000.123456 "$work/$name.plain.pcap" "$work/$name.pcap"
  swap_pcap "$work/$name.pcap" "$work/$name.be.pcap"
  editcap -F nsecpcap -t 0.000000789 "$work/$name.pcap" "$work/$name.ns.pcap"
  editcap -F pcapng "$work/$name.pcap" "$work/$name.pcapng"
  editcap -F pcapng --capture-comment "my-capture-comment" -a "1:my-packet-comment" \
    "$work/$name.pcap" "$work/$name.commented.tmp"
  add_blocks "$work/$name.commented.tmp" "$work/$name.commented.pcapng"
  "$share" --json "$dump" "$work/$name.dump-copy.pcap" >"$work/$name.dump.json" 2>/dev/null ||
    fail "$name: trovik-share failed on the dump"
  for kind in pcap be.pcap ns.pcap pcapng commented.pcapng; do
    input=$work/$name.$kind
    copy=$work/$name.copy.$kind
    # tshark shows a custom block as a record of its own: the commented
    # file's copy is held against the file without the blocks it added.
    like=$input
    [ "$kind" = commented.pcapng ] && like=$work/$name.pcapng
    if ! "$share" --json "$input" "$copy" >"$report_file" 2>"$lines"; then
      fail "$name.$kind: trovik-share failed"
      continue
    fi
    [ -s "$lines" ] && fail "$name.$kind: trovik-share said $(cat "$lines")"
    want=pcap
    [[ $kind == *pcapng ]] && want=pcapng
    grep -q "\"format\":\"$want\"" "$report_file" ||
      fail "$name.$kind: the report does not say it read $want"
    grep -q '"damaged":false' "$report_file" || fail "$name.$kind: reported as damaged"
    out=$(same_story "$report_file" "$work/$name.dump.json" 2>&1) ||
      fail "$name.$kind: the report is not the dump's: $out"
    [ "$(file_type "$copy")" = "$(file_type "$input")" ] ||
      fail "$name.$kind: the copy is '$(file_type "$copy")', the input '$(file_type "$input")'"
    [ "$(head -c 4 "$copy" | od -An -tx1)" = "$(head -c 4 "$input" | od -An -tx1)" ] ||
      fail "$name.$kind: the copy's byte order or magic is not the input's"
    [ "$(times "$copy")" = "$(times "$like")" ] ||
      fail "$name.$kind: the copy's records or times are not the input's"
    # Field for field, in each framing and byte order: the little-endian
    # pcap's framing is the big-endian one's, the nanosecond one's its
    # header's magic.
    case $kind in pcap | ns.pcap) continue ;; esac
    # share.sh holds every fixture's copy field by field; the framing is
    # the same for every packet, so a few fixtures whose copies change the
    # most (logins, addresses, IPv6, traffic) show each framing's faults.
    [[ " $field_checked " == *" $name "* ]] || continue
    [ "${TROVIK_SHARE_ORACLE:-on}" = off ] && continue
    out=$(python3 "$oracle" copy "$like" "$copy" hide 2>&1) ||
      { fail "$name.$kind, the copy:"; printf '%s\n' "$out" | sed 's/^/  /'; }
  done
  report=$(tr -d '\n' <"$report_file")
  for left in comments name_resolution custom_blocks machine; do
    [[ $report == *"\"left_out\":["*"\"$left\""* ]] ||
      fail "$name.commented.pcapng: the report does not say the copy left out $left"
  done
  for held in my-capture-comment my-packet-comment secret-host private-custom-data; do
    if grep -q "$held" "$work/$name.copy.commented.pcapng"; then
      fail "$name.commented.pcapng: the copy holds '$held'"
    fi
  done

  # Cut inside its last record, a file is damaged after the records before.
  size=$(stat -c %s "$work/$name.pcapng")
  head -c $((size - 5)) "$work/$name.pcapng" >"$work/$name.cut.pcapng"
  records=$(times "$work/$name.pcapng" | wc -l)
  if "$share" --json "$work/$name.cut.pcapng" "$work/$name.cut.copy.pcapng" \
    >"$work/$name.cut.json" 2>"$work/$name.cut.lines"; then
    grep -q '"damaged":true' "$work/$name.cut.json" ||
      fail "$name: a cut pcapng file is not reported damaged"
    grep -q "damaged after $((records - 1)) records" "$work/$name.cut.lines" ||
      fail "$name: a cut pcapng file is not said to be damaged after $((records - 1)) records"
    [ "$(times "$work/$name.cut.copy.pcapng" | wc -l)" -eq $((records - 1)) ] ||
      fail "$name: the copy of a cut file does not hold the records before the cut"
  else
    fail "$name: trovik-share failed on a cut pcapng file"
  fi
}

field_checked="pap-connected chap-connected eap-connected ipv6-prefix-delegated ipv6cp-refused
  traffic-only ms-chap-v2-rejected"
"$make_dump" fixtures >"$work/fixtures"
[ -s "$work/fixtures" ] || { echo "make_dump lists no fixtures"; exit 1; }
side_by_side "$work/fixtures" "$work" check_fixture || failed=1
last=$(tail -n 1 "$work/fixtures" | cut -d " " -f 1)
wait
while read -r name _ <&3; do
  if grep -q '^FAIL:' "$work/$name.result"; then
    cat "$work/$name.result"
    failed=1
  fi
done 3<"$work/fixtures"
cases=$(($(wc -l <"$work/fixtures") * 5))

status=0
"$share" --capture "$work/capture.pcap" "$work/$last.pcap" "$work/refused.pcap" \
  >/dev/null 2>"$work/refused" || status=$?
[ "$status" -eq 255 ] && grep -q 'is a capture file already' "$work/refused" &&
  [ ! -e "$work/capture.pcap" ] && [ ! -e "$work/refused.pcap" ] ||
  fail "--capture with a pcap file is not refused before anything is written"
[ "$failed" -eq 0 ] || exit 1
echo "trovik-share's copies of $cases capture files keep their format, records and times," \
  "and hide what a dump's do"

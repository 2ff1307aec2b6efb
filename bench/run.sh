#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Times trovik against a plain copy of the same bytes, and against other ways
# of doing the same work, on a generated capture, with the input in two
# places: on tmpfs, and in a file on the disk that the page cache holds.
#
#   bench/run.sh [SIZE_MIB [ROUNDS [pair|files]]]   (defaults: 1024 MiB, 15 rounds)
#
# With `pair`, only dd, trovik and trovik-share are timed, in alternating
# order. trovik-share writes the copy to send and prints the report; its
# `--capture` output, which the same pass writes, is checked as trovik's. With
# BEFORE set to another build of trovik, that build is timed beside this
# one and its outputs are checked the same way, so that a change is measured
# against what it changes within one run.
#
# With `files`, trovik-share reads capture files instead: trovik's pcap of
# the generated dump, given a time a packet 100 us apart from a day in 2026,
# and the same packets as a nanosecond pcap and as pcapng (editcap -F). For
# each, dd copying the file, `editcap -s 128` on it and trovik-share making
# its copy are timed, every ratio to that file's dd in the same round; then
# the peak resident memory of trovik-share and editcap on each file, and of
# trovik-share on a 16 MiB one. Needs editcap and python3. With
# BEFORE_SHARE set to another build of trovik-share, that build is timed
# beside this one, and its copies must be the same bytes.
#
# BENCH_DUMP=traffic times a dump of IPv4 traffic (make_dump traffic), whose
# copy to send keeps only the headers, rather than the busy line of every
# sort of PPP, whose copy is as large as the capture.
#
# Needs the tool built in ./build (or $BUILD); editcap and tcpdump are timed
# when they are installed. Outputs go to tmpfs in both placements, so that
# only the input's place differs. Each round runs every command once, in an
# order that reverses from one round to the next, so a slow spell of the
# machine falls on all of them; every ratio is taken within one round, to
# that round's dd, and the median and range of those ratios are printed
# with the median wall, user and system times. Every output of trovik and
# of the stdio baselines is checked against the CRC and size that the
# generator computed.
set -euo pipefail

size=${1:-1024}
rounds=${2:-15}
only=${3:-all}
build=${BUILD:-build}
trovik=$build/trovik
share=$build/trovik-share
make_dump=$build/make_dump
stdio=$build/bench/stdio_convert
floor=$build/bench/copy_floor
for tool in "$trovik" "$share" "$make_dump" "$stdio" "$floor"; do
  [ -x "$tool" ] || { echo "missing $tool: build the project first" >&2; exit 1; }
done

shm=$(mktemp -d /dev/shm/trovik-bench.XXXXXX)
disk=$(mktemp -d "${BENCH_DISK_DIR:-/var/tmp}/trovik-bench.XXXXXX")
trap 'rm -rf "$shm" "$disk"' EXIT

echo "generating ${size} MiB ..."
read -r records crc bytes < <("$make_dump" "${BENCH_DUMP:-bench}" "$size" 1 "$shm/in.avm")
"$trovik" "$shm/in.avm" "$shm/ref.pcap" >/dev/null

check() {  # the output must be exactly what the generator says it must be
  read -r got_crc got_bytes _ < <(cksum "$1")
  if [ "$got_crc $got_bytes" != "$crc $bytes" ]; then
    echo "WRONG OUTPUT from $2: cksum $got_crc $got_bytes, expected $crc $bytes" >&2
    exit 1
  fi
}
check "$shm/ref.pcap" trovik
check_copy() {  # $1 must hold the bytes whose cksum is $2
  [ "$(cksum <"$1")" = "$2" ] || { echo "WRONG OUTPUT from $3" >&2; exit 1; }
}

# Gives the records of the pcap $1, in place, times 100 us apart from a day
# in 2026, as a capture of a busy line has them: trovik's pcap of a dump has
# every time 0. (editcap -S with a negative step, which should do this,
# leaves equal times as they are in Wireshark 4.0.)
stamp_times() {
  python3 - "$1" <<'EOF'
import mmap, struct, sys
start, step_us = 1781400000, 100
with open(sys.argv[1], "r+b") as f, mmap.mmap(f.fileno(), 0) as m:
    at, n = 24, 0
    while at + 16 <= len(m):
        us = n * step_us
        struct.pack_into("<II", m, at, start + us // 1000000, us % 1000000)
        at += 16 + struct.unpack_from("<I", m, at + 8)[0]
        n += 1
EOF
}

# Writes $2.pcap, $2.ns.pcap and $2.pcapng from the dump $1: its packets
# with times, as a microsecond pcap, a nanosecond pcap and pcapng.
make_captures() {
  "$trovik" "$1" "$2.pcap" >/dev/null
  stamp_times "$2.pcap"
  editcap -F nsecpcap "$2.pcap" "$2.ns.pcap"
  editcap -F pcapng "$2.pcap" "$2.pcapng"
}

# What is timed, one entry a command in each array: its name, its command,
# the output to check (in $shm; none if empty), the cksum that output must
# have (if empty, the generator's figures), and the command whose time in
# the same round its ratio is taken to (a dd). {in} in a command is
# replaced by the input of the placement being measured.
names=() cmds=() verify=() expect=() base=()
add() { names+=("$1"); cmds+=("$2"); verify+=("$3"); expect+=("$4"); base+=("$5"); }

if [ "$only" = files ]; then
  for tool in editcap python3; do
    command -v "$tool" >/dev/null || { echo "files needs $tool" >&2; exit 1; }
  done
  echo "making the capture files ..."
  make_captures "$shm/in.avm" "$shm/in"
  rm "$shm/in.avm" "$shm/ref.pcap"
  formats=(pcap ns.pcap pcapng)
  labels=("pcap" "nanosecond pcap" "pcapng")
  for f in "${!formats[@]}"; do
    ext=${formats[$f]}
    cp "$shm/in.$ext" "$disk/in.$ext"
    # The copy has no figure from the generator; every round's must be the
    # first one's, in the input's format.
    "$share" "$shm/in.$ext" "$shm/ref-copy.$ext" >/dev/null 2>&1
    cmp -s -n 4 "$shm/in.$ext" "$shm/ref-copy.$ext" ||
      { echo "trovik-share's copy of the ${labels[$f]} is not in its format" >&2; exit 1; }
    dd_index=${#cmds[@]}
    add "dd bs=1M copy of the ${labels[$f]} (the limit)" "dd if={in}.$ext of=$shm/out.dd bs=1M status=none" "" "" "$dd_index"
    add "editcap -s 128, ${labels[$f]}" "editcap -s 128 {in}.$ext $shm/out.editcap" "" "" "$dd_index"
    add "trovik-share, ${labels[$f]}" "$share {in}.$ext $shm/out.copy" out.copy \
      "$(cksum <"$shm/ref-copy.$ext")" "$dd_index"
    if [ -n "${BEFORE_SHARE:-}" ]; then
      add "trovik-share, $BEFORE_SHARE, ${labels[$f]}" "$BEFORE_SHARE {in}.$ext $shm/out.copy" \
        out.copy "$(cksum <"$shm/ref-copy.$ext")" "$dd_index"
    fi
    rm "$shm/ref-copy.$ext"
  done
  inputs=("$shm/in" "$disk/in")
else
  cp "$shm/in.avm" "$disk/in.avm"
  # trovik-share's copy has no figure from the generator; it must be the copy
  # that the same pass makes beside a capture that is checked.
  "$share" --capture "$shm/ref-share.pcap" "$shm/in.avm" "$shm/ref-copy.pcap" >/dev/null 2>&1
  check "$shm/ref-share.pcap" "trovik-share --capture"
  # Outputs that must match the generator's figures; dd and the floor copy
  # the input, and editcap and tcpdump may write a header of their own.
  add "dd bs=1M copy (the limit)" "dd if={in} of=$shm/out.dd bs=1M status=none" "" "" 0
  add "trovik" "$trovik {in} $shm/out.trovik" out.trovik "" 0
  add "two copies a byte, nothing else (trovik's floor)" "$floor {in} $shm/out.floor" "" "" 0
  add "stdio, 1 MiB buffers, unlocked reads" "$stdio --tuned {in} $shm/out.tuned" out.tuned "" 0
  add "editcap on the equivalent pcap" "editcap $shm/ref.pcap $shm/out.editcap" "" "" 0
  add "tcpdump -r -w on the equivalent pcap" "tcpdump -r $shm/ref.pcap -w $shm/out.tcpdump" "" "" 0
  add "stdio, default buffers, fread per block" "$stdio {in} $shm/out.plain" out.plain "" 0
  add "trovik-share: the copy to send and the report" "$share {in} $shm/out.copy" out.copy \
    "$(cksum <"$shm/ref-copy.pcap")" 0
  add "trovik-share --capture: the same, and the capture beside it" \
    "$share --capture $shm/out.share-capture {in} $shm/out.copy-too" out.share-capture "" 0
  if [ -n "${BEFORE:-}" ]; then
    add "trovik, $BEFORE" "$BEFORE {in} $shm/out.before" out.before "" 0
  fi
  inputs=("$shm/in.avm" "$disk/in.avm")
fi
active=()
for i in "${!cmds[@]}"; do
  tool=${cmds[$i]%% *}
  [ "$only" = pair ] && [ "$i" -gt 1 ] && [ "${verify[$i]}" != out.before ] &&
    [ "${names[$i]#trovik-share}" = "${names[$i]}" ] && continue
  command -v "$tool" >/dev/null 2>&1 && active+=("$i")
done

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# Median, then least and greatest, of the numbers on standard input.
stats() { sort -g | awk '{a[NR]=$1} END {m = (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; print m, a[1], a[NR]}'; }

TIMEFORMAT='%3R %3U %3S'
# $1: the input; prints one line per round and command: round, command, wall, user, system.
measure() {
  local input=$1 round order i wall user sys
  for round in $(seq 0 "$rounds"); do  # round 0 warms the page cache and tmpfs up
    order=("${active[@]}")
    if [ $((round % 2)) -eq 1 ]; then
      order=()
      for ((i = ${#active[@]} - 1; i >= 0; i--)); do order+=("${active[$i]}"); done
    fi
    for i in "${order[@]}"; do
      read -r wall user sys < <({ time ${cmds[$i]//\{in\}/$input} >/dev/null 2>&1; } 2>&1)
      if [ -z "${verify[$i]}" ]; then
        :
      elif [ -n "${expect[$i]}" ]; then
        check_copy "$shm/${verify[$i]}" "${expect[$i]}" "${names[$i]}"
      else
        check "$shm/${verify[$i]}" "${names[$i]}"
      fi
      [ "$round" -gt 0 ] && echo "$round $i $wall $user $sys"
      rm -f "$shm"/out.*
    done
  done
}

report() {  # $1: the placement's name; $2: the file of measure's lines
  local place=$1 file=$2 i
  echo
  echo "${size} MiB, ${records} packets, input $place, ${rounds} rounds"
  echo
  if [ "$only" = files ]; then
    echo "| command on the same packets | wall s | / dd, median (range) | user s | system s | / dd, each round | processor time / dd's, median (range) |"
    echo "|---|---|---|---|---|---|---|"
  else
    echo "| command on the same packets | wall s | / dd, median (range) | user s | system s |"
    echo "|---|---|---|---|---|"
  fi
  for i in "${active[@]}"; do
    read -r wall _ _ < <(awk -v i="$i" '$2 == i {print $3}' "$file" | stats)
    read -r user _ _ < <(awk -v i="$i" '$2 == i {print $4}' "$file" | stats)
    read -r sys _ _ < <(awk -v i="$i" '$2 == i {print $5}' "$file" | stats)
    # Each round's ratio, in the order of the rounds.
    ratios=$(awk -v i="$i" -v b="${base[$i]}" '$2 == b {dd[$1] = $3} $2 == i {t[$1] = $3}
      END {for (r = 1; r in t; r++) printf "%.3f\n", t[r] / dd[r]}' "$file")
    read -r ratio low high < <(stats <<<"$ratios")
    printf '| %s | %.3f | %.2f (%.2f-%.2f) | %.3f | %.3f |' \
      "${names[$i]}" "$wall" "$ratio" "$low" "$high" "$user" "$sys"
    if [ "$only" = files ]; then
      # User and system time together, to dd's in the same round: what the
      # command costs the machine, which a machine busy with other work
      # leaves nearer the truth than the wall time.
      read -r cpu cpu_low cpu_high < <(awk -v i="$i" -v b="${base[$i]}" \
        '$2 == b {dd[$1] = $4 + $5} $2 == i {t[$1] = $4 + $5}
         END {for (r in t) if (dd[r] > 0) print t[r] / dd[r]}' "$file" | stats)
      printf ' %s | %.2f (%.2f-%.2f) |' "$(paste -sd' ' <<<"$ratios")" "${cpu:-0}" \
        "${cpu_low:-0}" "${cpu_high:-0}"
    fi
    echo
  done
}

measure "${inputs[0]}" >"$shm/times.tmpfs"
report "on tmpfs" "$shm/times.tmpfs"
measure "${inputs[1]}" >"$shm/times.disk"
report "in a file on the disk, page-cached" "$shm/times.disk"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }  # KiB
echo
if [ "$only" = files ]; then
  "$make_dump" bench 16 2 "$shm/small.avm" >/dev/null
  make_captures "$shm/small.avm" "$shm/small"
  for f in "${!formats[@]}"; do
    ext=${formats[$f]}
    echo "${labels[$f]}: trovik-share peak RSS $(peak "$share" "$shm/small.$ext" "$shm/rss") KiB on 16 MiB," \
      "$(peak "$share" "$shm/in.$ext" "$shm/rss") KiB on ${size} MiB;" \
      "editcap -s 128 $(peak editcap -s 128 "$shm/in.$ext" "$shm/rss") KiB on ${size} MiB"
  done
  exit 0
fi
"$make_dump" bench 10 2 "$shm/small.avm" >/dev/null
trovik_wall=$(awk '$2 == 1 {print $3}' "$shm/times.tmpfs" | stats | cut -d' ' -f1)
printf 'trovik: %.0f packets/s (input on tmpfs)\n' "$(calc "$records / $trovik_wall")"
echo "trovik peak RSS: $(peak "$trovik" "$shm/small.avm" "$shm/rss.pcap") KiB on 10 MiB," \
  "$(peak "$trovik" "$shm/in.avm" "$shm/rss.pcap") KiB on ${size} MiB"

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Times tshark dissecting a generated dump through the Lua reader against
# tshark dissecting trovik's output of the same dump through Wireshark's own
# pcap reader, the anchor: what a user who converts first waits for once the
# capture exists.
#
#   bench/wireshark.sh [SIZE_MIB [ROUNDS]]   (defaults: 256 MiB, 7 rounds)
#
# Both run as `tshark -r FILE` with their output to /dev/null, the reader
# given with -X lua_script so that no installed copy is needed. Rounds
# alternate which goes first; each round's ratio is taken within it. Prints
# the medians and ranges of the wall times and of the ratio, and the peak
# resident memory of each, from GNU time (Debian: time). Both read from
# tmpfs. Also times both written to /dev/null as pcap, which reads every
# record but dissects nothing, to tell the reader's own cost from
# dissection's; and, written the same way, as many constant frames from a
# reader that reads nothing (bench/constant_reader.lua): the floor of any
# reader written in Lua.
set -euo pipefail
size=${1:-256}
rounds=${2:-7}
build=${BUILD:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
reader=$root/wireshark/trovik.lua
for tool in "$build/trovik" "$build/make_dump"; do
  [ -x "$tool" ] || { echo "missing $tool: build the project first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian: time)" >&2; exit 1; }

shm=$(mktemp -d /dev/shm/trovik-wireshark.XXXXXX)
trap 'rm -rf "$shm"' EXIT
echo "generating ${size} MiB ..."
read -r records _ < <("$build/make_dump" bench "$size" 1 "$shm/dump.avm")
printf CONSTANT >"$shm/constant"
"$build/trovik" "$shm/dump.avm" "$shm/dump.pcap" >/dev/null
tshark -X "lua_script:$reader" -r "$shm/dump.avm" -w "$shm/check.pcap" -F pcap 2>/dev/null
cmp -s "$shm/check.pcap" "$shm/dump.pcap" || { echo "WRONG OUTPUT from the reader" >&2; exit 1; }
rm -f "$shm/check.pcap"

names=("tshark -r dump.pcap (the anchor)" "tshark -r dump.avm through the reader"
       "tshark -r dump.pcap -w, no dissection" "tshark -r dump.avm -w, no dissection"
       "constant frames -w, no dissection")
cmds=("tshark -r $shm/dump.pcap"
      "tshark -X lua_script:$reader -r $shm/dump.avm"
      "tshark -r $shm/dump.pcap -w /dev/null -F pcap"
      "tshark -X lua_script:$reader -r $shm/dump.avm -w /dev/null -F pcap"
      "env TROVIK_FRAMES=$records tshark -X lua_script:$root/bench/constant_reader.lua -r $shm/constant -w /dev/null -F pcap")

declare -A wall rss
for ((r = 0; r < rounds; r++)); do
  order=(0 1 2 3 4)
  ((r % 2)) && order=(4 1 0 3 2)
  for i in "${order[@]}"; do
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %M' -o "$shm/time" ${cmds[$i]} >/dev/null 2>/dev/null
    read -r seconds kib <"$shm/time"
    wall[$i]+="$seconds "
    rss[$i]+="$kib "
  done
done

# median and range of a list of numbers
stats() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {printf "%.3f (%.3f-%.3f)", v[int((NR+1)/2)], v[1], v[NR]}'; }
ratios() {  # per round: second list over first
  paste <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) | awk '{printf "%f ", $2/$1}'
}
echo
echo "${size} MiB, ${rounds} rounds; wall seconds, median (range); peak RSS MiB, median"
for i in 0 1 2 3 4; do
  printf '%-42s %s s, %s MiB\n' "${names[$i]}" "$(stats <<<"${wall[$i]}")" \
    "$(tr ' ' '\n' <<<"${rss[$i]}" | grep . | sort -n | awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]/1024}')"
done
echo "dissected, reader / anchor:     $(ratios "${wall[0]}" "${wall[1]}" | stats)"
echo "not dissected, reader / anchor: $(ratios "${wall[2]}" "${wall[3]}" | stats)"
echo "not dissected, floor / anchor:  $(ratios "${wall[2]}" "${wall[4]}" | stats)"

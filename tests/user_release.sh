#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# What someone who is not root gets from a clone of theirs. The release,
# with the README's command: the same bytes as root's, SHA256SUMS for
# SHA256SUMS (the zip once recorded its builder's user and group). Then a
# source install into their home, `cmake --install --prefix ~/.local`: it
# completes, puts the Wireshark reader in their own Lua plugins folder,
# through which their tshark reads the example as their trovik converts it,
# and adds nothing to the system's folders. Runs as root, as the user
# nobody, in a scratch folder with a home of its own.
#
#   user_release.sh SOURCE_DIR COMMIT ROOTS_SHA256SUMS
set -euo pipefail
source=$(cd "$1" && pwd)
commit=$2
sums=$(realpath "$3")
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" = 0 ] || fail "run this as root, which builds as the user nobody"
user=nobody
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -d -o "$user" "$work/home"
# Debian's emscripten keeps its libraries in a cache it never writes
# (/usr/share/emscripten/cache, FROZEN_CACHE), so the page builds with no
# EM_CACHE; the home is for what else keeps files there.
as_user() { (cd "$work" && runuser -u "$user" -- env HOME="$work/home" "$@"); }
# A clone made as the others are, then given to the user: git lets no one
# read a repository another user owns without their own configuration.
git clone -q "$source" "$work/clone"
git -C "$work/clone" checkout -q "$commit"
chown -R "$user" "$work/clone"
release_command=$(bash "$source/tests/readme_command.sh" release)
(cd "$work/clone" && runuser -u "$user" -- env HOME="$work/home" bash -euo pipefail -c "$release_command") \
  >"$work/release.log" 2>&1 || fail "the release as $user failed: $(tail -5 "$work/release.log")"
cmp -s "$work/clone/dist/SHA256SUMS" "$sums" ||
  fail "$user's release files differ from root's: $(diff "$sums" "$work/clone/dist/SHA256SUMS")"

global=$(tshark -G folders 2>/dev/null | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')
[ -n "$global" ] || fail "tshark names no global Lua plugins folder"
[ ! -e "$global/trovik.lua" ] || fail "a trovik reader is installed in $global already"
# The release's own build for this machine, installed as the README's
# `cmake --install build --prefix ~/.local` does.
build=$work/clone/build-release/$(dpkg --print-architecture)
as_user cmake --install "$build" --prefix "$work/home/.local" >"$work/install.log" 2>&1 ||
  fail "cmake --install --prefix ~/.local as $user failed: $(tail -3 "$work/install.log")"
[ ! -e "$global/trovik.lua" ] || fail "the install into the user's home put the reader in $global"
as_user "$work/home/.local/bin/trovik" "$work/clone/examples/example.avm" "$work/home/example.pcap" >/dev/null ||
  fail "the installed trovik failed on the example"
as_user tshark -r "$work/clone/examples/example.avm" -w "$work/home/tshark.pcap" -F pcap 2>"$work/tshark.err" ||
  fail "$user's tshark did not read the example: $(cat "$work/tshark.err") (installed: $(cd "$work/home" &&
    find . -name trovik.lua))"
cmp -s "$work/home/tshark.pcap" "$work/home/example.pcap" ||
  fail "$user's tshark did not read the example as trovik converts it"
echo "as $user: the same release files as root's; installed into the home, tshark reads a dump through the reader"

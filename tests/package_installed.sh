#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The package as a user meets it, in a Debian root of its own (it installs
# and removes packages: never run it on a machine you use; see
# tests/package_roots.sh). apt installs it alone, adding no other package,
# and trovik converts the example, as trovik-share does beside its copy to
# send. Then apt adds tshark, Wireshark and the
# desktop's tools, and as a normal user (Wireshark 4.4 and later load no Lua
# plugin as root) tshark opens the dump with no flag through the packaged
# reader and gives trovik's bytes, and the desktop knows the dump's type and
# opens it in Wireshark's window, and in its capture with "Open With"
# (tests/desktop_open.sh, on a virtual X display). The type's name is in
# every language of TYPE_NAMES (lines of a language and its name, tab
# between) in the database a file manager asks through GLib, and the
# launcher's dialogs speak each of those languages. Without gettext-base,
# which the package only recommends, they speak English alone. Removing the
# package takes the type away again.
#
#   package_installed.sh DEB EXAMPLE DESKTOP_OPEN TYPE_NAMES
set -euo pipefail
deb=$(realpath "$1")
example=$(realpath "$2")
desktop_open=$(realpath "$3")
type_names=$(realpath "$4")
fail() { echo "FAIL: $(. /etc/os-release && echo "$PRETTY_NAME"): $*"; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/tmp/apt.log 2>&1 || fail "apt-get update: $(tail -5 /tmp/apt.log)"
id user >/dev/null 2>&1 || useradd -m user
work=$(runuser -u user -- mktemp -d)
as_user() { runuser -u user -- env HOME="$work/home" "$@"; }
as_user mkdir "$work/home"
cp "$example" "$work/example.avm"
chmod a+r "$work/example.avm"

# On a machine without a desktop, the package alone: apt, as a user runs it
# (recommended packages included), adds nothing else to a minimal root but
# gettext-base, which the package recommends for the launcher's dialogs.
dpkg-query -W -f '${Package}\n' | sort >"$work/before"
apt-get install -y -q "$deb" >/tmp/apt.log 2>&1 || fail "apt-get install of the package failed: $(tail -5 /tmp/apt.log)"
added=$(dpkg-query -W -f '${Package}\n' | sort | comm -13 "$work/before" - | tr '\n' ' ')
[ "$added" = "gettext-base trovik " ] || fail "installing the package on a minimal root also installed: $added"
as_user trovik "$work/example.avm" "$work/example.pcap" >"$work/out" ||
  fail "trovik failed on the example: $(cat "$work/out")"
grep -qx Done "$work/out" || fail "trovik did not finish: $(cat "$work/out")"
as_user trovik-share --capture "$work/shared.pcap" "$work/example.avm" "$work/example-to-send.pcap" \
  >"$work/report" 2>&1 || fail "trovik-share failed on the example: $(cat "$work/report")"
cmp -s "$work/shared.pcap" "$work/example.pcap" || fail "trovik-share's capture is not trovik's"

apt-get install -y -q tshark wireshark xvfb xauth xdotool xdg-utils libglib2.0-bin \
  shared-mime-info desktop-file-utils gettext-base locales >/tmp/apt.log 2>&1 ||
  fail "apt-get install of the desktop's tools failed: $(tail -5 /tmp/apt.log)"
# A desktop in each language, as the installer sets one up, for the
# launcher's dialogs: the language's own country's locale (de_DE, pl_PL).
locales=()
while IFS=$'\t' read -r language _; do
  locales+=("${language}_${language^^}.UTF-8")
  sed -i "s/^# *\(${language}_${language^^}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
done <"$type_names"
locale-gen >/tmp/locale.log 2>&1 || fail "locale-gen failed: $(tail -5 /tmp/locale.log)"
version=$(tshark --version 2>/dev/null | head -1 | sed "s/ (Git.*//; s/\.$//")
as_user tshark -r "$work/example.avm" -w "$work/tshark.pcap" -F pcap 2>"$work/tshark.err" ||
  fail "$version: tshark -r on the example failed: $(cat "$work/tshark.err")"
cmp -s "$work/tshark.pcap" "$work/example.pcap" ||
  fail "$version with the packaged reader did not give trovik's output"

dump="$work/a dump ä.avm"
cp "$work/example.avm" "$dump"
chown user "$dump"
type=$(as_user xdg-mime query filetype "$dump")
[ "$type" = application/x-avm-capture-dump ] || fail "the desktop takes a dump for $type"
default=$(as_user xdg-mime query default "$type")
[ "$default" = trovik-wireshark.desktop ] || fail "the desktop opens a dump with '$default'"
database=/usr/share/mime/$type.xml
while IFS=$'\t' read -r language name; do
  grep -qF "<comment xml:lang=\"$language\">$name</comment>" "$database" ||
    fail "the desktop's database does not call a dump '$name' in $language: $(grep -F "lang=\"$language\"" "$database")"
done <"$type_names"
as_user xvfb-run -a -s "-screen 0 1280x800x24" bash "$desktop_open" "$dump" "${locales[@]}" >"$work/desktop.out" 2>&1 ||
  fail "opened through the desktop: $(cat "$work/desktop.out")"
# Without gettext-base, which this throwaway root may lose: the dialogs in
# a desktop of another language are wholly English.
if dpkg -r gettext-base >/tmp/apt.log 2>&1; then
  ! as_user sh -c 'command -v gettext || command -v ngettext' >/dev/null || fail "gettext is still there without gettext-base"
  as_user xvfb-run -a -s "-screen 0 1280x800x24" bash "$desktop_open" "$dump" "${locales[0]}" >"$work/english.out" 2>&1 ||
    fail "opened through the desktop without gettext: $(cat "$work/english.out")"
  grep -qx "no gettext here: every dialog must be wholly in English, in every locale" "$work/english.out" ||
    fail "without gettext-base, the desktop check still found gettext: $(head -3 "$work/english.out")"
  tail -1 "$work/english.out"
else
  echo "SKIPPED: the dialogs without gettext: gettext-base could not be removed: $(tail -2 /tmp/apt.log)"
fi

dpkg -r trovik >/tmp/apt.log 2>&1 || fail "dpkg -r trovik failed: $(tail -5 /tmp/apt.log)"
[ "$(as_user xdg-mime query filetype "$dump")" != "$type" ] ||
  fail "the dump's type stayed behind after removing the package"
tail -1 "$work/desktop.out"
echo "$(. /etc/os-release && echo "$PRETTY_NAME"): installed alone, trovik and trovik-share convert; with $version, tshark opens a dump" \
  "with no flag, a double-click opens it in Wireshark, the type is named in $(wc -l <"$type_names") languages;" \
  "removed, the type goes with it"

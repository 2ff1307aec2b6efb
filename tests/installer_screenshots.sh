#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The installer as a person sees it, in English and in every language of
# po/, under Wine on a virtual X display with Windows' display language set
# by the locale: each page (licence, install mode, which an administrator
# sees and Wine's user is one, components with the Wireshark plugin's
# description shown, folder, finish) into a screenshot, Next pressed on
# each, and the install it makes in that language in place, its Start menu
# shortcuts named and described in it. In a fresh Wine prefix with no
# Wireshark, so the plugin is off and its description says that it needs
# Wireshark. Then, with Wireshark there, an install without the plugin and
# another clicked through: the plugin stays out. Run under xvfb-run.
#
#   installer_screenshots.sh INSTALLER OUTPUT_DIR SOURCE_DIR
set -Eeuo pipefail
installer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
source=$(cd "$3" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
# shellcheck source=tests/wine_prefix.sh
. "$source/tests/wine_prefix.sh"
languages=$(grep -v -e '^#' -e '^$' "$source/po/LINGUAS" || true)
# A prefix, and a home beside it, for each language.
cleanup() {
  for language in en $languages; do WINEPREFIX=$work/$language/prefix wineserver -k 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A command that fails outside a check of its own says where, not only
# the status.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# Wine speaks the locale's language, which glibc must have: each is made
# here, in a folder of the test's own, rather than on the machine, from the
# locale of the language's own country.
mkdir -p "$work/locales"
locale_of() { echo "${1}_$(tr '[:lower:]' '[:upper:]' <<<"$1").UTF-8"; }
for language in $languages; do
  locale=$(locale_of "$language")
  localedef -i "${locale%.UTF-8}" -f UTF-8 "$work/locales/$locale" 2>/dev/null ||
    [ -d "$work/locales/$locale" ] || fail "localedef could not make $locale"
done
# A text of the installer's in a language, as its PO file has it.
installer_text() { bash "$source/po/text.sh" "$source/po/$1.po" -c "$2"; }

# A folder Windows names by a variable, as a Linux path.
unix_path() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }

# The installer's window, once it shows.
find_window() {
  local window=
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.5
  done
  return 1
}

title="trovik $(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)"
# Starts the installer and presses Next on each page, leaving every choice
# as it comes, each page in a screenshot named SHOTS followed by the page's.
click_through() {
  local language=$1 shots=$2 window page
  wine "$installer" </dev/null >/dev/null 2>&1 &
  window=$(find_window "$title") || fail "$language: no installer window came"
  sleep 1
  for page in licence mode components folder finish; do
    if [ "$page" = components ]; then
      # The description box shows an item's text while the pointer is on it;
      # the Wireshark plugin is the list's second item.
      xdotool mousemove --window "$window" 230 150 sleep 0.3 mousemove --window "$window" 240 153
      sleep 0.5
    fi
    import -window "$window" "$shots$page.png"
    xdotool windowfocus --sync "$window" key Return
    sleep 2
    # The installing page moves on to the last by itself.
    if [ "$page" = folder ]; then sleep 3; fi
  done
  wineserver -w
}
for language in en $languages; do
  if [ "$language" = en ]; then
    locale=C.UTF-8 manual='trovik manual' comment='Convert AVM capture dumps into pcap files in your browser'
  else
    locale=$(locale_of "$language") manual=$(installer_text "$language" Manual)
    comment=$(installer_text "$language" PageComment)
  fi
  export LOCPATH=$work/locales LC_ALL=$locale
  wine_prefix "$work/$language"
  click_through "$language" "$out/installer-$language-"
  programs=$(unix_path '%LOCALAPPDATA%')/Programs/trovik
  [ -f "$programs/trovik.exe" ] || fail "$language: clicking through installed no trovik.exe"
  appdata=$(unix_path '%APPDATA%')
  menu="$appdata/Microsoft/Windows/Start Menu/Programs"
  [ -f "$menu/$manual.lnk" ] || fail "$language: the manual's shortcut is not '$manual': $(ls "$menu")"
  described=$(lnkinfo "$menu/trovik.lnk" | sed -n 's/^[[:space:]]*Description[[:space:]]*: //p')
  [ "$described" = "$comment" ] || fail "$language: the page's shortcut is described as '$described'"
  [ "$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\trovik' /v DisplayName 2>/dev/null |
    tr -d '\r' | awk '$1 == "DisplayName" {print $3}')" = trovik ] || fail "$language: no Apps entry named trovik"
  [ ! -e "$appdata/Wireshark" ] ||
    fail "$language: with no Wireshark, clicking through installed the plugin"
  wineserver -k || true
done
# With Wireshark there, a plugin left out by the install before stays out
# when the next is clicked through as it comes.
export LC_ALL=C.UTF-8
wine_prefix "$work/en"
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\Wireshark.exe' /ve \
  /d 'C:\Program Files\Wireshark\Wireshark.exe' /f >/dev/null 2>&1
wine "$installer" /S /NOWIRESHARK </dev/null >/dev/null 2>&1
wineserver -w
plugins=$(unix_path '%APPDATA%')/Wireshark/plugins
[ -f "$(unix_path '%LOCALAPPDATA%')/Programs/trovik/trovik.exe" ] && [ ! -e "$plugins/trovik.lua" ] ||
  fail "/NOWIRESHARK with Wireshark there did not install trovik alone"
click_through en "$work/again-"
[ ! -e "$plugins/trovik.lua" ] || fail "clicked through again, the install put back the plugin left out before"
wineserver -k || true
echo "the installer's pages in English and $(wc -w <<<"$languages") other languages are in $out;" \
  "clicked through again, it keeps the plugin out as before"

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Sourced by the checks that run Windows programs under Wine. A new prefix
# links its user's Desktop, Documents, Downloads and the rest to the real
# home's folders, and Wine's menu builder writes an installer's Start menu
# entries and icons into the real ~/.local/share and ~/.config/menus: a
# check would change the machine it runs on. So each prefix gets a home of
# its own beside it, its user folders are folders inside the prefix, and
# the menu builder is off.
#
#   . tests/wine_prefix.sh
#   wine_prefix DIR      makes DIR/prefix with DIR/home and exports them as
#                        WINEPREFIX and HOME, ready for wine
#   home_listing DIR [TREE]
#                        what a home holds, to compare before and after

wine_prefix() {
  local dir=$1 link
  export WINEPREFIX=$dir/prefix HOME=$dir/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  mkdir -p "$HOME"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  # Made only with the prefix: Wine leaves folders in their place later.
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm "$link"
      mkdir "$link"
    fi
  done
}

# Every path under DIR with its type, size and time, but for caches, which
# tools other than Wine fill as they please, and for the folder TREE, where
# it is inside DIR: the project's own, whose builds the checks write.
home_listing() {
  local skip=(-path ./.cache -o -path ./.npm)
  case ${2:-} in "$1"/*) skip+=(-o -path "./${2#"$1"/}") ;; esac
  (cd "$1" && find . \( "${skip[@]}" \) -prune -o -printf '%p %y %s %T@\n' | LC_ALL=C sort)
}

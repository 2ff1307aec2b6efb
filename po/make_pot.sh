#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Makes the translation template from the sources named in POTFILES.in,
# with gettext's xgettext: the page's script, the installer's texts, the
# desktop's launcher as shell, Windows' trovik-open as C++, the desktop
# entries as desktop files, the MIME type through the ITS rules
# shared-mime-info ships. Its date is the changelog's, so that the same
# sources give the same template.
#
#   make_pot.sh [OUTPUT]      (default: po/trovik.pot)
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$po")
output=$(realpath -m "${1:-$po/trovik.pot}")
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)
date=$(date -u -d "@$(dpkg-parsechangelog -l "$source/packaging/changelog" -STimestamp)" '+%Y-%m-%d %H:%M+0000')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$source"
mapfile -t files < <(grep -v -e '^#' -e '^$' "$po/POTFILES.in")
options=(--from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --package-name=trovik --package-version="$version"
  --msgid-bugs-address='the trovik repository' --copyright-holder='the trovik developers')
desktop=() javascript=() installer=() shell=() cpp=() other=()
for file in "${files[@]}"; do
  case $file in
    *.desktop | *.desktop.in) desktop+=("$file") ;;
    *.js) javascript+=("$file") ;;
    *.nsh) installer+=("$file") ;;
    packaging/linux/trovik-page.in) shell+=("$file") ;;
    *.cpp) cpp+=("$file") ;;
    *) other+=("$file") ;;
  esac
done
: >"$work/trovik.pot"
# The page's calls: _ a text, C_ one in a context, N_ one with plural forms.
[ ${#javascript[@]} -eq 0 ] ||
  xgettext "${options[@]}" -j -L JavaScript -k_ -kC_:1c,2 -kN_:1,2 -o "$work/trovik.pot" "${javascript[@]}"
# The installer's LangStrings read as shell commands: the text is the third
# word, in the context of the first, its name.
[ ${#installer[@]} -eq 0 ] ||
  xgettext "${options[@]}" -j -L Shell -kLangString:1c,3 -o "$work/trovik.pot" "${installer[@]}"
# The launcher calls gettext-base's gettext and ngettext, and its own
# pgettext, a text in a context.
[ ${#shell[@]} -eq 0 ] ||
  xgettext "${options[@]}" -j -L Shell -kpgettext:1c,2 -o "$work/trovik.pot" "${shell[@]}"
# Windows' trovik-open calls its catalog's gettext, ngettext and pgettext.
[ ${#cpp[@]} -eq 0 ] ||
  xgettext "${options[@]}" -j -L C++ -kgettext -kngettext:1,2 -kpgettext:1c,2 -o "$work/trovik.pot" "${cpp[@]}"
[ ${#desktop[@]} -eq 0 ] || xgettext "${options[@]}" -j -L Desktop -o "$work/trovik.pot" "${desktop[@]}"
[ ${#other[@]} -eq 0 ] || xgettext "${options[@]}" -j -o "$work/trovik.pot" "${other[@]}"
{
  # REUSE-IgnoreStart
  printf '# The texts trovik shows its users, in English, for translation.\n'
  printf '# SPDX-FileCopyrightText: 2026 the trovik developers\n#\n# SPDX-License-Identifier: MIT\n'
  # REUSE-IgnoreEnd
  sed -e '1,/^#, fuzzy$/{/^#, fuzzy$/!d}' -e "s/^\"POT-Creation-Date: .*/\"POT-Creation-Date: $date\\\\n\"/" \
    -e 's/^"Content-Type: text\/plain; charset=CHARSET/"Content-Type: text\/plain; charset=UTF-8/' "$work/trovik.pot"
} >"$output"

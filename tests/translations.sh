#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The translations are whole and the template is the sources': every
# language in po/LINGUAS has its PO file and every PO file its line there;
# msgfmt --check passes on each, with every message of the template
# translated and none fuzzy; and the template made again from the sources
# (po/make_pot.sh) is the committed one, so a text added to a source
# without the template fails here. With a build folder, the merged desktop
# entries and file type carry each language's texts.
#
#   translations.sh SOURCE_DIR [BUILD_DIR]
set -euo pipefail
source=$(cd "$1" && pwd)
build=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
po=$source/po

languages=$(grep -v -e '^#' -e '^$' "$po/LINGUAS" || true)
for file in "$po"/*.po; do
  grep -qx "$(basename "$file" .po)" <<<"$languages" || fail "$(basename "$file") is not in po/LINGUAS"
done

bash "$po/make_pot.sh" "$work/trovik.pot"
cmp -s "$work/trovik.pot" "$po/trovik.pot" ||
  fail "po/trovik.pot is not what the sources give (bash po/make_pot.sh): $(diff "$po/trovik.pot" "$work/trovik.pot" | head -6)"

total=$(msgfmt --statistics -o /dev/null "$po/trovik.pot" 2>&1 | sed -n 's/.*, \([0-9]*\) untranslated message.*/\1/p')
[ -n "$total" ] || fail "po/trovik.pot holds no message"
for language in $languages; do
  file=$po/$language.po
  [ -f "$file" ] || { fail "po/LINGUAS names $language, which has no po/$language.po"; continue; }
  statistics=$(msgfmt --check --statistics -o /dev/null "$file" 2>&1) || { fail "$language.po: $statistics"; continue; }
  [ "$statistics" = "$total translated messages." ] ||
    fail "$language.po: $statistics (the template has $total)"
  msgcmp "$file" "$po/trovik.pot" >"$work/msgcmp" 2>&1 || fail "$language.po lacks texts of the template: $(head -3 "$work/msgcmp")"
done

# The texts that reach a user's desktop: each language's name for the
# dump's type in the merged file type, and its comments in both entries.
if [ -n "$build" ]; then
  for language in $languages; do
    grep -q "<comment xml:lang=\"$language\">" "$build/trovik-mime.xml" ||
      fail "the merged file type has no $language description"
    for entry in trovik-wireshark.desktop trovik.desktop.in; do
      grep -q "^Comment\[$language\]=" "$build/$entry" || fail "the merged $entry has no $language comment"
    done
  done
fi

[ "$failed" -eq 0 ] || exit 1
echo "$(wc -w <<<"$languages") languages, each with all $total texts of the template, which is the sources'"

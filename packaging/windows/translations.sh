#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Writes the installer's languages besides English, from po/: for each
# language po/LINGUAS names, NSIS's own language (by the English name its PO
# file's Language-Team starts with, as NSIS names its language files) and
# a LangString for each of the installer's texts (texts.nsh), with gettext's
# msgmerge, msggrep and msgexec: each text of the template, in its PO
# file's translation, or in English where that has none (or a fuzzy one),
# as NSIS would leave it empty. The LangStrings of open_with.nsh are texts
# po/ has already, without a context, from the desktop's files: each takes
# the translation of its English text, which the template must hold.
#
#   translations.sh PO_DIR OUTPUT
set -euo pipefail
po=$(cd "$1" && pwd)
output=$2
nsis_languages=${NSIS_LANGUAGES:-/usr/share/nsis/Contrib/Language files}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shared=$(sed -n 's/^LangString \([A-Za-z]*\) ${LANG_ENGLISH} "\(.*\)"$/\1 \2/p' "$(dirname "$0")/open_with.nsh")
# For msgexec: a text as a LangString in language $1, named by its context,
# or, for the text $2 without a context, $3. A double quote is $\" to NSIS.
langstring='name=$MSGEXEC_MSGCTXT
  if [ -n "$2" ]; then
    [ -z "$name" ] && [ "$MSGEXEC_MSGID" = "$2" ] || exit 0
    name=$3
  fi
  [ -n "$name" ] || exit 0
  text=$(cat)
  [ -n "$text" ] || text=$MSGEXEC_MSGID
  printf "LangString %s \${%s} \"%s\"\n" "$name" "$1" "$(printf %s "$text" | sed "s/\"/\$\\\\\"/g")"'
while read -r name english; do
  [ -n "$(msgexec -i "$po/trovik.pot" sh -c "$langstring" - LANG_ENGLISH "$english" "$name")" ] || {
    echo "translations.sh: open_with.nsh's $name, '$english', is no text of po/trovik.pot without a context" >&2
    exit 1
  }
done <<<"$shared"

for language in $(grep -v -e '^#' -e '^$' "$po/LINGUAS"); do
  file=$po/$language.po
  name=$(sed -n 's/^"Language-Team: \([A-Za-z ]*[A-Za-z]\).*\\n"$/\1/p' "$file")
  if [ -z "$name" ] || [ ! -f "$nsis_languages/$name.nlf" ]; then
    echo "translations.sh: $language.po's Language-Team names no language NSIS has: '$name'" >&2
    exit 1
  fi
  symbol=LANG_$(tr '[:lower:] ' '[:upper:]_' <<<"$name")
  printf '!insertmacro MUI_LANGUAGE "%s"\n' "$name"
  merged=$work/$language.po
  msgmerge --quiet --no-fuzzy-matching -o - "$file" "$po/trovik.pot" |
    msgattrib --clear-fuzzy --empty --no-obsolete -o "$merged"
  msggrep --location='packaging/windows/texts.nsh' "$merged" | msgexec -i - sh -c "$langstring" - "$symbol" "" ""
  while read -r name english; do
    msgexec -i "$merged" sh -c "$langstring" - "$symbol" "$english" "$name"
  done <<<"$shared"
done >"$output"

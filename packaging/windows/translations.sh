#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Writes the installer's languages besides English, from po/: for each
# language po/LINGUAS names, NSIS's own language (by the English name its PO
# file's Language-Team starts with, as NSIS names its language files) and
# a LangString for each of the installer's texts (texts.nsh), with gettext's
# msggrep and msgexec. The LangStrings of open_with.nsh are texts po/ has
# already, without a context, from the desktop's files: each takes the
# translation of its English text, which the template must hold. A text a
# PO file leaves untranslated gets no LangString: NSIS shows the English.
#
#   translations.sh PO_DIR OUTPUT
set -euo pipefail
po=$(cd "$1" && pwd)
output=$2
nsis_languages=${NSIS_LANGUAGES:-/usr/share/nsis/Contrib/Language files}
shared=$(sed -n 's/^LangString \([A-Za-z]*\) ${LANG_ENGLISH} "\(.*\)"$/\1 \2/p' "$(dirname "$0")/open_with.nsh")
# For msgexec: the translation of the text $2 (without a context) as a
# LangString named $3 in language $1.
shared_text='[ -z "$MSGEXEC_MSGCTXT" ] && [ "$MSGEXEC_MSGID" = "$2" ] || exit 0
  text=$(sed "s/\"/\$\\\\\"/g"); [ -n "$text" ] || exit 0
  printf "LangString %s \${%s} \"%s\"\n" "$3" "$1" "$text"'
while read -r name english; do
  [ -n "$(msgexec -i "$po/trovik.pot" sh -c '[ -z "$MSGEXEC_MSGCTXT" ] && [ "$MSGEXEC_MSGID" = "$1" ] && echo found
    exit 0' - "$english")" ] || {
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
  # Each text in its name's context; a double quote is $\" to NSIS.
  msggrep --location='packaging/windows/texts.nsh' "$file" |
    msgexec -i - sh -c '[ -z "$MSGEXEC_MSGCTXT" ] && exit 0
      text=$(sed "s/\"/\$\\\\\"/g"); [ -n "$text" ] || exit 0
      printf "LangString %s \${%s} \"%s\"\n" "$MSGEXEC_MSGCTXT" "$1" "$text"' - "$symbol"
  while read -r name english; do
    msgexec -i "$file" sh -c "$shared_text" - "$symbol" "$english" "$name"
  done <<<"$shared"
done >"$output"

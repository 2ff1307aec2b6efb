#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Writes the installer's languages besides English, from po/: for each
# language po/LINGUAS names, NSIS's own language (by the English name its PO
# file's Language-Team starts with, as NSIS names its language files) and
# a LangString for each of the installer's texts (texts.nsh), with gettext's
# msggrep and msgexec.
#
#   translations.sh PO_DIR OUTPUT
set -euo pipefail
po=$(cd "$1" && pwd)
output=$2
nsis_languages=${NSIS_LANGUAGES:-/usr/share/nsis/Contrib/Language files}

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
      printf "LangString %s \${%s} \"%s\"\n" "$MSGEXEC_MSGCTXT" "$1" "$(sed "s/\"/\$\\\\\"/g")"' - "$symbol"
done >"$output"

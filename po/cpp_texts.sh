#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Writes the texts of C++ sources in every language of po/LINGUAS as a
# C++ table (desktop/open_texts.hpp's kLanguages), for a program that carries its
# translations in itself: each language with its Plural-Forms expression,
# which is C, as a function, and each translated text of the sources with
# its forms, a text that more than one of them has once. Untranslated and
# fuzzy texts are left out, as gettext leaves them: the program shows their
# English. With gettext's msgattrib, msggrep and msgexec.
#
#   cpp_texts.sh PO_DIR SOURCE... OUTPUT
#
# Each SOURCE as po/ names it: src/desktop/open_texts.cpp src/share/report_causes.cpp.
# The texts in the context "file name" come too wherever po/ has them from:
# the copy to send's name is the page's text, which the program shares.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: cpp_texts.sh PO_DIR SOURCE... OUTPUT" >&2
  exit 2
fi
po=$(cd "$1" && pwd)
sources=("${@:2:$#-2}")
output=${!#}
locations=()
for source in "${sources[@]}"; do locations+=(--location="$source"); done
locations+=(-J -e '^file name$')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each message as one line, its fields apart by tabs and each a C string's
# inside: FORM (-1 for a text without plural forms, else the form), msgid,
# msgid_plural, msgstr; a text in a context is its msgid after the
# context and the byte 4, as gettext's .mo files hold it. The header is a
# line of its own: header, its plural expression.
records() {
  msgattrib --translated --no-fuzzy "$1" | msggrep "${locations[@]}" |
    msgexec -i - sh -c '
      escape() { printf "%s" "$1" | sed -e "s/\\\\/\\\\\\\\/g" -e "s/\"/\\\\\"/g" -e "s/\t/\\\\t/g" |
        awk "NR > 1 { printf \"\\\\n\" } { printf \"%s\", \$0 }"; }
      text=$(cat)
      if [ -z "$MSGEXEC_MSGID" ]; then
        plural=$(printf "%s\n" "$text" | sed -n "s/^Plural-Forms:.*plural=\(.*\)$/\1/p" | sed "s/[; ]*$//")
        printf "header\t%s\n" "$plural"
      else
        key=$(escape "$MSGEXEC_MSGID")
        [ -z "${MSGEXEC_MSGCTXT+set}" ] || key="$(escape "$MSGEXEC_MSGCTXT")\\004$key"
        printf "%s\t%s\t%s\t%s\n" "${MSGEXEC_PLURAL_FORM:--1}" "$key" \
          "$(escape "${MSGEXEC_MSGID_PLURAL-}")" "$(escape "$text")"
      fi'
}

{
  printf '// Made by po/cpp_texts.sh from po/ for %s: not to be edited.\n' "${sources[*]}"
  printf '#include "desktop/open_texts.hpp"\n\nnamespace trovik {\n\nnamespace {\n\n'
  languages=()
  for language in $(grep -v -e '^#' -e '^$' "$po/LINGUAS"); do
    records "$po/$language.po" >"$work/records"
    plural=$(awk -F '\t' '$1 == "header" { print $2 }' "$work/records")
    if [ -z "$plural" ]; then
      echo "cpp_texts.sh: $language.po has no Plural-Forms" >&2
      exit 1
    fi
    # The expression is C, and as such C++ too.
    printf 'unsigned long plural_%s(unsigned long n) { return static_cast<unsigned long>(%s); }\n\n' \
      "$language" "$plural"
    awk -F '\t' -v language="$language" '
      $1 == "header" { next }
      # The forms of one text come one after another, from form 0.
      $1 <= 0 {
        if (count) finish()
        count++; msgid[count] = $2; plural[count] = ($1 == -1) ? "" : $3; forms = 0
      }
      { form[forms++] = $4 }
      function finish(   i) {
        printf "const char* const %s_%d[] = {", language, count
        for (i = 0; i < forms; i++) printf "%s\"%s\"", (i ? ", " : ""), form[i]
        printf "};\n"
        formcount[count] = forms
      }
      END {
        if (count) finish()
        printf "const TranslatedText %s_texts[] = {\n", language
        for (i = 1; i <= count; i++) {
          printf "    {\"%s\", %s, %s_%d, %d},\n", msgid[i], (plural[i] == "" ? "nullptr" : "\"" plural[i] "\""),
            language, i, formcount[i]
        }
        printf "};\n\n"
      }' "$work/records"
    languages+=("$language")
  done
  printf '}  // namespace\n\nconst Language kLanguages[] = {\n'
  for language in "${languages[@]}"; do
    printf '    {"%s", plural_%s, %s_texts, sizeof %s_texts / sizeof %s_texts[0]},\n' \
      "$language" "$language" "$language" "$language" "$language"
  done
  printf '};\nconst std::size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];\n\n'
  printf '}  // namespace trovik\n'
} >"$work/output"
mv "$work/output" "$output"

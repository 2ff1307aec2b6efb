#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Prints a PO file's translation of one text, on one line: the text given by
# its context (-c, as the installer's texts are) or by its English (-i),
# either written plainly, with no character a regular expression reads.
#
#   text.sh PO_FILE -c CONTEXT | -i ENGLISH
set -euo pipefail
case $2 in -c) field=-J ;; -i) field=-K ;; *) echo "usage: text.sh PO_FILE -c CONTEXT | -i ENGLISH" >&2; exit 2 ;; esac
msggrep "$field" -E -e "^$3\$" "$1" | msgattrib --no-wrap | sed -n 's/^msgstr "\(.*\)"$/\1/p' | tail -1

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The Debian package installed and used in the releases its users run, each
# a fresh minimal root of its own (tests/debian_root.sh), so that the
# machine running the check keeps its own packages and desktop as they
# were: tests/package_installed.sh in each. Needs root and debootstrap.
#
#   package_roots.sh DEB SOURCE_DIR SUITE...
set -euo pipefail
deb=$(realpath "$1")
source=$(cd "$2" && pwd)
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each language's name for the dump's type, as its PO file gives it.
for language in $(grep -v -e '^#' -e '^$' "$source/po/LINGUAS"); do
  printf '%s\t%s\n' "$language" "$(bash "$source/po/text.sh" "$source/po/$language.po" -i 'AVM capture dump')"
done >"$work/type-names"
for suite in "$@"; do
  DEBIAN_ROOT_VARIANT=minbase bash "$source/tests/debian_root.sh" "$suite" \
    "bash package_installed.sh ./$(basename "$deb") ./example.avm ./desktop_open.sh ./type-names" \
    "$deb" "$source/examples/example.avm" "$source/tests/package_installed.sh" "$source/tests/desktop_open.sh" \
    "$work/type-names"
done

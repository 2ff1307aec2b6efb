#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Prints the command the README marks with <!-- MARK --> (the code block
# after the mark), as a newcomer would copy it; fails where there is none.
#
#   readme_command.sh MARK [README]
set -euo pipefail
readme=${2:-$(dirname "$0")/../README.md}
command=$(awk -v mark="<!-- $1 -->" '$0 == mark {found=1; next}
  found && /^```$/ {if (inblock) exit; inblock=1; next} inblock {print}' "$readme")
[ -n "$command" ] || { echo "no command marked <!-- $1 --> in $readme" >&2; exit 1; }
printf '%s\n' "$command"

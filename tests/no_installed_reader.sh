#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The reader checks load the source's reader into tshark and Wireshark; one
# installed where every Wireshark loads it (by trovik's package or a source
# install) would be loaded beside it and fail them for no fault of the
# source's. Says so, and how to run the checks, rather than let them fail.
set -euo pipefail
global=$(tshark -G folders 2>/dev/null | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')
if [ -n "$global" ] && [ -f "$global/trovik.lua" ]; then
  echo "FAIL: a trovik reader is installed in $global, which Wireshark loads beside the one checked;" \
    "remove it (apt remove trovik, or delete the file) to run this check"
  exit 1
fi

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Proves that each tool the checks drive really starts on this machine, so
# that a broken install shows here, named, rather than as a check that
# fails far into the run with an unrelated message: Wine runs a Windows
# program in a throwaway prefix, Emscripten compiles, Chromium, Firefox and
# WebKit start, qemu-user runs an Arm and an s390x program, Xvfb, tshark and
# npm start. Every tool is tried; the exit status is 1 if any failed.
set -uo pipefail
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=()
# Runs "$@" with output to a file; on failure, records the tool, what it
# was asked and the last lines it printed.
try() {
  local tool=$1 what=$2
  shift 2
  if ! timeout 300 "$@" >"$work/out" 2>&1; then
    failed+=("$tool does not $what: $(tail -3 "$work/out" | tr '\n' ' ')")
    return 1
  fi
}
says() { grep -q "$1" "$work/out" || { failed+=("$2 printed: $(tail -3 "$work/out" | tr '\n' ' ')"); }; }

if try wine "run a Windows program" env WINEPREFIX="$work/prefix" WINEDEBUG=-all wine cmd /c echo started; then
  says started "wine cmd /c echo"
elif dpkg-query -W -f='${Status}' wine32:armhf 2>/dev/null | grep -q 'install ok installed'; then
  failed+=("wine: wine32:armhf is installed, and /usr/bin/wine runs its ARM loader; remove it (apt-get remove wine32:armhf)")
fi

printf 'int main(void) { return 0; }\n' >main.c
try emscripten "compile" emcc -c main.c -o main.o

try chromium "start headless" chromium --headless --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$work/chromium" \
  --dump-dom 'data:text/html,<p>started</p>' && says started chromium
printf '<p>started</p>\n' >page.html
mkdir firefox
try firefox "start headless" env HOME="$work" firefox-esr --headless --no-remote --profile "$work/firefox" \
  --screenshot "$work/firefox.png" "file://$work/page.html" &&
  { [ -s "$work/firefox.png" ] || failed+=("firefox-esr took no screenshot"); }
# MiniBrowser has no headless mode of its own: on a virtual display it must
# still be running when ended after a few seconds; WebKitWebDriver, which the
# page's tests drive it through, must start too.
minibrowser=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser 2>/dev/null | head -1)
if [ -z "$minibrowser" ]; then
  failed+=("webkit: no MiniBrowser (Debian: webkit2gtk-driver)")
else
  status=0
  xvfb-run -a timeout 8 "$minibrowser" "file://$work/page.html" >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 124 ] ||
    failed+=("webkit: MiniBrowser ended by itself (exit $status): $(tail -3 "$work/out" | tr '\n' ' ')")
  try webkit "start its WebDriver" WebKitWebDriver --help
fi

printf '#include <stdio.h>\nint main(void) { puts("started"); return 0; }\n' >hello.c
for kind in aarch64-linux-gnu:aarch64 arm-linux-gnueabihf:arm s390x-linux-gnu:s390x; do
  triplet=${kind%%:*}
  try "$triplet-gcc" "compile" "$triplet-gcc" hello.c -o "hello-$triplet" &&
    try "qemu-${kind##*:}" "run the $triplet program it built" "qemu-${kind##*:}" -L "/usr/$triplet" "./hello-$triplet" &&
    says started "qemu-${kind##*:}"
done

try xvfb "start" xvfb-run -a true
try tshark "start" tshark --version
try npm "start" npm --version

if [ ${#failed[@]} -gt 0 ]; then
  echo "The checks cannot run here: a tool they need does not work." >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "every tool the checks drive starts: Wine, Emscripten, Chromium, Firefox, WebKit, qemu-user, Xvfb, tshark, npm"

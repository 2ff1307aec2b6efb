#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The Debian packages that building trovik and running every check need, in
# the one list that the test command (tests/all.sh) uses. Installs the
# missing ones when run as root; otherwise says so, and fails. Then proves
# that the tools the checks drive really start (tests/tools_start.sh),
# naming any that does not. The page's tests also need npm packages, which
# tests/all.sh installs from web/package-lock.json.
set -euo pipefail
packages=(
  g++ cmake                                   # the build
  libgtest-dev googletest libpcap-dev         # the tests, and outputs read back with libpcap
  tshark tcpdump                              # the analysers the outputs are opened in
  python3                                     # tshark's dissections read back for the copy to send
  lua5.2 wireshark xvfb xdotool imagemagick   # the Wireshark reader: driven on its own, and in the window
  groff-base man-db mandoc lintian dpkg-dev zip unzip  # the manual, the package, the zip
  devscripts                                  # hardening-check on the packaged binary
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin  # a dump on the desktop
  gettext                                     # the desktop's texts in every language, and their checks
  nsis pandoc librsvg2-bin icoutils liblnk-utils  # the Windows installer, its readme, its icon, its shortcuts
  clang libclang-rt-14-dev                    # the sanitizer build and the fuzzer
  clang-tidy clang-format cppcheck            # the static checks
  g++-s390x-linux-gnu qemu-user               # the big-endian build
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf  # the Arm builds of the packages, also under qemu-user
  libc6:arm64 libstdc++6:arm64 libc6:armhf libstdc++6:armhf  # what their packages depend on, read off these
  reuse                                       # every file's licence
  debootstrap                                 # the package installed in roots of Debian 12 and 13
  g++-mingw-w64-x86-64-posix wine wine64      # the Windows build, run under Wine
  locales                                     # the installer in German, under Wine
  emscripten nodejs                           # the page: the conversion as WebAssembly, its tests' driver
  chromium firefox-esr webkit2gtk-driver      # the browsers the page is tested in (WebKit: MiniBrowser)
)
# Debian ships npm apart from nodejs; a Node.js from elsewhere carries its
# own and conflicts with Debian's.
command -v npm >/dev/null || packages+=(npm)
# The Arm packages' dependencies are read off Arm's own libraries, which
# install beside the machine's as packages of a foreign architecture.
foreign=(arm64 armhf)
# Wine stays the machine's own architecture. Left to itself, apt meets
# wine64's recommendation of wine32 with wine32:armhf once armhf is added,
# and /usr/bin/wine then prefers that ARM loader: every Windows program
# fails with "Exec format error". apt is told never to install a Wine
# package of a foreign architecture, and one an earlier install left goes.
pin=/etc/apt/preferences.d/trovik-foreign-wine
pin_text=$(printf 'Package:%s\nPin: version *\nPin-Priority: -1\n' "$(printf ' *wine*:%s' "${foreign[@]}")")
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
mapfile -t stray < <(dpkg-query -W -f='${db:Status-Abbrev}${binary:Package}\n' '*wine*' 2>/dev/null |
  awk -v foreign=" ${foreign[*]} " '$1 == "ii" && split($2, name, ":") == 2 && index(foreign, " " name[2] " ") {print $2}')
here=$(dirname "$0")
if [ ${#missing[@]} -eq 0 ] && [ ${#stray[@]} -eq 0 ] && [ "$(cat "$pin" 2>/dev/null)" = "$pin_text" ]; then
  exec bash "$here/tools_start.sh"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "The checks need Debian packages that are not installed${stray[*]:+, and Wine of another architecture (${stray[*]}) removed}." >&2
  echo "As root, run: bash $0" >&2
  exit 1
fi
echo "+ apt-get install ${missing[*]} ${stray[*]/%/-}"
export DEBIAN_FRONTEND=noninteractive
printf '%s\n' "$pin_text" >"$pin"
for arch in "${foreign[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
# Another apt at work on the machine holds its lock a while; wait for it
# rather than fail.
apt-get update -q -o DPkg::Lock::Timeout=600
apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing[@]}" "${stray[@]/%/-}"
exec bash "$here/tools_start.sh"

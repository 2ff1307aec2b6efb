#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The Debian packages that building trovik and running every check need, in
# the one list that the test command (tests/all.sh) uses. Installs the
# missing ones when run as root; otherwise prints the apt-get line that
# would, and fails. Then proves that the tools the checks drive really start
# (tests/tools_start.sh), naming any that does not. The page's tests also
# need npm packages, which tests/all.sh installs from web/package-lock.json.
set -euo pipefail
packages=(
  g++ cmake                                   # the build
  libgtest-dev googletest libpcap-dev         # the tests, and outputs read back with libpcap
  tshark tcpdump                              # the analysers the outputs are opened in
  lua5.2 wireshark xvfb xdotool imagemagick   # the Wireshark reader: driven on its own, and in the window
  groff-base man-db mandoc lintian dpkg-dev unzip  # the manual, the package, the zip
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
# With armhf added, apt meets wine64's recommendation of wine32 with
# wine32:armhf, and /usr/bin/wine then prefers that ARM loader to the amd64
# one: every Windows program fails with "Exec format error". It is never
# installed, and removed where an earlier install left it.
unwanted=(wine32:armhf)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
stray=()
for p in "${unwanted[@]}"; do installed "$p" && stray+=("$p"); done
here=$(dirname "$0")
if [ ${#missing[@]} -eq 0 ] && [ ${#stray[@]} -eq 0 ]; then
  exec bash "$here/tools_start.sh"
fi

command="dpkg --add-architecture arm64 && dpkg --add-architecture armhf && apt-get update && apt-get install -y ${missing[*]} ${unwanted[*]/%/-}"
if [ "$(id -u)" -ne 0 ]; then
  echo "The checks need Debian packages that are not installed. As root, run:" >&2
  echo "  $command" >&2
  exit 1
fi
echo "+ $command"
export DEBIAN_FRONTEND=noninteractive
# The Arm packages' dependencies are read off Arm's own libraries, which
# install beside the machine's as packages of a foreign architecture.
for arch in arm64 armhf; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
# Another apt at work on the machine holds its lock a while; wait for it
# rather than fail.
apt-get update -q -o DPkg::Lock::Timeout=600
apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing[@]}" "${unwanted[@]/%/-}"
exec bash "$here/tools_start.sh"

#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Everything CI checks, in order, each in a build directory of its own, after
# installing the Debian packages it needs (tests/packages.sh):
#   0. the page, the conversion compiled to WebAssembly (Emscripten), which
#      the packages of steps 1 and 5 carry;
#   1. the test suite in the normal build (g++), the package and the
#      Wireshark reader (tshark, and its window under Xvfb) included, and the
#      package installed and used in fresh Debian 12 and 13 roots;
#   2. the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (clang);
#   3. the fuzzer on its corpus for FUZZ_SECONDS (default 60);
#   4. s390x (big-endian), arm64 and armhf builds: their unit tests under
#      qemu-user, and the same outputs as the normal build on the same runs;
#   5. a 64-bit Windows build (mingw-w64): the zip and the installer with the
#      README's command, its unit tests under Wine, the zip, the installer
#      in a Wine prefix of its own, and the same outputs and messages as the
#      normal build on the same runs;
#   6. the release, with the README's command, in two clones of HEAD: the
#      same bytes from both, every file in order (tests/release.sh); built
#      again by a user who is not root, the same bytes, and that user's
#      source install into their home (tests/user_release.sh); in the
#      unpacked source tarball, which has no git history, the test suite and
#      the release, the same bytes again;
#   7. reuse lint, clang-format, clang-tidy and cppcheck;
#   8. the page in Chromium, Firefox and WebKit (headless, and Chromium with windows
#      on a virtual X display for its save dialog), driven from Node.js with
#      the npm packages pinned in web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
step() { printf '\n=== %s\n' "$*"; }

bash tests/packages.sh

step "the page (Emscripten), with the README's command"
web_command=$(bash tests/readme_command.sh web)
bash -euo pipefail -c "$web_command"
page=$PWD/build-web/convert.html

step "normal build"
cmake -S . -B build -DBUILD_TESTING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTROVIK_PAGE="$page" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

step "the package installed and used in fresh Debian 12 and 13 roots"
(cd build && cpack -G DEB -B "$PWD/package" >/dev/null)
bash tests/package_roots.sh build/package/trovik_*_amd64.deb . bookworm trixie

step "sanitizer build"
CXX=clang++ cmake -S . -B build-asan -DTROVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan -j "$jobs"
# The package is built and checked from the normal build; a sanitized binary
# is no thing to package. The Wireshark reader is Lua, which the sanitizers do
# not see, and their runtime cannot be preloaded into tshark. The share
# check runs the sanitized programs on every dump but leaves tshark's
# reading of their outputs to the normal build, which reads the same bytes:
# the sanitizers watch the C++, not Python's comparisons.
TROVIK_SHARE_ORACLE=off ctest --test-dir build-asan --output-on-failure -j "$jobs" \
  -E '^(packaging|wireshark.*)$'

step "fuzzer, ${FUZZ_SECONDS:-60} s"
bash fuzz/run.sh "${FUZZ_SECONDS:-60}"

step "big-endian s390x, arm64 and armhf builds (under qemu-user)"
for kind in s390x arm64 armhf; do
  cmake -S . -B "build-$kind" -DCMAKE_TOOLCHAIN_FILE="cmake/$(dpkg-architecture -a "$kind" -qDEB_HOST_MULTIARCH).cmake" \
    -DTROVIK_END_TO_END_TESTS=OFF -DTROVIK_GTEST_SOURCE=/usr/src/googletest >/dev/null
  cmake --build "build-$kind" -j "$jobs"
  ctest --test-dir "build-$kind" --output-on-failure -j "$jobs"
  bash tests/compare_builds.sh "$kind" build "build-$kind" .
done

step "Windows build (mingw-w64, under Wine): the README's zip and installer, then the tests"
# One wineserver for the whole step: left to itself it ends a few seconds
# after its last program, and a program starting just then loses it
# ("recvmsg: Connection reset by peer"). It needs its prefix's folder, which
# Wine fills at its first run; one already running serves as well. Wine's
# own services, which stay with the server, are started here with no
# output, so that none holds the test runner's output open. The prefix is
# the step's own, with a home of its own (tests/wine_prefix.sh), from the
# first build on (the unit tests are listed by running them under Wine), and
# the user's real home must come out of the step as it went in.
real_home=$HOME
. tests/wine_prefix.sh
wine_work=$(mktemp -d)
home_listing "$real_home" "$PWD" >"$wine_work.home-before"
wine_prefix "$wine_work"
WINEDEBUG=-all wineserver -p || true
WINEDEBUG=-all wine wineboot </dev/null >/dev/null 2>&1
windows_command=$(bash tests/readme_command.sh windows)
bash -euo pipefail -c "$windows_command"
version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
for file in "build-windows/trovik-$version-win64.zip" "build-windows/trovik-$version-win64-setup.exe"; do
  [ -f "$file" ] || { echo "the README's command made no $file" >&2; exit 1; }
done
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=ON \
  -DTROVIK_END_TO_END_TESTS=OFF -DTROVIK_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTROVIK_PAGE="$page" >/dev/null
cmake --build build-windows -j "$jobs"
# A test that fails is run once more: Wine's programs started through the
# shell (start, cmd) have failed once in a fresh root with "ShellExecuteEx
# failed: Internal error" where the same builds pass alone. A failure that
# comes again still fails the step, and the first one stays in the output.
ctest --test-dir build-windows --output-on-failure -j "$jobs" --repeat until-pass:2
bash tests/compare_builds.sh windows build build-windows .
wineserver -k || true
unset WINEPREFIX XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export HOME=$real_home
home_listing "$HOME" "$PWD" >"$wine_work.home-after"
if ! cmp -s "$wine_work.home-before" "$wine_work.home-after"; then
  echo "the Windows checks changed $HOME:" >&2
  diff "$wine_work.home-before" "$wine_work.home-after" | head -20 >&2
  exit 1
fi
rm -rf "$wine_work" "$wine_work.home-before" "$wine_work.home-after"

step "the release: the README's command in two clones of HEAD at other paths and umasks, the same bytes"
# A tree from the source tarball has no history to clone.
if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  release_command=$(bash tests/readme_command.sh release)
  release_work=$(mktemp -d)
  commit=$(git rev-parse HEAD)
  # The second clone as a user whose group may write: its files are 0664.
  for clone in first:0022 second/deeper:0002; do
    (
      umask "${clone#*:}"
      git clone -q . "$release_work/${clone%:*}"
      git -C "$release_work/${clone%:*}" checkout -q "$commit"
      cd "$release_work/${clone%:*}" && bash -euo pipefail -c "$release_command"
    )
  done
  cmp "$release_work/first/dist/SHA256SUMS" "$release_work/second/deeper/dist/SHA256SUMS" ||
    { echo "two clones gave different release files" >&2; exit 1; }
  bash tests/release.sh "$release_work/first/dist" .
  step "the release as a user who is not root: the same bytes; and that user's source install into their home"
  bash tests/user_release.sh . "$commit" "$release_work/first/dist/SHA256SUMS"

  step "the test suite in the unpacked source tarball, as a distribution builds it"
  tar -xzf "$release_work"/first/dist/trovik-*.tar.gz -C "$release_work"
  tarball_tree=$(echo "$release_work"/trovik-*/)
  cmake -S "$tarball_tree" -B "$tarball_tree/build" -DBUILD_TESTING=ON >/dev/null
  cmake --build "$tarball_tree/build" -j "$jobs"
  ctest --test-dir "$tarball_tree/build" --output-on-failure -j "$jobs"
  step "the release from the unpacked source tarball, as root unpacks it: the same bytes as from a clone"
  (cd "$tarball_tree" && bash -euo pipefail -c "$release_command")
  grep -v '\.tar\.gz$' "$release_work/first/dist/SHA256SUMS" | cmp - "$tarball_tree/dist/SHA256SUMS" ||
    { echo "the source tarball gave other release files than a clone" >&2; exit 1; }
  rm -rf "$release_work"
else
  echo "not checked: the release in two clones, which needs the git history this tree lacks"
fi

step "static checks"
reuse lint --quiet || { reuse lint; exit 1; }
# The project's files: git's list, or in a tree with no history (the source
# tarball) every file outside the build folders.
tracked() {
  if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
    git ls-files "$@"
  else
    local pattern
    for pattern in "$@"; do
      find . -path './build*' -prune -o -path ./web/node_modules -prune -o -path ./dist -prune -o \
        -type f -path "./$pattern" -print | sed 's|^\./||'
    done | sort
  fi
}
sources=$(tracked '*.cpp' '*.hpp')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $sources
# shellcheck disable=SC2086
clang-tidy -p build --quiet $(tracked 'src/*.cpp' 'tools/*.cpp' 'bench/*.cpp' 'tests/*.cpp' | grep -v '_windows\.cpp$')
clang-tidy --quiet fuzz/conversion_fuzzer.cpp -- -std=c++17 -Isrc -Itools
# The Windows backings, as the Windows build compiles them, against
# mingw-w64's headers and C++ library (its compiler's own intrinsics headers
# are GCC's and not for clang).
windows_headers=(--extra-arg=--target=x86_64-w64-mingw32)
for dir in $(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 | grep -E '^ /.*/include/c\+\+'); do
  windows_headers+=("--extra-arg=-isystem$dir")
done
windows_headers+=(--extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
# shellcheck disable=SC2046
clang-tidy -p build-windows --quiet "${windows_headers[@]}" $(tracked 'src/*_windows.cpp')
cppcheck --enable=warning,style,performance,portability --std=c++17 --library=googletest \
  --library=posix --error-exitcode=1 --inline-suppr --quiet -I src -I tools src tools fuzz bench tests
echo "clean"

step "the page in Chromium, Firefox and WebKit"
(cd web && npm ci --no-audit --no-fund)
# On a virtual X display: saving into a file the user picks goes through the
# desktop's own dialog, which only a browser with windows shows.
TROVIK_BUILD=$PWD/build TROVIK_PAGE=$page xvfb-run -a -s "-screen 0 1280x1024x24" node --test web/test/

step "all checks passed"

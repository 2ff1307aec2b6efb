#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Builds every release file of the version in packaging/changelog from this
# clone's committed sources, into one folder with their SHA256SUMS:
#
#   trovik_VERSION_{amd64,arm64,armhf}.deb     the Debian packages
#   trovik-VERSION-win64-setup.exe, -win64.zip  Windows
#   trovik-VERSION-convert.html, trovik.lua     the page and the Wireshark reader alone
#   trovik-VERSION.tar.gz                       the source, as git archive gives it
#                                               (from a clone only)
#
# Run on an amd64 Debian machine with tests/packages.sh's packages. Every
# time stamped into a file is SOURCE_DATE_EPOCH, by default the latest
# changelog entry's, so two clones of one commit give the same bytes.
#
#   release.sh [DIR]    (DIR defaults to dist/ in the clone)
#
# DIR is emptied of an earlier release's files first. A folder that holds
# anything else, the user's files, or the source tree itself, is refused
# before anything is built or removed.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
cd "$source"
dist=$(realpath -m "${1:-dist}")
refuse() {
  echo "release.sh: $dist $*; name a new or empty folder, or an earlier release's" >&2
  exit 2
}
[[ $source/ == "${dist%/}/"* ]] && refuse "is the source tree or holds it"
# An earlier release: SHA256SUMS and the files it names, nothing else.
earlier=()
if [ -e "$dist" ] || [ -L "$dist" ]; then
  [ -d "$dist" ] && [ ! -L "$dist" ] || refuse "is not a folder"
  if [ -n "$(ls -A "$dist")" ]; then
    [ -f "$dist/SHA256SUMS" ] || refuse "holds files that no release made"
    mapfile -t earlier < <(sed -n 's/^[0-9a-f]\{64\}  //p' "$dist/SHA256SUMS")
    while IFS= read -r -d '' entry; do
      name=${entry#"$dist"/}
      [ "$name" = SHA256SUMS ] && continue
      [ -f "$entry" ] && [ ! -L "$entry" ] && printf '%s\n' "${earlier[@]}" | grep -qxF -- "$name" ||
        refuse "holds '$name', which no release made"
    done < <(find "$dist" -mindepth 1 -maxdepth 1 -print0)
  fi
fi
# The files are built from the working tree and the source archive from the
# commit: they are one release only where the two are the same. The
# unpacked source archive has no commit: from it, the same files but that
# archive.
clone=no
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  clone=yes
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: the clone has uncommitted changes; commit them or build from a clean clone" >&2
    exit 1
  fi
fi
version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/changelog -STimestamp)}
# Files are made with the same permissions whatever the user's umask.
umask 022
jobs=$(nproc)
builds=$source/build-release
rm -rf "$builds"
for name in "${earlier[@]}"; do rm -f "$dist/$name"; done
rm -f "$dist/SHA256SUMS"
mkdir -p "$builds" "$dist"
step() { printf '\n=== release %s: %s\n' "$version" "$*"; }

step "the page"
emcmake cmake -S . -B "$builds/web" >/dev/null
cmake --build "$builds/web" -j "$jobs"
page=$builds/web/convert.html
cp "$page" "$dist/trovik-$version-convert.html"
cp wireshark/trovik.lua "$dist/trovik.lua"

# Each Debian architecture: its multiarch triplet, which names its
# toolchain file (none for the machine's own) and the folder under which
# Debian's Wireshark of that architecture loads Lua plugins.
# trovik reads files that other people send its users: its packages are
# hardened as Debian builds its own, with every feature dpkg-buildflags has
# for the architecture, and the stack clash protection newer dpkg adds.
# Control-flow protection would need Debian 12's C library start files to
# carry it, which they do not.
hardening() {
  eval "$(DEB_HOST_ARCH=$1 DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  export CFLAGS="$CPPFLAGS $CFLAGS -fstack-clash-protection" CXXFLAGS="$CPPFLAGS $CXXFLAGS -fstack-clash-protection"
}
for arch in amd64 arm64 armhf; do
  step "the Debian package for $arch"
  multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH)
  toolchain=()
  [ "$arch" = "$(dpkg --print-architecture)" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="cmake/$multiarch.cmake")
  (
    hardening "$arch"
    cmake -S . -B "$builds/$arch" "${toolchain[@]}" -DBUILD_TESTING=OFF -DTROVIK_PAGE="$page" \
      -DTROVIK_WIRESHARK_PLUGIN_DIR="/usr/lib/$multiarch/wireshark/plugins" >/dev/null
    cmake --build "$builds/$arch" -j "$jobs"
    # dpkg-shlibdeps reads the dependencies off the target's own libraries
    # (libc6:ARCH and the like, installed beside the machine's own).
    cd "$builds/$arch" && DEB_HOST_ARCH=$arch cpack -G DEB -B "$builds/$arch/package" >/dev/null
  )
  cp "$builds/$arch/package/trovik_${version}_$arch.deb" "$dist/"
done

step "Windows"
cmake -S . -B "$builds/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF \
  -DTROVIK_PAGE="$page" >/dev/null
cmake --build "$builds/windows" -j "$jobs" --target all installer
(cd "$builds/windows" && cpack -G ZIP -B "$builds/windows/package" >/dev/null)
cp "$builds/windows/trovik-$version-win64-setup.exe" "$builds/windows/package/trovik-$version-win64.zip" "$dist/"

if [ "$clone" = yes ]; then
  step "the source"
  # git archive writes its entries group-writable unless told otherwise.
  git -c tar.umask=0022 archive --format=tar.gz --prefix="trovik-$version/" -o "$dist/trovik-$version.tar.gz" HEAD
else
  step "not the source archive: this tree is not a git clone"
fi

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
  xargs sha256sum >SHA256SUMS)
step "done: $dist"
cat "$dist/SHA256SUMS"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The release folder that packaging/release.sh made holds every release
# file and nothing else, each as its SHA256SUMS says; each Debian package
# has its architecture, dependencies read off that architecture's libraries,
# the page, the reader where that architecture's Wireshark loads it, the
# example, the licence and the notices; lints clean; and unpacks into a
# scratch root of dpkg's own. The Windows files carry the licence, the
# notices and the example.
#
#   release.sh DIST_DIR SOURCE_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -SVersion)

expected=$(printf '%s\n' SHA256SUMS "trovik-$version-convert.html" "trovik-$version-win64-setup.exe" \
  "trovik-$version-win64.zip" "trovik-$version.tar.gz" trovik.lua "trovik_${version}_amd64.deb" \
  "trovik_${version}_arm64.deb" "trovik_${version}_armhf.deb" | LC_ALL=C sort)
[ "$(ls "$dist" | LC_ALL=C sort)" = "$expected" ] || fail "the release holds: $(ls "$dist")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
[ "$(wc -l <"$dist/SHA256SUMS")" -eq $(($(wc -l <<<"$expected") - 1)) ] || fail "SHA256SUMS misses a file"

cmp -s "$dist/trovik.lua" "$source/wireshark/trovik.lua" || fail "trovik.lua is not the source's"
# Handed out alone, the reader carries what MIT asks to go with every copy:
# the licence as LICENSE words it, copyright line and permission notice, in
# its comments.
comments=$(sed -n 's/^-- \{0,1\}//p' "$dist/trovik.lua")
[[ $comments == *"$(cat "$source/LICENSE")"* ]] || fail "trovik.lua does not carry LICENSE in its comments"
grep -qx "trovik-$version/packaging/release.sh" <<<"$(tar -tzf "$dist/trovik-$version.tar.gz")" ||
  fail "the source archive lacks packaging/release.sh"

for arch in amd64 arm64 armhf; do
  multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH)
  # As readelf names the machine.
  machine=$(case $arch in amd64) echo X86-64 ;; arm64) echo AArch64 ;; armhf) echo ARM ;; esac)
  deb=$dist/trovik_${version}_$arch.deb
  info=$(dpkg-deb --info "$deb")
  grep -qx " Architecture: $arch" <<<"$info" || fail "$arch: $(grep Architecture <<<"$info")"
  # As a native build's dpkg-shlibdeps gives them: no cross package, no
  # architecture qualifier.
  depends=$(sed -n 's/^ Depends: //p' <<<"$info")
  grep -qE '^libc6 \(>= [0-9.]+\)(, [a-z0-9+.-]+ \(>= [0-9.]+\))*$' <<<"$depends" ||
    fail "$arch depends on: $depends"
  report=$(lintian --allow-root "$deb" 2>&1 | grep -E '^[EW]:' || true)
  [ -z "$report" ] || fail "lintian on $arch: $report"

  # Unpacked by dpkg into a root of its own, which takes the architecture.
  root=$work/root-$arch
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  [ "$arch" = "$(dpkg --print-architecture)" ] || dpkg --root="$root" --add-architecture "$arch"
  dpkg --root="$root" --force-depends --unpack "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --root could not unpack the $arch package: $(tail -3 "$work/dpkg.log")"
  dpkg --root="$root" -s trovik | grep -qx 'Status: install ok unpacked' || fail "$arch: not unpacked"
  for path in usr/bin/trovik usr/bin/trovik-share usr/share/trovik/convert.html \
              "usr/lib/$multiarch/wireshark/plugins/trovik.lua" \
              usr/share/doc/trovik/examples/example.avm usr/share/doc/trovik/copyright \
              usr/share/doc/trovik/THIRD-PARTY usr/share/doc/trovik/README.md \
              usr/share/man/man1/trovik.1.gz usr/share/man/man1/trovik-share.1.gz \
              usr/share/applications/trovik.desktop; do
    [ -f "$root/$path" ] || fail "the $arch package put no /$path"
  done
  for program in trovik trovik-share; do
    binary=$root/usr/bin/$program
    readelf -h "$binary" | grep -q "Machine: *.*$machine" ||
      fail "the $arch package's $program is for $(readelf -h "$binary" | grep Machine)"
    # Hardened as Debian's own packages: on this machine's architecture, as
    # hardening-check reads it (its control-flow check aside, which no
    # binary built on Debian 12 passes); on the others, bound at once and
    # calling the stack protector's and the fortified functions' checks.
    if [ "$arch" = "$(dpkg --print-architecture)" ]; then
      hardening-check --nocfprotection "$binary" >"$work/hardening" ||
        fail "the $arch package's $program is not hardened: $(grep -E ': no|unknown' "$work/hardening")"
    else
      readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW' || fail "the $arch package's $program binds lazily"
      symbols=$(readelf --dyn-syms -W "$binary")
      grep -q __stack_chk_fail <<<"$symbols" || fail "the $arch package's $program has no stack protector"
      grep -q '__[a-z]*_chk' <<<"$symbols" || fail "the $arch package's $program calls no fortified function"
    fi
  done
  cmp -s "$root/usr/share/trovik/convert.html" "$dist/trovik-$version-convert.html" ||
    fail "the $arch package's page is not the release's"
  grep -q 'License: Expat' "$root/usr/share/doc/trovik/copyright" || fail "$arch: the copyright names no licence"
  grep -q 'Rich Felker' "$root/usr/share/doc/trovik/THIRD-PARTY" || fail "$arch: THIRD-PARTY lacks musl's notice"
done

listing=$(unzip -Z1 "$dist/trovik-$version-win64.zip")
for file in trovik.exe trovik-share.exe trovik-share.html convert.html LICENSE.txt THIRD-PARTY.txt \
            example.avm trovik.lua; do
  grep -qx "trovik-$version-win64/$file" <<<"$listing" || fail "the zip lacks $file"
done
echo "the release holds every file, each as SHA256SUMS says; the three packages are in order"

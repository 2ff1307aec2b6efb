#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Runs a command in a Debian root that has never seen the project: made by
# debootstrap from this machine's own Debian mirror, with the release's
# main, updates and security suites as the Debian installer sets them up,
# this machine's certificate authorities (its package clients may reach a
# registry through one), /proc, /sys, its own /dev/pts and /dev/shm. Each
# PATH is copied into /build first; the command runs there as root with
# bash, in a bare environment. The root is removed afterwards whatever
# happens, and the exit status is the command's. Needs root and debootstrap.
#
#   debian_root.sh SUITE COMMAND [PATH...]
#
# DEBIAN_ROOT_VARIANT picks debootstrap's variant (minbase for the smallest
# root a package may land in); DEBIAN_ROOT_KEEP=1 leaves the root in place.
set -euo pipefail
suite=$1
command=$2
shift 2
[ "$(id -u)" -eq 0 ] || { echo "debian_root.sh: making a root needs root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "debian_root.sh: needs debootstrap (Debian: debootstrap)" >&2; exit 1; }

# The mirror this machine's apt uses for Debian and for its security
# suite, as apt itself reports them; Debian's own where it names none.
mirror_of() {
  apt-cache policy | awk -v dist="$1/main" '$3 == dist && $2 ~ /^https?:/ {print $2; exit}'
}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(mirror_of "$codename")
security=$(mirror_of "$codename-security")
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

# Not under /tmp, which a check may mount a small file system over.
root=$(mktemp -d /var/tmp/debian-root.XXXXXX)
chmod 755 "$root"
teardown() {
  local status=$?
  # Every file system mounted in the root, ours and whatever a command inside
  # mounted and left (a check's tmpfs, a root of its own), deepest first.
  awk -v root="$root/" 'index($2, root) == 1 {print $2}' /proc/self/mounts | sort -r |
    while read -r point; do umount -l "$point" 2>/dev/null || true; done
  if [ "${DEBIAN_ROOT_KEEP:-}" = 1 ]; then
    echo "debian_root.sh: the root is kept in $root" >&2
  elif awk -v root="$root/" 'index($2, root) == 1 {found=1} END {exit !found}' /proc/self/mounts; then
    echo "debian_root.sh: $root still has file systems mounted; not removed" >&2
    status=1
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT TERM

variant=()
[ -n "${DEBIAN_ROOT_VARIANT:-}" ] && variant=(--variant="$DEBIAN_ROOT_VARIANT")
echo "debian_root.sh: making a Debian $suite root from $mirror in $root"
debootstrap "${variant[@]}" --include=ca-certificates "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"

{
  echo "deb $mirror $suite main"
  # The development release has neither updates nor security suites.
  if [ "$suite" != sid ] && [ "$suite" != unstable ]; then
    echo "deb $mirror $suite-updates main"
    echo "deb $security $suite-security main"
  fi
} >"$root/etc/apt/sources.list"
apt-config dump | grep -E '^Acquire::[a-z]+::Proxy ' >"$root/etc/apt/apt.conf.d/01proxy" || rm -f "$root/etc/apt/apt.conf.d/01proxy"
# A root that is thrown away needs no fsync after every file dpkg writes,
# as Debian's own build roots have it: installing is several times faster.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp -L /etc/hosts "$root/etc/hosts"
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null 2>&1
fi

mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
ln -sf pts/ptmx "$root/dev/ptmx"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

mkdir -p "$root/build"
for path in "$@"; do cp -a "$path" "$root/build/"; done

status=0
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM=dumb CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-60}" \
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
  bash -c "cd /build && $command" </dev/null || status=$?
exit "$status"

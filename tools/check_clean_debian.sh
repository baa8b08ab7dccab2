#!/usr/bin/env bash
# Proves the README's set-up on a Debian 12 that has nothing installed: builds a minimal
# bookworm root with debootstrap (once, kept in ROOT), puts a clean clone of this repository's
# HEAD into it and runs the given command there as root (default: the README's test command).
# Needs root, debootstrap and the Debian archive.
#   tools/check_clean_debian.sh [ROOT] [command...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${1:-/var/tmp/vz-clean-bookworm}"
shift || true
command=("$@")
[ ${#command[@]} -eq 0 ] && command=(./test)
mirror="${VZ_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
[ -x "$root/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$root" "$mirror"
# The root gets security and point updates like any installed system.
cat > "$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES

# A fresh clone each time: what is committed, nothing from this working tree.
rm -rf "$root/root/vaduzivevudo"
git clone -q "$here" "$root/root/vaduzivevudo"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mounts=(proc sys dev dev/pts)
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "$root/${mounts[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts" 2>/dev/null || true

chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  bash -c 'cd /root/vaduzivevudo && "$@"' bash "${command[@]}"

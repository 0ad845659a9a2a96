#!/usr/bin/env bash
# Runs `bash test.sh` on a fresh Debian 13 made here with debootstrap, as a new player's or
# packager's machine would be: minbase, /tmp on tmpfs, nothing installed but what test.sh asks
# for. The source is the work tree as git takes it (committed or not).
#   debian13.sh [folder]   the system goes in folder (default: a new one), removed at the end
#                          unless KEEP=1
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${DEBIAN_MIRROR:-$(sed -n 's/^URIs: *//p;s/^deb \(http[^ ]*debian\) .*/\1/p' /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list 2>/dev/null | grep -m1 -v security || true)}
mirror=${mirror:-http://deb.debian.org/debian}
root=${1:-$(mktemp -d /var/tmp/debian13.XXXXXX)}
# A system's root folder is every user's way in: the tests run the game as other users too.
mkdir -p "$root" && chmod 0755 "$root"
command -v debootstrap >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null; }

mounted=()
cleanup() {
  # Whatever the tests left running inside goes before the mounts.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null || true
  done
  sleep 0.5
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [ "${KEEP:-0}" = 1 ] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT
mountin() { mount "$@"; mounted+=("${*: -1}"); }

[ -x "$root/usr/bin/apt-get" ] || debootstrap --variant=minbase trixie "$root" "$mirror" >/dev/null
mountin -t proc proc "$root/proc"
mountin --rbind /sys "$root/sys"
mountin --rbind /dev "$root/dev"
mountin -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mountin -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mountin -t tmpfs -o mode=755 tmpfs "$root/run"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

rm -rf "$root/src" && mkdir -p "$root/src/virel"
git ls-files -z --cached --others --exclude-standard | xargs -0 tar -c --no-recursion | tar -x -C "$root/src/virel"
# The source tarball is made from git, as in any clone.
cp -a .git "$root/src/virel/.git"
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 CI="${CI:-}" TERM=dumb bash -c 'cd /src/virel && bash test.sh'

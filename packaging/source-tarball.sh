#!/usr/bin/env bash
# Writes the source tarball: the project's own files under <name>/, as git would take them (in a
# checkout its files, committed or not; elsewhere, as in an unpacked tarball, the same ignore
# rules), never a build folder. The same files give the same bytes: sorted, owned by root, every
# time SOURCE_DATE_EPOCH, every mode 0644, 0755 for programs and folders, whatever the umask.
# usage: source-tarball.sh <source folder> <name> <output .tar.gz>
set -euo pipefail
source=$(realpath "$1")
name=$2
output=$(realpath -m "$3")
: "${SOURCE_DATE_EPOCH:?the time of every entry}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  git=(git -C "$source")
  tracked=--cached
else
  # Not a checkout of its own (perhaps inside someone else's): an empty scratch repository
  # reads the tree's ignore rules.
  git init -q --bare "$work/git"
  git=(git --git-dir="$work/git" --work-tree="$source" -C "$source")
  tracked=
fi
"${git[@]}" ls-files -z $tracked --others --exclude-standard >"$work/listed"
# A build folder is any that holds a CMakeCache.txt, whatever its name and whatever git says.
find "$source" -mindepth 2 -name CMakeCache.txt -printf '%P\0' | xargs -0 -r -n1 dirname >"$work/builds"
(cd "$source" && tr '\0' '\n' <"$work/listed" | while IFS= read -r f; do
  [ -f "$f" ] || continue # deleted, not yet committed
  while IFS= read -r b; do case "$f" in "$b"/*) continue 2 ;; esac; done <"$work/builds"
  echo "$f"
done) >"$work/files"
# The folders too, so that they unpack 0755.
awk -F/ '{ p = ""; for (i = 1; i < NF; i++) { p = p (i > 1 ? "/" : "") $i; print p } print }' "$work/files" \
  | LC_ALL=C sort -u >"$work/entries"

tar --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  --mode='u+rw,go=rX,a-st' --transform="s,^,$name/," --no-recursion --verbatim-files-from \
  -C "$source" -T "$work/entries" -cf - | gzip -9 -n >"$work/tarball"
mv "$work/tarball" "$output"

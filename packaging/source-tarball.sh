#!/usr/bin/env bash
# Writes the source package that dpkg-buildpackage builds the Debian packages from,
# <source>_<version>.dsc and <source>_<version>.tar.xz, made by dpkg-source from the project's own
# files under <source>-<version>/, as git would take them (in a checkout its files, committed or
# not; elsewhere, as in an unpacked source package, the same ignore rules), never a build folder
# nor a file holding a database password (files-with-password.sh).
# The same files give the same bytes: every mode 0644, 0755 for programs and folders, whatever
# the umask, every time the last changelog entry's (or SOURCE_DATE_EPOCH), sorted and owned by
# root as dpkg-source packs.
# usage: source-tarball.sh <source folder> <output folder>
set -euo pipefail
source=$(realpath "$1")
output=$(realpath -m "$2")
changelog=$source/debian/changelog
name=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$changelog" -S Timestamp)}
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
done) >"$work/listed-files"
# Nor a file that holds a player's password, whatever its name: said, and left out.
bash "$(dirname "$0")/files-with-password.sh" "$source" <"$work/listed-files" >"$work/secret"
if [ -s "$work/secret" ]; then
  echo "Left out of the source package, since each holds a database password:" >&2
  sed 's/^/  /' "$work/secret" >&2
fi
grep -vxF -f "$work/secret" "$work/listed-files" >"$work/files" || true

tree=$work/$name-$version
mkdir "$tree"
(cd "$source" && tr '\n' '\0' <"$work/files" | xargs -0 cp --parents --no-preserve=all -t "$tree")
# cp gave each program its execute bits through the umask; the folders too are made 0755.
(cd "$source" && while IFS= read -r f; do if [ -x "$f" ]; then chmod +x "$tree/$f"; fi; done <"$work/files")
chmod -R u+rw,go=rX,a-st "$tree"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work" && dpkg-source --build "$name-$version" >"$work/dpkg-source.log" 2>&1) || { cat "$work/dpkg-source.log"; exit 1; }
mkdir -p "$output"
mv "$work/${name}_$version.tar.xz" "$work/${name}_$version.dsc" "$output/"

#!/usr/bin/env bash
# The source package as a packager gets it, written by `--target package_source` of this build:
# virel_1.0.0.dsc, which dpkg-source unpacks, and its tarball of the project's own files under
# virel-1.0.0/, and nothing of a build, of a player or of git; no password of any settings file in
# or under the source or the build, in any file of it.
# usage: tst_source.sh <source folder> <build folder>
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tarball=$build/virel_1.0.0.tar.xz
rm -f "$tarball" "$build/virel_1.0.0.dsc"
cmake --build "$build" --target package_source >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for f in "$tarball" "$build/virel_1.0.0.dsc"; do
  [ -f "$f" ] || { echo "FAIL: package_source wrote no $f"; exit 1; }
done
dpkg-source -x "$build/virel_1.0.0.dsc" "$work/unpacked" >"$work/unpack.log" 2>&1 \
  || { cat "$work/unpack.log"; fail "dpkg-source cannot unpack virel_1.0.0.dsc"; }
tar -tvJf "$tarball" >"$work/verbose"
tar -tJf "$tarball" | sed 's,/$,,' >"$work/entries"
grep -v '^virel-1\.0\.0\(/\|$\)' "$work/entries" && fail "entries outside virel-1.0.0/"
# Entries that are files, without the top folder.
awk '$1 !~ /^d/' "$work/verbose" | awk '{ print $6 }' | sed 's,^virel-1\.0\.0/,,' | LC_ALL=C sort >"$work/files"
echo "source tarball: $(stat -c %s "$tarball") bytes, $(wc -l <"$work/files") files"

# What a build, a player, git or Python leave never is in it.
grep -E '(^|/)(\.git|__pycache__|CMakeFiles|_CPack_Packages)(/|$)|(^|/)(CMakeCache\.txt|VIREL\.ini|VIREL\.mdb)$|\.(deb|ddeb|dsc|o|pyc)$|^obj-|^build[^/]*/' \
  "$work/files" && fail "the files above are not the project's own"
# Each is the project's: in a checkout, exactly the files git has or would take, but this build's.
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  inside=$(realpath -m --relative-to="$source" "$build")
  git -C "$source" ls-files --cached --others --exclude-standard \
    | (cd "$source" && while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done) \
    | awk -v b="$inside/" 'index($0, b) != 1' | LC_ALL=C sort >"$work/own"
  diff "$work/own" "$work/files" >"$work/files.diff" \
    || { fail "the tarball's files differ from the checkout's (< checkout, > tarball):"; cat "$work/files.diff"; }
else
  echo "not a checkout: the list is compared with the unpacked tarball's own by tst_reproducible"
fi
for needed in CMakeLists.txt README.md play.sh test.sh setup.sh debian/changelog debian/rules packaging/source-tarball.sh \
  tests/package/tst_source.sh; do
  grep -qx "$needed" "$work/files" || fail "the tarball lacks $needed"
done

# Owned by root, every folder 0755, every file 0644 or (a program) 0755, at the changelog's date.
awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ || $2 != "0/0"' "$work/verbose" >"$work/odd"
[ -s "$work/odd" ] && { fail "entries with other modes or owners:"; cat "$work/odd"; }
day=$(date -u -d "@$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)" +%F)
tar --utc -tvJf "$tarball" | awk -v d="$day" '$4 != d' | head -3 >"$work/times"
[ -s "$work/times" ] && { fail "entries not of the changelog's day $day:"; cat "$work/times"; }

# No password of a settings file here, in any file of the tarball (read whole first: a grep that
# stops at its first match would cut xz off, and the pipe would say no match).
xz -dc "$tarball" >"$work/tar"
while IFS= read -r ini; do
  password=$(sed -n 's/^DatabasePassword=//p' "$ini" | tr -d '\r')
  [ -n "$password" ] || continue
  grep -aqF -- "$password" "$work/tar" && fail "the password of $ini is in the tarball"
done < <(find "$source" "$build" -name VIREL.ini -type f | sort -u)

# A clone where a player's settings were copied by an editor, a merge or by hand, each copy with
# its password, beside a fuzz target's input and an example with none: the source package that
# this tree's script writes from the clone, and from the same tree without git, holds every copy
# out and the others in; dpkg-buildpackage stops in it before packing anything.
# name | how it is written | its password
copies=(
  "VIREL.ini.bak|plain|BAKBAKBAKB"
  "VIREL.ini~|plain|TILDETILDE"
  ".VIREL.ini.swp|plain|SWAPSWAPSW"
  "VIREL.ini.orig|plain|ORIGORIGOR"
  "virel.ini|plain|LOWERLOWER"
  "notas/ajustes.txt|lower-case key, CR LF|NOTASNOTAS"
  "copia.ini|UTF-16LE after its mark|UTFLEUTFLE"
  "viejo.ini|UTF-16BE after its mark|UTFBEUTFBE"
)
clone=$work/clone/virel
mkdir -p "$clone/notas" "$clone/tests/fuzz/settings/seeds"
cp -r "$source/debian" "$source/packaging" "$clone/"
cp "$source/tests/fuzz/settings/seeds/plain.ini" "$clone/tests/fuzz/settings/seeds/"
printf 'SupportPhone=555 0100\nDatabasePassword=\n' >"$clone/ejemplo.ini"
git -C "$clone" init -q && git -C "$clone" add -A
for copy in "${copies[@]}"; do
  IFS='|' read -r name how password <<<"$copy"
  case "$how" in
    plain) printf 'SupportPhone=555 0100\nDatabasePassword=%s\n' "$password" ;;
    lower*) printf '[General]\r\n  databasepassword = %s\r\n' "$password" ;;
    UTF-16LE*) printf '\xff\xfe' && printf 'DatabasePassword=%s\n' "$password" | iconv -t UTF-16LE ;;
    UTF-16BE*) printf '\xfe\xff' && printf 'DatabasePassword=%s\n' "$password" | iconv -t UTF-16BE ;;
  esac >"$clone/$name"
done
for kind in checkout tree; do
  [ "$kind" = checkout ] || rm -rf "$clone/.git"
  bash "$source/packaging/source-tarball.sh" "$clone" "$work/$kind" >"$work/$kind.log" 2>&1 \
    || { cat "$work/$kind.log"; fail "no source package from the $kind"; continue; }
  tar -tJf "$work/$kind/virel_1.0.0.tar.xz" | sed 's,^virel-1\.0\.0/,,' >"$work/$kind.files"
  xz -dc "$work/$kind/virel_1.0.0.tar.xz" >"$work/$kind.tar"
  for copy in "${copies[@]}"; do
    IFS='|' read -r name how password <<<"$copy"
    grep -qxF "$name" "$work/$kind.files" && fail "from the $kind, the source package holds $name ($how)"
    grep -aqF "$password" "$work/$kind.tar" && fail "from the $kind, the source package holds the password of $name"
  done
  for kept in tests/fuzz/settings/seeds/plain.ini ejemplo.ini debian/rules; do
    grep -qxF "$kept" "$work/$kind.files" || fail "from the $kind, the source package lacks $kept"
  done
done
if (cd "$clone" && dpkg-buildpackage -S -d -us -uc) >"$work/dpkg-buildpackage.log" 2>&1; then
  fail "dpkg-buildpackage packed a tree holding passwords"
fi
ls "$work/clone"/*.tar.* >/dev/null 2>&1 && fail "dpkg-buildpackage wrote $(ls "$work/clone"/*.tar.*)"
for copy in "${copies[@]}"; do
  IFS='|' read -r name how password <<<"$copy"
  [ -f "$clone/$name" ] || fail "dpkg-buildpackage removed $name"
  grep -qF -- "  $name" "$work/dpkg-buildpackage.log" || fail "dpkg-buildpackage did not name $name"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the source tarball holds the project's own files, and no password"

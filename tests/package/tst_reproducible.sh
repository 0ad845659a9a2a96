#!/usr/bin/env bash
# Anyone who builds the package from the same source gets the same bytes. The source tarball
# tst_source wrote is unpacked elsewhere, in a folder of another name and depth, and built there
# as a packager would: another umask, time zone and locale than this build's, the build folder
# outside the source where this build's is inside it and inside where it is outside, only what
# the package needs, this build's build type and flags, no SOURCE_DATE_EPOCH. Its packages are
# compared byte for byte with tst_package's, and the tarball written again from the unpacked
# tree, no git checkout, with the first.
# usage: tst_reproducible.sh <source folder> <build folder> <folder holding tst_package's packages>
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
arch=$(dpkg --print-architecture)
packages=(virel_1.0.0_$arch.deb virel-dbgsym_1.0.0_$arch.ddeb)
tarball=$build/virel-1.0.0.tar.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "${packages[@]/#/$3/}" "$tarball"; do [ -f "$f" ] || { echo "FAIL: no $f"; exit 1; }; done
unset SOURCE_DATE_EPOCH

# Whatever this build had, the other: tst_package packs under 077, this build was made under the
# caller's umask (mostly 022), the second under one that is neither (002 lets the group write).
if [ "$(umask)" = 0002 ]; then mask=0022; else mask=0002; fi
# Zones as POSIX rules, which need no time zone data: 14 hours ahead of UTC, or 10 behind.
if [ "${TZ:-}" = KIR-14 ]; then zone=ADK+10; else zone=KIR-14; fi
if [ "${LC_ALL:-${LC_CTYPE:-${LANG:-C}}}" = C.UTF-8 ]; then language=C; else language=C.UTF-8; fi
copy=$work/another/place/virel-1.0.0
case "$build/" in
  "$source"/*) second=$work/elsewhere/build ;;
  *) second=$copy/build ;;
esac

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
(
  umask "$mask"
  export TZ=$zone LANG=$language LC_ALL=$language
  mkdir -p "$work/another/place"
  tar -C "$work/another/place" --no-same-permissions --no-same-owner -xzf "$tarball"
  cmake -S "$copy" -B "$second" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
    -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(cached CMAKE_EXE_LINKER_FLAGS)" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  jobs=$(nproc)
  [ "$jobs" -gt 4 ] && jobs=4
  cmake --build "$second" -j"$jobs" >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
  cpack -G DEB --config "$second/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
  cmake --build "$second" --target package_source >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
)
echo "second build in $second: umask $mask, TZ=$zone, LC_ALL=$language"

failures=0
for package in "${packages[@]}"; do
  if cmp "$3/$package" "$work/deb/$package"; then
    echo "the two builds give the same $package, $(stat -c %s "$3/$package") bytes"
  else
    failures=$((failures + 1))
    echo "FAIL: the two builds' $package differ"
    # Which entries differ, by mode, owner, size or content.
    for build_number in 1 2; do
      deb=$3/$package
      [ "$build_number" = 1 ] || deb=$work/deb/$package
      x=$work/x/$build_number
      rm -rf "$x" && mkdir -p "$x" && dpkg-deb -x "$deb" "$x"
      (ar tv "$deb" && dpkg-deb -I "$deb" && dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time && dpkg-deb -c "$deb" && cd "$x" && find . -type f -exec md5sum {} + | LC_ALL=C sort -k2) >"$x.list"
    done
    diff "$work/x/1.list" "$work/x/2.list" || true
  fi
done
if cmp "$tarball" "$second/virel-1.0.0.tar.gz"; then
  echo "the unpacked tarball gives the same tarball again"
else
  failures=$((failures + 1))
  echo "FAIL: the tarball written from the unpacked tarball differs (< first, > again):"
  diff <(tar -tvzf "$tarball") <(tar -tvzf "$second/virel-1.0.0.tar.gz") || true
fi
[ "$failures" -eq 0 ]

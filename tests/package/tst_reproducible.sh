#!/usr/bin/env bash
# Anyone who builds the package from the same source gets the same bytes: the source is copied to a
# folder of another name and depth, built there as this build tree was (its build type and flags,
# nothing set by hand, no SOURCE_DATE_EPOCH), only what the package needs, and its package is
# compared byte for byte with the one tst_package built from this tree.
# usage: tst_reproducible.sh <source folder> <build folder> <folder holding tst_package's package>
set -euo pipefail
source=$1
build=$2
first=$3/virel_1.0.0_$(dpkg --print-architecture).deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$first" ] || { echo "FAIL: no $first"; exit 1; }
unset SOURCE_DATE_EPOCH

# The source as it is, committed or not, without what git ignores (build folders among it).
copy=$work/another/place/virel-src
mkdir -p "$copy"
git -C "$source" ls-files -z --cached --others --exclude-standard \
  | (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) \
  | tar -C "$source" --null -T - -cf - | tar -C "$copy" -xf -

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# The build folder sits where this tree's sits relative to its source.
relative=$(realpath -m --relative-to="$(realpath "$source")" "$(realpath "$build")")
second=$copy/$relative
cmake -S "$copy" -B "$second" -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
  -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(cached CMAKE_EXE_LINKER_FLAGS)" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build "$second" -j"$jobs" --target virel virel_cue_files default_settings desktop_icons package_documents \
  >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
cpack -G DEB --config "$second/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
again=$work/deb/$(basename "$first")

if cmp "$first" "$again"; then
  echo "two builds in $build and $second give the same $(basename "$first"), $(stat -c %s "$first") bytes"
else
  echo "FAIL: the two packages differ"
  for deb in "$first" "$again"; do
    echo "--- $deb"
    dpkg-deb -c "$deb" | head -5
    (mkdir -p "$work/x" && cd "$work/x" && rm -rf ./* && dpkg-deb -x "$deb" . && find . -type f -exec md5sum {} + | sort -k2)
  done
  exit 1
fi

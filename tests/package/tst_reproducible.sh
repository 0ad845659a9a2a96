#!/usr/bin/env bash
# Anyone who builds the packages from the same source gets the same bytes. The source package
# tst_source wrote is unpacked elsewhere, in a folder of another name and depth, on another
# filesystem than tst_package's build (which ran in TMPDIR), and built there by dpkg-buildpackage
# as a packager would, with another umask, time zone and locale than tst_package's, and with
# DEB_BUILD_OPTIONS=nocheck, which tst_package's had not and which changes nothing, since the
# package build runs no tests. Its packages are compared byte for byte with tst_package's, and the
# source package written again from the unpacked tree, no git checkout, with the first.
# usage: tst_reproducible.sh <build folder> <folder holding tst_package's packages>
set -euo pipefail
build=$(realpath "$1")
first=$(realpath "$2")
arch=$(dpkg --print-architecture)
packages=(virel_1.0.0_$arch.deb virel-dbgsym_1.0.0_$arch.deb)
for f in "${packages[@]/#/$first/}" "$build/virel_1.0.0.dsc" "$build/virel_1.0.0.tar.xz"; do
  [ -f "$f" ] || { echo "FAIL: no $f"; exit 1; }
done
work=$(mktemp -d)
second=$build/tests/package/second
trap 'rm -rf "$work" "$second"' EXIT
unset SOURCE_DATE_EPOCH

# tst_package built under the umask 077, the second under 002, which lets the group write.
mask=0002
# Zones as POSIX rules, which need no time zone data: 14 hours ahead of UTC, or 10 behind.
if [ "${TZ:-}" = KIR-14 ]; then zone=ADK+10; else zone=KIR-14; fi
if [ "${LC_ALL:-${LC_CTYPE:-${LANG:-C}}}" = C.UTF-8 ]; then language=C; else language=C.UTF-8; fi

# Another filesystem than TMPDIR's: the build folder's, or where that is the same, a tmpfs of
# this test's own (root only), as /tmp is on many systems.
first_fs=$(stat -f -c %T "${TMPDIR:-/tmp}")
private=no
if [ "$(stat -f -c %T "$build")" = "$first_fs" ] && [ "$first_fs" != tmpfs ] && [ "$(id -u)" -eq 0 ] \
  && unshare --mount true 2>/dev/null; then
  private=yes
fi

second_build() {
  set -euo pipefail
  [ "$private" = no ] || mount -t tmpfs -o mode=0755 tmpfs "$second"
  umask "$mask"
  export TZ=$zone LANG=$language LC_ALL=$language
  local tree=$second/another/place/virel-1.0.0
  mkdir -p "$second/another/place"
  dpkg-source -x "$build/virel_1.0.0.dsc" "$tree" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
  (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 \
    || { tail -60 "$work/build.log"; exit 1; }
  echo "second build in $tree ($(stat -f -c %T "$tree"), the first's was $first_fs): umask $mask, TZ=$zone, LC_ALL=$language"
  # The build folder it left, as any other, writes the source package from the unpacked tree.
  cmake --build "$tree/obj-$(dpkg-architecture -q DEB_HOST_GNU_TYPE)" --target package_source >"$work/source.log" 2>&1 \
    || { cat "$work/source.log"; exit 1; }
  mkdir -p "$work/deb"
  cp "${packages[@]/#/$second/another/place/}" "$tree/obj-$(dpkg-architecture -q DEB_HOST_GNU_TYPE)/virel_1.0.0.tar.xz" "$work/deb/"
}
mkdir -p "$second"
if [ "$private" = yes ]; then
  export build second work first_fs private mask zone language
  export -f second_build
  unshare --mount --propagation private bash -c "packages=(${packages[*]}); second_build"
else
  second_build
fi

failures=0
for package in "${packages[@]}"; do
  if cmp "$first/$package" "$work/deb/$package"; then
    echo "the two builds give the same $package, $(stat -c %s "$first/$package") bytes"
  else
    failures=$((failures + 1))
    echo "FAIL: the two builds' $package differ"
    # Which entries differ, by mode, owner, size or content.
    for build_number in 1 2; do
      deb=$first/$package
      [ "$build_number" = 1 ] || deb=$work/deb/$package
      x=$work/x/$build_number
      rm -rf "$x" && mkdir -p "$x" && dpkg-deb -x "$deb" "$x"
      (ar tv "$deb" && dpkg-deb -I "$deb" && dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time && dpkg-deb -c "$deb" && cd "$x" && find . -type f -exec md5sum {} + | LC_ALL=C sort -k2) >"$x.list"
    done
    diff "$work/x/1.list" "$work/x/2.list" || true
  fi
done
if cmp "$build/virel_1.0.0.tar.xz" "$work/deb/virel_1.0.0.tar.xz"; then
  echo "the unpacked source package gives the same source tarball again"
else
  failures=$((failures + 1))
  echo "FAIL: the source tarball written from the unpacked source package differs (< first, > again):"
  diff <(tar -tvJf "$build/virel_1.0.0.tar.xz") <(tar -tvJf "$work/deb/virel_1.0.0.tar.xz") || true
fi
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The Debian packages as a packager builds them and a player gets them: the source package that
# tst_source wrote, unpacked and built by dpkg-buildpackage (which runs no tests: they are this
# run's) on every core, by a builder whose umask lets nobody else read (077), in TMPDIR; the package unpacked and checked file by
# file, by the desktop's validators and by lintian, with the dependencies it declares; and its
# debug symbols package beside it. The packages are left in <folder> for tst_installed and
# tst_reproducible.
# usage: tst_package.sh <build folder> <folder for the packages> <loader name of each library loaded at run time>...
set -euo pipefail
build=$(realpath "$1")
out=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

arch=$(dpkg --print-architecture)
deb=$out/virel_1.0.0_${arch}.deb
ddeb=$out/virel-dbgsym_1.0.0_${arch}.deb
rm -rf "$out"
dpkg-source -x "$build/virel_1.0.0.dsc" "$work/virel-1.0.0" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
(cd "$work/virel-1.0.0" && umask 077 && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc) \
  >"$work/build.log" 2>&1 || { tail -60 "$work/build.log"; exit 1; }
mkdir -p "$out"
# DEB_BUILD_OPTIONS' parallel=N reaches the build; dpkg-shlibdeps finds each binary it reads in a
# package's tree.
built=$(grep "make -j$(nproc) " "$work/build.log" | grep -v ' install ' || true)
[ -n "$built" ] || fail "the build did not run on the $(nproc) cores that parallel=$(nproc) gave it"
grep 'dpkg-shlibdeps: warning' "$work/build.log" && fail "dpkg-shlibdeps warns"
cp "$work"/*.deb "$work"/*.dsc "$work"/*.tar.xz "$work"/*.changes "$work"/*.buildinfo "$out/"
for f in "$deb" "$ddeb"; do
  [ -f "$f" ] || { ls "$out"; echo "FAIL: no $(basename "$f")"; exit 1; }
  echo "package: $(basename "$f"), $(stat -c %s "$f") bytes"
done
# The source package the build made again is the one it was built from, byte for byte.
cmp "$build/virel_1.0.0.tar.xz" "$out/virel_1.0.0.tar.xz" || fail "dpkg-buildpackage made another source tarball than --target package_source"

# Whatever the builder's umask, every folder is 0755 and every file 0644 or, a program, 0755,
# owned by root, so that a player who is not root reads them once installed.
for f in "$deb" "$ddeb"; do
  dpkg-deb -c "$f" | awk '$2 != "root/root" || ($1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx)$/)' >"$work/odd"
  [ -s "$work/odd" ] && { fail "$(basename "$f") has entries of other modes or owners:"; head "$work/odd"; }
  # And the ar archive around them, as dpkg-deb writes it.
  ar tv "$f" | awk '$1 != "rw-r--r--" || $2 != "0/0"' >"$work/odd"
  [ -s "$work/odd" ] && { fail "$(basename "$f") has members of other modes or owners:"; cat "$work/odd"; }
done

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = virel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0.0 ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Description | sed -n 2p)" ] || fail "no extended description"

# Each declared dependency is a package installed here, in a version that satisfies it: among
# them the package of every library the program links, and, versioned, of each it loads at run
# time (SDL2, PulseAudio's client library, SQLCipher), and the package of Qt's platform plugin.
depends=$(field Depends)
echo "Depends: $depends"
IFS=',' read -ra relations <<<"$depends"
declare -A declared=()
for relation in "${relations[@]}"; do
  read -r name op version <<<"$(echo "$relation" | tr -d '()')"
  name=${name%%:*}
  declared[$name]=${op:-}
  installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null | head -n1) || true
  if [ -z "$installed" ]; then
    fail "dependency $name is not a package installed here"
  elif [ -n "${op:-}" ] && ! dpkg --compare-versions "$installed" "$op" "$version"; then
    fail "dependency $relation not met by $name $installed"
  fi
done
# The package that holds a file, by the path the loader found it at or by its other name on a
# system whose /lib is /usr/lib.
owner() {
  local path found
  for path in "$1" "/usr${1#/usr}" "${1#/usr}"; do
    found=$(dpkg -S "$path" 2>/dev/null | grep -v '^diversion' | sed -n '1s/:.*//p')
    [ -n "$found" ] && { echo "$found"; return; }
  done
}
# Where the loader finds the libraries a file names (NEEDED), as "name path" lines.
found() {
  ldd "$1" | awk '$2 == "=>" { print $1, $3 }' | grep -F -f <(readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1 /p')
}
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/games/virel >"$work/virel"
chmod +x "$work/virel"
while read -r needed path; do
  package=$(owner "$path")
  [ -n "${declared[$package]+set}" ] || fail "Depends lacks '$package', which holds the linked $needed"
done < <(found "$work/virel")
# The module linked against the libraries the program loads at run time.
while read -r loaded path; do
  grep -qxF "$loaded" <(printf '%s\n' "$@") || continue
  package=$(owner "$path")
  [ "${declared[$package]:-}" = ">=" ] || fail "Depends lacks a versioned '$package', which holds the loaded $loaded"
done < <(found "$build/packaging/loaded-libraries.so")
plugin=$(owner "$(cat "$build/packaging/loaded-files")")
[ -n "${declared[$plugin]+set}" ] || fail "Depends lacks $plugin, which holds Qt's platform plugin"

# Every file at its place, and nothing else.
root=$work/root
dpkg-deb -x "$deb" "$root"
id=org.virel.virel
expected=(
  etc/virel/VIREL.ini
  usr/games/virel
  usr/share/applications/$id.desktop
  usr/share/doc/virel/changelog.gz
  usr/share/doc/virel/copyright
  usr/share/games/virel/A1.wav
  usr/share/games/virel/A2.wav
  usr/share/games/virel/A3.wav
  usr/share/games/virel/A4.wav
  usr/share/games/virel/APLAUSO.wav
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/es/man6/virel.6.gz
  usr/share/man/man6/virel.6.gz
  usr/share/metainfo/$id.metainfo.xml
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/files.diff" \
  || { fail "the package's files differ from the expected ones (< expected, > packaged):"; cat "$work/files.diff"; }

mode() { stat -c %a "$root/$1"; }
[ "$(mode usr/games/virel)" = 755 ] || fail "usr/games/virel has mode $(mode usr/games/virel)"
program=$root/usr/games/virel
grep -Eq '\.(symtab|debug_info)' <<<"$(readelf -SW "$program")" && fail "usr/games/virel is not stripped"
# Debian's hardening flags: a stack protector and read-only relocations in a position-independent
# executable (the compiler gives none of the first by default).
grep -q '__stack_chk_fail' <<<"$(readelf --dyn-syms -W "$program")" || fail "usr/games/virel has no stack protector"
grep -q 'GNU_RELRO' <<<"$(readelf -lW "$program")" || fail "usr/games/virel has no read-only relocations"
# Full RELRO: every relocation resolved at start, so the whole table can be made read-only.
grep -Eq '\(FLAGS\).*\bNOW\b|\(FLAGS_1\).*\bNOW\b|BIND_NOW' <<<"$(readelf -dW "$program")" \
  || fail "usr/games/virel does not bind now"
grep -q '\.comment' <<<"$(readelf -SW "$program")" && fail "usr/games/virel has a .comment"
grep -q 'Type:.*DYN' <<<"$(readelf -hW "$program")" || fail "usr/games/virel is not position-independent"
while read -r file; do
  [ "$file" = usr/games/virel ] || [ "$(mode "$file")" = 644 ] || fail "$file has mode $(mode "$file")"
done < <(cd "$root" && find . -type f -printf '%P\n')

# The administrator's settings give every player the support phone and e-mail, and no password;
# dpkg keeps an administrator's edits of them.
defaults=$root/etc/virel/VIREL.ini
grep -q '^SupportPhone=.' "$defaults" || fail "the administrator's settings have no SupportPhone"
grep -q '^ContactEmail=.' "$defaults" || fail "the administrator's settings have no ContactEmail"
grep -qi 'DatabasePassword' "$defaults" && fail "the administrator's settings hold a password"
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles" 2>/dev/null)" = /etc/virel/VIREL.ini ] \
  || fail "the conffiles are '$(cat "$work/control/conffiles" 2>/dev/null)', not /etc/virel/VIREL.ini"

# An administrator's edit in /etc survives a reinstall, in a scratch root of dpkg's own.
if [ "$(id -u)" -eq 0 ]; then
  scratch=$work/scratch
  mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
  touch "$scratch/var/lib/dpkg/status" "$scratch/var/lib/dpkg/available"
  install_scratch() { dpkg --root="$scratch" --log=/dev/null --force-depends -i "$deb" </dev/null >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i in the scratch root"; }; }
  install_scratch
  printf 'SupportPhone=555-0142 (sala de juegos)\n' >>"$scratch/etc/virel/VIREL.ini"
  edited=$(md5sum <"$scratch/etc/virel/VIREL.ini")
  install_scratch
  [ "$(md5sum <"$scratch/etc/virel/VIREL.ini")" = "$edited" ] || fail "a reinstall replaced the administrator's edit"
  grep -q '^ /etc/virel/VIREL.ini ' <<<"$(dpkg --root="$scratch" -s virel)" || fail "dpkg does not keep /etc/virel/VIREL.ini as a conffile"
else
  echo "SKIP: the reinstall in a scratch root needs root"
fi

for size in "${sizes[@]}"; do
  icon=usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$root/$icon" ] && [ "$(identify -format '%wx%h' "$root/$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"
for compressed in usr/share/man/man6/virel.6.gz usr/share/man/es/man6/virel.6.gz usr/share/doc/virel/changelog.gz; do
  gzip -t "$root/$compressed" || fail "$compressed is not gzip"
done
[ "$(gzip -dc "$root/usr/share/doc/virel/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = 1.0.0 ] \
  || fail "the changelog's last version is not 1.0.0"

# The desktop entry and the metadata as the desktop's own tools see them: no message at all.
echo "--- desktop-file-validate"
if ! said=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || [ -n "$said" ]; then
  fail "desktop-file-validate: $said"
fi
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
grep -qx "Exec=virel" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not start virel"
grep -q '^StartupWMClass=.' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names no window class"
for page in usr/share/man/man6/virel.6.gz usr/share/man/es/man6/virel.6.gz; do
  for section in 'EXIT STATUS|ESTADO DE SALIDA' 'SEE ALSO|VÉASE TAMBIÉN'; do
    grep -Eq "^\.SH \"?($section)" <<<"$(gzip -dc "$root/$page")" || fail "$page has no section $section"
  done
done
echo "--- appstreamcli validate --no-net"
status=0
appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 || status=$?
cat "$work/appstream.log"
{ [ "$status" -eq 0 ] && ! grep -Eq '^(E|W):' "$work/appstream.log"; } || fail "appstreamcli reports errors or warnings"
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for part in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" '<binary>virel</binary>' \
  '<content_rating type="oars-1.1"' '<release version="1.0.0"' '<summary xml:lang="es">' '<lang>es</lang>'; do
  grep -qF "$part" "$metainfo" || fail "the metadata lacks $part"
done

# The debug symbols package: the program's debug information under its build id, which a crash
# report's address turns back into the function and the source line.
build_id=$(readelf -nW "$program" | sed -n 's/.*Build ID: *\([0-9a-f]*\)$/\1/p')
[ -n "$build_id" ] || fail "usr/games/virel has no build id"
[ "$(dpkg-deb -f "$ddeb" Package)" = virel-dbgsym ] || fail "the debug package is '$(dpkg-deb -f "$ddeb" Package)'"
[ "$(dpkg-deb -f "$ddeb" Depends)" = "virel (= 1.0.0)" ] || fail "the debug package depends on '$(dpkg-deb -f "$ddeb" Depends)'"
[ "$(dpkg-deb -f "$ddeb" Build-Ids)" = "$build_id" ] || fail "the debug package is for '$(dpkg-deb -f "$ddeb" Build-Ids)', not $build_id"
symbols=$work/dbgsym
dpkg-deb -x "$ddeb" "$symbols"
debug=$symbols/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
if [ -f "$debug" ]; then
  [ "$(readelf -nW "$debug" 2>/dev/null | sed -n 's/.*Build ID: *\([0-9a-f]*\)$/\1/p')" = "$build_id" ] || fail "the debug file has another build id"
  main=$(nm "$debug" | awk '$3 == "main" { print $1 }')
  where=$(addr2line -f -e "$debug" "0x${main:-0}")
  grep -q 'app/main\.cpp:[0-9]' <<<"$where" || fail "main's address in the program gives '$where', not app/main.cpp"
  grep -q "$(basename "$debug")" <<<"$(readelf -p .gnu_debuglink "$program" 2>&1)" || fail "usr/games/virel does not link its debug file"
else
  fail "the debug package has no usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
fi

echo "--- lintian"
status=0
lintian --pedantic --fail-on error,warning,pedantic "$out/virel_1.0.0_$arch.changes" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the package is complete and clean"

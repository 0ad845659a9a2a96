#!/usr/bin/env bash
# Installs from Debian's packages what is missing for one purpose:
#   setup.sh game   building and running the game
#   setup.sh test   that, and the tests, the benches and the package checks besides
set -euo pipefail
# Building the game and running it: what debian/control's Build-Depends name (CMake and
# pkg-config, Qt, SDL2 sound and the PulseAudio client library that asks the sound server its name,
# SQLCipher scores, the X11 client library that tells the window manager the windows stay put and
# hands the X server the main window's first frame), but the package build's own debhelper;
# besides them the compiler, dpkg-buildflags for the hardening flags every build uses, and a font
# to draw the game's texts.
build_depends() {
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' "$(dirname "$0")/debian/control" \
    | tr ',' '\n' | sed 's/[[(<|].*//; s/^ *//; s/ *$//; /^$/d; /^debhelper-compat$/d'
}
mapfile -t game < <(build_depends)
game+=(
  build-essential dpkg-dev
  fonts-dejavu-core
)
# The tests and benches: private X displays and three window managers, the screen read back
# through X damage and, by the package's autopkgtest (debian/tests/control), through Python's X
# client, the accessibility bus and a screen reader, private sound servers (PulseAudio,
# and PipeWire with its PulseAudio server and session manager; rtkit, which gives a desktop's
# audio threads real-time priority) and a load for every core, the score file's own tool, the
# package's builder and checkers, git for the source package, and clang with its libFuzzer and
# sanitizer runtimes for the file readers' fuzz targets.
test=(
  sqlcipher
  xvfb xauth imagemagick openbox xfwm4 fluxbox x11-utils xdotool python3-xlib libxcb-damage0-dev
  weston xwayland qt6-wayland
  dbus-daemon at-spi2-core python3-pyatspi adwaita-qt6 orca speech-dispatcher
  debhelper lintian desktop-file-utils appstream git
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber rtkit stress-ng
  clang libclang-rt-dev
)
case "${1:-}" in
  game) packages=("${game[@]}") ;;
  test) packages=("${game[@]}" "${test[@]}") ;;
  *) echo "usage: setup.sh game|test" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
install="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  bash -c "$install"
elif command -v sudo >/dev/null; then
  sudo bash -c "$install"
else
  # A Debian installed with a root password has no sudo: su asks for root's password instead.
  echo "No sudo here: su asks for root's password."
  su root -c "$install"
fi

#!/usr/bin/env bash
# The package's autopkgtest (debian/tests/play) on the game as the package installs it: the
# package unpacked into a temporary folder, whose program the script plays.
# usage: tst_play.sh <folder holding virel_1.0.0_<arch>.deb> <source folder>
set -euo pipefail
deb=$1/virel_1.0.0_$(dpkg --print-architecture).deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
VIREL_PROGRAM=$work/root/usr/games/virel "$2/debian/tests/play"

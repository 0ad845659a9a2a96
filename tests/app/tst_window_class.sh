#!/usr/bin/env bash
# A dock or task bar finds the game's menu entry from its running window: the window's WM_CLASS,
# read on a private X display, names the class the desktop entry gives as StartupWMClass, or the
# desktop id itself.
# usage: tst_window_class.sh <program> <desktop entry> <private_x.sh>
set -euo pipefail
program=$1
entry=$2
source "$3"

private_x_session
"$program" 2>"$work/err" &
wait_for_window $! "$work/err" || exit 1

# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS)
class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
id=$(basename "$entry" .desktop)
echo "$wm_class; desktop entry $id, StartupWMClass=${wanted:-(none)}"
[ -n "$class" ] || { echo "FAIL: the window has no WM_CLASS"; exit 1; }
if [ "$class" != "${wanted:-$id}" ]; then
  echo "FAIL: the window's class '$class' is neither the entry's StartupWMClass nor its desktop id"
  exit 1
fi
echo "the window's class matches its menu entry"

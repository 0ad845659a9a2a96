#!/usr/bin/env bash
# A dock or task bar finds the game's menu entry from its running window: the window's WM_CLASS,
# read on a private X display, names the class the desktop entry gives as StartupWMClass, or the
# desktop id itself.
# usage: tst_window_class.sh <program> <desktop entry> <private_x.sh>
set -euo pipefail
program=$1
entry=$2
source "$3"
work=$(mktemp -d)
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  stop_private_x
  rm -rf "$work"
}
trap cleanup EXIT

start_private_x "$work"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime "$program" 2>"$work/err" &
game=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || { echo "FAIL: the game ended: $(cat "$work/err")"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window within 20 s"; exit 1; }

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

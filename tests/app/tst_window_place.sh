#!/usr/bin/env bash
# The game's window sits in the middle of the screen as the player sees it, decorations included:
# under a real window manager (openbox, on a private X display) after the start and again after
# the window manager moves it; without one, the window itself, as ever.
# usage: tst_window_place.sh <program> <private_x.sh>
set -euo pipefail
program=$1
source "$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
private_x_session
export HOME=$work XDG_CONFIG_HOME=$work/config
screen_width=1024
screen_height=768

# The frame as the display has it: the window's own place and size, widened by the extents the
# window manager gives (none without one). Sets frame to "WxH+X+Y".
read_frame() {
  local info left=0 right=0 top=0 bottom=0 extents
  info=$(xwininfo -id "$window")
  local x y w h
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
  if [[ "$extents" == *=* ]]; then
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
  fi
  frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}
# Whether the frame's middle is the screen's, to the pixel that an odd size leaves.
centred() {
  local size=${frame%%+*} place=${frame#*+}
  local w=${size%x*} h=${size#*x} x=${place%+*} y=${place#*+}
  local dx=$((2 * x + w - screen_width)) dy=$((2 * y + h - screen_height))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
# Waits up to 10 s for the frame to come to the middle (a window manager takes a few round trips).
settles_centred() {
  for _ in $(seq 100); do
    read_frame
    centred && return 0
    sleep 0.1
  done
  return 1
}
start_game() {
  "$program" 2>"$work/err" &
  game=$!
  wait_for_window "$game" "$work/err" || { failures=$((failures + 1)); return 1; }
}
stop_game() { kill "$game" 2>/dev/null; wait "$game" 2>/dev/null || true; game=""; }

echo "screen ${screen_width}x${screen_height}"

# Without a window manager: no frame, the window itself in the middle.
if start_game; then
  settles_centred || fail "without a window manager the window is at $frame"
  echo "no window manager, after the start: $frame"
  stop_game
fi

openbox --sm-disable >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if start_game; then
  for _ in $(seq 100); do
    [[ "$(xprop -id "$window" _NET_FRAME_EXTENTS)" == *=* ]] && break
    sleep 0.1
  done
  settles_centred || fail "under openbox the frame is at $frame after the start"
  echo "openbox, after the start: $frame"
  [ "${frame%%+*}" != "$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')" ] \
    || fail "openbox gave the window no frame"
  # The window manager's move is seen on the display before the way back is awaited.
  xev -root -event substructure >"$work/events" 2>&1 &
  watcher=$!
  sleep 0.5
  xdotool windowmove "$window" 40 50
  moved=no
  for _ in $(seq 100); do
    grep -A1 '^ConfigureNotify' "$work/events" | grep -Eq ' \([34][0-9],[0-9]+\),' && { moved=yes; break; }
    sleep 0.1
  done
  kill "$watcher"
  [ "$moved" = yes ] || fail "openbox did not move the window"
  settles_centred || fail "under openbox the frame stays at $frame after a move"
  echo "openbox, after a move to 40,50: $frame"
  stop_game
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the framed window is centred, and comes back to the centre"

#!/usr/bin/env bash
# The game's window sits in the middle of the screen as the player sees it, decorations included,
# and stays there: under openbox, xfwm4 and fluxbox (on a private X display) the windows tell the
# window manager they cannot be moved, a drag of the title bar leaves the frame in the middle
# whether the manager listens or moves it and lets the game put it back, and so does a move asked
# of the manager by another program. Without a window manager, the window itself, as ever.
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

# The frame of window $1 (the main window unless given) as the display has it: the window's own
# place and size, widened by the extents the window manager gives (none without one). Sets frame
# to "WxH+X+Y" and top to the title bar's height.
read_frame() {
  local id=${1:-$window} info left=0 right=0 bottom=0 extents
  top=0
  info=$(xwininfo -id "$id")
  local x y w h
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
  if [[ "$extents" == *=* ]]; then
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
  fi
  frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}
# Whether the frame's middle is that of the screen, less what a manager's panels take of it (its
# work area), to the pixel that an odd size leaves.
centred() {
  local size=${frame%%+*} place=${frame#*+} area left=0 above=0 width=$screen_width height=$screen_height
  local w=${size%x*} h=${size#*x} x=${place%+*} y=${place#*+}
  area=$(xprop -root _NET_WORKAREA 2>/dev/null || true)
  if [[ "$area" == *=* ]]; then
    IFS=', ' read -r left above width height _ <<<"${area#*= }"
  fi
  local dx=$((2 * (x - left) + w - width)) dy=$((2 * (y - above) + h - height))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
# Waits up to 10 s for the frame to come to the middle (a window manager takes a few round trips).
settles_centred() {
  for _ in $(seq 100); do
    read_frame "$@"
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
stop_game() {
  [ -n "$game" ] || return 0
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
}

# What the Motif hints of window $2 say, as a window manager reads them: fails naming $1 unless
# moving is left out while the close box, the border and the title stay, with no minimise or
# maximise button.
says_not_movable() {
  local hints flags functions decorations
  hints=$(xprop -id "$2" _MOTIF_WM_HINTS)
  [[ "$hints" == *=* ]] || { fail "$1 gives the window manager no Motif hints"; return; }
  IFS=', ' read -r flags functions decorations _ <<<"${hints#*= }"
  # With the first function bit set, the functions named are the ones left out.
  allowed() { (( (flags & 1) == 0 || ((functions & 1) ? !(functions & $1) : (functions & $1)) )); }
  allowed 4 && fail "$1 tells the window manager it may be moved: $hints"
  allowed 32 || fail "$1 lost its close function: $hints"
  (( (flags & 2) && (decorations & 10) == 10 && (decorations & 96) == 0 )) \
    || fail "$1 asks for another frame: $hints"
  echo "$1: ${hints#*= }"
}
# The manager's own list of what the player may do with the window, once it has written it.
manager_allows_no_move() {
  local actions=""
  for _ in $(seq 50); do
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    [[ "$actions" == *=* ]] && break
    sleep 0.1
  done
  [[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "$1 lets the player not close the window: $actions"
  [[ "$actions" != *_NET_WM_ACTION_MOVE* ]] || fail "$1 lets the player move the window: $actions"
}
# Presses the first button on the middle of the title bar of window $1 (the main window unless
# given) and drags it up and left, as a player does, letting go 160 by 120 pixels away.
drag_title_bar() {
  read_frame "$@"
  local place=${frame#*+} size=${frame%%+*}
  local from_x=$((${place%+*} + ${size%x*} / 2)) from_y=$((${place#*+} + top / 2))
  xdotool mousemove "$from_x" "$from_y" mousedown 1
  for step in $(seq 8); do
    sleep 0.05
    xdotool mousemove $((from_x - 20 * step)) $((from_y - 15 * step))
  done
  sleep 0.1
  xdotool mouseup 1
}
# wait_for_box <what>: sets box to the game's visible window that is not its main window.
wait_for_box() {
  box=""
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | grep -vx "$window" | head -n1) || true
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no $1 opened"
  return 1
}
# open_box <key> <what>: presses the key over the main window and sets box to the window it opens.
open_box() {
  xdotool windowactivate --sync "$window" key "$1"
  wait_for_box "$2"
}
# Presses the key that closes the box and waits for it to go.
close_box() {
  xdotool windowactivate --sync "$box" key "$1"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$game" 2>/dev/null | grep -qx "$box" || return 0
    sleep 0.1
  done
}
# The farewell's OK ends the game as SALIR does, with status 0 (the sanitized build's reports too).
ends_by_farewell() {
  local status=0
  for _ in $(seq 50); do
    if ! kill -0 "$game" 2>/dev/null; then
      wait "$game" || status=$?
      [ "$status" -eq 0 ] || fail "the game ended with status $status after the farewell: $(cat "$work/err")"
      game=""
      return 0
    fi
    sleep 0.1
  done
  fail "the farewell's OK did not end the game"
}
# Starts window manager $1 in place of any earlier one and waits until it has taken the display.
manager=""
start_manager() {
  local before
  before=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
  if [ -n "$manager" ]; then
    kill "$manager"
    wait "$manager" 2>/dev/null || true
  fi
  case $1 in
    openbox) openbox --sm-disable >"$work/$1.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$work/$1.log" 2>&1 & ;;
    fluxbox)
      # No wallpaper: without a setter for it fluxbox opens an error box over the game.
      mkdir -p "$HOME/.fluxbox"
      echo 'background: none' >"$HOME/.fluxbox/overlay"
      fluxbox >"$work/$1.log" 2>&1 &
      ;;
  esac
  manager=$!
  local now
  for _ in $(seq 100); do
    now=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
    [[ "$now" == *'window id'* && "$now" != "$before" ]] && return 0
    sleep 0.1
  done
  fail "$1 did not start: $(cat "$work/$1.log")"
  return 1
}

echo "screen ${screen_width}x${screen_height}"

# Without a window manager: no frame, the window itself in the middle.
if start_game; then
  settles_centred || fail "without a window manager the window is at $frame"
  echo "no window manager, after the start: $frame"
  stop_game
fi

# xfwm4 keeps its settings behind a session bus of its own.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
for _ in $(seq 50); do
  [ -s "$work/bus" ] && break
  sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

for name in openbox xfwm4 fluxbox; do
  start_manager "$name" || continue
  start_game || continue
  for _ in $(seq 100); do
    [[ "$(xprop -id "$window" _NET_FRAME_EXTENTS)" == *=* ]] && break
    sleep 0.1
  done
  settles_centred || fail "under $name the frame is at $frame after the start"
  echo "$name, after the start: $frame"
  [ "$top" -gt 0 ] || fail "$name gave the window no title bar"
  says_not_movable "under $name the main window" "$window"
  manager_allows_no_move "$name"
  drag_title_bar
  settles_centred || fail "under $name the frame stays at $frame after a drag"
  echo "$name, after a drag of the title bar: $frame"
  xdotool windowmove "$window" 40 50
  settles_centred || fail "under $name the frame stays at $frame after a move by another program"
  echo "$name, after a move to 40,50 by another program: $frame"
  case $name in
    openbox)
      # The other windows, each opened by its key and closed again: the about box, the best
      # players and, last, the farewell, whose OK ends the game.
      for opening in "ctrl+a:the about box:Escape" "F3:the best players window:Escape" \
        "ctrl+x:the farewell box:Return"; do
        IFS=: read -r key what closing <<<"$opening"
        open_box "$key" "$what" || break
        says_not_movable "under $name $what" "$box"
        close_box "$closing"
      done
      ends_by_farewell
      ;;
    fluxbox)
      # A box is put back as the main window is.
      if open_box ctrl+x "the farewell box"; then
        drag_title_bar "$box"
        settles_centred "$box" || fail "under $name the farewell box stays at $frame after a drag"
        echo "$name, the farewell box after a drag of its title bar: $frame"
        close_box Return
        ends_by_farewell
      fi
      ;;
  esac
  stop_game
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the windows say they cannot be moved; the framed window is centred and comes back to the centre"

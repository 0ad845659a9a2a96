#!/usr/bin/env bash
# The game on a Wayland desktop, as on Debian's GNOME and Plasma sessions: under a compositor of
# the test's own (weston, with XWayland; private_wayland.sh), each start, case by case, runs on
# the platform it should, shows its own picture from the first frame the compositor draws of it,
# tells the compositor its size is fixed and keeps it, plays a round by keys, and ends by SALIR with
# status 0.
# usage: tst_wayland.sh <program> <compositor_watch> <private_x.sh> <private_wayland.sh>
set -euo pipefail
program=$1
watch=$2
source "$3"
source "$4"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

private_x_session
export HOME=$work XDG_CONFIG_HOME=$work/config
if ! start_private_wayland; then
  # Under CI a compositor that cannot start is a failure; elsewhere the test is skipped.
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
echo "weston $(weston --version | sed 's/^weston //'), XWayland on $xwayland"
# xdotool on the private X display: the compositor's keyboard and mouse.
at_compositor() { DISPLAY=$host_display "$@"; }
watch() { at_compositor "$watch" "$1" "$output" "${@:2}"; }

# how the game is started | the platform it must run on
# "(XWayland gone)": DISPLAY names an X display that no longer answers, as when XWayland failed.
cases=(
  "(as the desktop starts it)|xcb"
  "-platform wayland|wayland"
  "QT_QPA_PLATFORM=wayland|wayland"
  "-platform xcb|xcb"
  "(XWayland gone)|wayland"
)
for case in "${cases[@]}"; do
  IFS='|' read -r how want <<<"$case"
  environment=(env)
  args=()
  case "$how" in
    "(as the desktop starts it)") ;;
    "(XWayland gone)") environment=(env DISPLAY=:65000) ;;
    *=*) environment=(env "$how") ;;
    *) read -ra args <<<"$how" ;;
  esac
  echo "== $how"
  watch appear "$work/desktop" >"$work/appear" &
  watcher=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$work/appear" && break
    sleep 0.1
  done
  # The client's requests to the compositor go to its standard error, where Wayland's are read.
  # In the sanitized build, what libdbus and Qt's Wayland plugin leave at exit is reported from
  # plugins unloaded by then, with no stack to tell it from the game's: the leak checks of the
  # game's own code are the other tests' (on X11, the same program paths).
  "${environment[@]}" WAYLAND_DEBUG=client ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$program" "${args[@]}" 2>"$work/err" &
  game=$!
  wait "$watcher" || fail "$how: $(grep -v '^ready' "$work/appear")"
  grep -v '^ready' "$work/appear"
  if ! kill -0 "$game" 2>/dev/null; then
    fail "$how: the game ended: $(grep -v '^\[' "$work/err" | tail -n 5)"
    wait "$game" || true
    continue
  fi

  # An X11 client has its window on XWayland's display; a Wayland client has none there.
  platform=wayland
  [ -n "$(DISPLAY=$xwayland xdotool search --onlyvisible --pid "$game" 2>/dev/null)" ] && platform=xcb
  echo "runs as a client of: $platform"
  [ "$platform" = "$want" ] || fail "$how: the game runs on $platform, not $want"

  # A fixed size, as the compositor is told it: the least and the largest size the same, in the
  # window's size hints on X11, in the requests to the compositor (WAYLAND_DEBUG) on Wayland.
  if [ "$platform" = xcb ]; then
    hints=$(DISPLAY=$xwayland xprop -id "$(DISPLAY=$xwayland xdotool search --onlyvisible --pid "$game" | head -n1)" WM_NORMAL_HINTS)
    least=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints" | tr -d ' ')
    largest=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints" | tr -d ' ')
  else
    least=$(grep -o 'set_min_size([0-9]*, [0-9]*)' "$work/err" | tail -n1 | tr -dc '0-9,')
    largest=$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$work/err" | tail -n1 | tr -dc '0-9,')
  fi
  echo "the compositor is told: least size ${least:-(none)}, largest ${largest:-(none)}"
  [ -n "$least" ] && [ "$least" = "$largest" ] && [ "$least" != "0,0" ] || fail "$how: the window's size is not fixed: least ${least:-(none)}, largest ${largest:-(none)}"
  size=$(watch box "$work/desktop") || fail "$how: $size"

  # A round by keys: JUGAR lights a pad, its digit answers it, and the next round lights again.
  first=$(watch pads 1 xdotool key F2)
  [ -n "$first" ] || fail "$how: no pad lit after JUGAR (F2)"
  next=$(watch pads 1 xdotool key "${first:-1}")
  echo "round 1 lit pad $first; after its key, round 2 lit pad ${next:-(none)}"
  [ -n "$next" ] || fail "$how: the key $first did not win the round: no second round"

  after=$(watch box "$work/desktop") || true

  # SALIR (Ctrl+X) opens the farewell, and its OK (Enter) ends the game.
  watch change xdotool key ctrl+x || fail "$how: SALIR opened no farewell"
  at_compositor xdotool key Return
  status=""
  for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || { status=0; wait "$game" || status=$?; break; }
    sleep 0.1
  done
  if [ -z "$status" ]; then
    fail "$how: the farewell's OK did not end the game"
    kill "$game"
    wait "$game" || true
  elif [ "$status" != 0 ]; then
    fail "$how: the game ended with status $status: $(grep -v '^\[' "$work/err" | tail -n 5)"
  fi
  echo "ended with status ${status:-(still running)}"
  [ "${after:-}" = "$size" ] || fail "$how: the window went from ${size#shows } to ${after#shows } in a round"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "on a Wayland desktop the game runs where it should, whole from its first frame, fixed, played by keys"

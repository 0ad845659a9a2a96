# Sourced by the shell tests that start the program on a real X display. start_private_x <folder>
# starts an Xvfb of its own, whose number the server picks (others run tests on this machine at
# once), and exports DISPLAY, with Qt's X11 platform whatever the caller's environment names;
# stop_private_x ends it. Another X client started after it is ended by the caller.
# private_x_session is the whole frame a test runs in: a scratch folder $work with a private
# XDG_RUNTIME_DIR and a display of its own; when the test exits, every process it left running in
# the background is ended, the display last, and the folder removed.
start_private_x() {
  local ready=$1/display
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
  private_x=$!
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    sleep 0.1
  done
  [ -s "$ready" ] || { echo "FAIL: Xvfb did not start"; return 1; }
  DISPLAY=:$(head -n1 "$ready")
  export DISPLAY QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}
stop_private_x() {
  [ -n "${private_x:-}" ] && kill "$private_x" 2>/dev/null && wait "$private_x" 2>/dev/null
  return 0
}
private_x_session() {
  work=$(mktemp -d)
  trap end_private_x_session EXIT
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  start_private_x "$work"
}
end_private_x_session() {
  local job
  for job in $(jobs -p); do
    [ "$job" = "${private_x:-}" ] || kill "$job" 2>/dev/null || true
  done
  stop_private_x
  rm -rf "$work"
}
# wait_for_window <pid> <its standard error file>: sets window to the program's first visible
# window on the display, waiting up to 20 s; otherwise says why and returns 1.
wait_for_window() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && return 0
    kill -0 "$1" 2>/dev/null || { echo "FAIL: the game ended: $(cat "$2")"; return 1; }
    sleep 0.1
  done
  echo "FAIL: no window within 20 s"
  return 1
}

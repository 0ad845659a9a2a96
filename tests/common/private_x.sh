# Sourced by the shell tests that start the program on a real X display. start_private_x <folder>
# starts an Xvfb of its own, whose number the server picks (others run tests on this machine at
# once), and exports DISPLAY, with Qt's X11 platform whatever the caller's environment names;
# stop_private_x ends it. Another X client started after it is ended by the caller.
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

# Sourced, after private_x.sh, by the shell tests that start the program on a Wayland desktop of
# their own. start_private_wayland starts weston, with XWayland, as a window of the private X
# display: weston draws its whole output into that window, and hands its clients the keyboard and
# the mouse that the X display gives it, so xdotool on the private display is a player at the
# compositor's keyboard. (Weston's headless output has no input at all, so no game could be
# played there.) It sets host_display to the private X display, output to weston's window on it,
# xwayland to XWayland's display and WAYLAND_DISPLAY to weston's socket, and leaves DISPLAY and
# QT_QPA_PLATFORM as a Wayland session has them: DISPLAY names XWayland's display, and no
# platform is named. Where weston cannot start, it says why and returns 1.
start_private_wayland() {
  host_display=$DISPLAY
  # No panel, no clock that changes the picture, no animations: each frame of the output is the
  # windows as they are.
  cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
animation=none
close-animation=none
startup-animation=none
focus-animation=none
locking=false
INI
  # The module's file name: weston 10 (Debian 12) knows the backends by it, weston 14 also.
  weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --xwayland \
    --socket=wayland-0 --width=1024 --height=768 --idle-time=0 --log="$work/weston.log" >"$work/weston.out" 2>&1 &
  private_weston=$!
  xwayland=""
  for _ in $(seq 100); do
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null | tail -n1)
    output=$(xdotool search --onlyvisible --class weston 2>/dev/null | head -n1) || true
    [ -n "$xwayland" ] && [ -n "$output" ] && [ -S "$XDG_RUNTIME_DIR/wayland-0" ] && break
    kill -0 "$private_weston" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$xwayland" ] || [ -z "$output" ] || ! kill -0 "$private_weston" 2>/dev/null; then
    echo "weston did not start: $(cat "$work/weston.log" "$work/weston.out" 2>/dev/null | tail -n 5)"
    return 1
  fi
  export WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland DISPLAY=$xwayland
  unset QT_QPA_PLATFORM
}

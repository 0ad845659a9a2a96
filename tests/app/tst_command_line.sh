#!/usr/bin/env bash
# The command line as a player or a script meets it, case by case: what reaches standard output
# and standard error, the exit status, and whether a window appeared on a private X display.
# usage: tst_command_line.sh <program> <private_x.sh>
set -euo pipefail
program=$1
source "$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

private_x_session
# Every window mapped on the display is logged; a property set on the root shows that the watcher
# listens before the first case runs.
xev -root -event substructure -event property >"$work/events" 2>&1 &
for _ in $(seq 100); do
  xprop -root -format _VIREL_TEST 8s -set _VIREL_TEST ready
  grep -q PropertyNotify "$work/events" && break
  sleep 0.1
done
maps() { grep -c '^MapNotify' "$work/events" || true; }

version="VIREL 1.0.0"
usage="Uso: virel [-h | --help] [-V | --version] [opciones de Qt]"
needs="virel: este juego necesita un escritorio gráfico y no pudo abrir ninguna pantalla."

# arguments | standard output | standard error | exit status | window
# Outputs: "version", "help" (the whole help, first line the usage), "" (nothing), or a text the
# stream's first line starts with; the error's second line, when there is one, is the usage.
# Qt takes its own options (-platform, -style, -display...) first; the game's answer what is left.
cases=(
  "--version|version||0|no"
  "-V|version||0|no"
  "--help|help||0|no"
  "-h|help||0|no"
  "--bogus||virel: argumento no reconocido: «--bogus»|2|no"
  "-x||virel: argumento no reconocido: «-x»|2|no"
  "JUGAR||virel: argumento no reconocido: «JUGAR»|2|no"
  "--help extra||virel: argumento no reconocido: «extra»|2|no"
  "-platform xcb --version|version||0|no"
  "-style Fusion --help|help||0|no"
  "-display $DISPLAY -V|version||0|no"
  "-style=Windows -h|help||0|no"
  "-platform xcb --bogus||virel: argumento no reconocido: «--bogus»|2|no"
  "-style Fusion JUGAR --version||virel: argumento no reconocido: «JUGAR»|2|no"
  "--version -platform xcb|version||0|no"
  "-platform xcb|||runs|yes"
  "-style Fusion -platform xcb|||runs|yes"
  "--version >/dev/full||virel: no se pudo escribir la salida: No space left on device|1|no"
  "--help >/dev/full||virel: no se pudo escribir la salida: No space left on device|1|no"
  "(no display)||$needs|1|no"
  "(none)|||runs|yes"
)

printf '%-30s %-8s %-62s %-6s %s\n' arguments stdout stderr status window
for case in "${cases[@]}"; do
  IFS='|' read -r arguments want_out want_err want_status want_window <<<"$case"
  out=$work/out
  environment=(env)
  args=()
  case "$arguments" in
    "(none)") ;;
    "(no display)") environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM) ;;
    *" >/dev/full") read -ra args <<<"${arguments% >/dev/full}"; out=/dev/full ;;
    *) read -ra args <<<"$arguments" ;;
  esac
  before=$(maps)
  status=0
  if [ "$want_status" = runs ]; then
    "${environment[@]}" "$program" "${args[@]}" >"$out" 2>"$work/err" &
    started=$!
    for _ in $(seq 200); do
      [ "$(maps)" -gt "$before" ] && break
      kill -0 "$started" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$started" 2>/dev/null; then
      status=runs
      kill "$started"
    fi
    wait "$started" 2>/dev/null || true
  else
    # A core dump, where one would be written, needs room to show; a program that starts the game
    # instead of answering is ended after a while and counts as running.
    (ulimit -c unlimited; exec timeout -k 1 10 "${environment[@]}" "$program" "${args[@]}" >"$out" 2>"$work/err") || status=$?
    [ "$status" = 124 ] && status=runs
  fi
  sleep 0.3 # the display's last events reach the watcher
  window=no
  [ "$(maps)" -gt "$before" ] && window=yes
  [ "$out" = /dev/full ] && : >"$work/out"
  stdout=$(cat "$work/out")
  stderr=$(cat "$work/err")
  shown_out=$stdout
  [ "$stdout" = "$version" ] && shown_out=version
  [ -n "$stdout" ] && [ "$stdout" = "$("$program" --help)" ] && shown_out=help
  printf '%-30s %-8s %-62s %-6s %s\n' "$arguments" "${shown_out:-—}" "$(head -n1 <<<"${stderr:-—}")" "$status" "$window"

  [ "$shown_out" = "$want_out" ] || fail "$arguments: standard output is '$stdout', not $want_out"
  [ "$(head -n1 <<<"$stderr")" = "$want_err" ] || fail "$arguments: standard error is '$stderr'"
  case "$want_status" in
    2) [ "$(sed -n 2p <<<"$stderr")" = "$usage" ] && [ "$(wc -l <<<"$stderr")" -eq 2 ] || fail "$arguments: no short usage after the error: '$stderr'" ;;
    *) [ "$(wc -l <<<"$stderr")" -le 1 ] || fail "$arguments: more than one line on standard error: '$stderr'" ;;
  esac
  [ "$status" = "$want_status" ] || fail "$arguments: exit status $status, not $want_status"
  [ "$window" = "$want_window" ] || fail "$arguments: a window appeared: $window, not $want_window"
done
[ "$(head -n1 <<<"$("$program" --help)")" = "$usage" ] || fail "the help does not start with the usage"
ls "$work" | grep -q '^core' && fail "a core was dumped"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every command line gives its answer, and only the plain start opens a window"

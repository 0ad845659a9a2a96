#!/usr/bin/env bash
# The installed game as a player starts it: the package unpacked into a temporary folder, the
# program started from there on the offscreen platform with a fresh HOME and XDG_DATA_HOME, and
# the files it made for the player checked with the engine's own tool.
# usage: tst_installed.sh <folder holding virel_1.0.0_<arch>.deb>
set -euo pipefail
deb=$1/virel_1.0.0_$(dpkg --print-architecture).deb
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/games/virel

[ "$("$program" --version)" = "VIREL 1.0.0" ] || fail "--version says '$("$program" --version)'"
help=$("$program" --help) || fail "--help does not exit 0"
grep -q '^Uso: virel' <<<"$help" || fail "--help gives no Spanish usage: $help"

# Relocatable: no installed path is compiled in, in either of the encodings the code uses.
for path in /usr/share/games /usr/games /usr/share /usr/local; do
  if grep -qF "$path" <<<"$(strings -a "$program"; strings -a -el "$program")"; then
    fail "the program holds the path $path"
  fi
done

mode() { stat -c %a "$1"; }
# The key on the tool's standard input, never on its command line, and the file format; the
# tool's answers to both (some releases say "ok") are kept out of what is read.
query() { printf '.output /dev/null\nPRAGMA key = '"'"'%s'"'"';\nPRAGMA cipher_compatibility = 3;\n.output\n%s\n' "$2" "$3" | sqlcipher -batch "$1"; }
password_in() { sed -n 's/^DatabasePassword=//p' "$1/VIREL.ini"; }

# Starts the unpacked program for a player (HOME, then XDG_DATA_HOME or nothing, then a user to
# run as or nothing, then a umask for the program or nothing) and returns once its main window
# is shown: the offscreen platform says so on stderr. The program goes on running until `stop`.
start() {
  local home=$1 xdg=${2:-} user=${3:-} mask=${4:-} log=$work/log.$RANDOM
  local -a environment=(env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen)
  [ -n "$xdg" ] && environment+=(XDG_DATA_HOME="$xdg")
  local -a launch=("$program")
  [ -n "$mask" ] && launch=(bash -c 'umask "$1" && exec "$0"' "$program" "$mask")
  if [ -n "$user" ]; then
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "${environment[@]}" "${launch[@]}" 2>"$log" &
  else
    "${environment[@]}" "${launch[@]}" 2>"$log" &
  fi
  started=$!
  pids+=("$started")
  for _ in $(seq 600); do
    grep -q 'propagateSizeHints' "$log" 2>/dev/null && return 0
    kill -0 "$started" 2>/dev/null || { fail "the program ended at its start: $(cat "$log")"; return 1; }
    sleep 0.1
  done
  fail "no window within a minute: $(cat "$log")"
}
# The player's folder is made just after the window is shown, and appears whole.
made() {
  for _ in $(seq 600); do
    [ -d "$1" ] && return 0
    sleep 0.1
  done
  fail "no $1 within a minute"
}
stop() {
  kill -0 "$started" 2>/dev/null || fail "the program did not keep running"
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
}

# The first start without XDG_DATA_HOME: ~/.local/share/virel, made whole.
mkdir -p "$work/ana"
folder=$work/ana/.local/share/virel
start "$work/ana" && made "$folder" && stop
if [ -d "$folder" ]; then
  [ "$(mode "$folder")" = 700 ] || fail "the player's folder has mode $(mode "$folder")"
  [ "$(ls -A "$folder" | tr '\n' ' ')" = "VIREL.ini VIREL.mdb " ] || fail "the player's folder holds: $(ls -A "$folder")"
  [ "$(mode "$folder/VIREL.ini")" = 600 ] || fail "VIREL.ini has mode $(mode "$folder/VIREL.ini")"
  [ "$(mode "$folder/VIREL.mdb")" = 600 ] || fail "VIREL.mdb has mode $(mode "$folder/VIREL.mdb")"
  password=$(password_in "$folder")
  [[ "$password" =~ ^[A-Z]{10}$ ]] || fail "the password is not ten upper-case letters"
  [ "$(query "$folder/VIREL.mdb" "$password" 'SELECT count(*) FROM NOMBRE;')" = 0 ] || fail "the new score file does not open empty"
  query "$folder/VIREL.mdb" "$password" "INSERT INTO NOMBRE VALUES ('ANA', 40);"
  query "$folder/VIREL.mdb" WRONGWRONG 'SELECT count(*) FROM NOMBRE;' >/dev/null 2>&1 && fail "the score file opens with another key"

  # The second start keeps the password and the rows, and makes nothing.
  before=$(cd "$folder" && md5sum VIREL.ini VIREL.mdb)
  start "$work/ana" && stop
  [ "$(cd "$folder" && md5sum VIREL.ini VIREL.mdb)" = "$before" ] || fail "the second start changed the player's files"
  [ "$(query "$folder/VIREL.mdb" "$password" 'SELECT JUGADOR, PUNTOS FROM NOMBRE;')" = "ANA|40" ] || fail "the row is gone"

  # A deleted score file is not made again.
  rm "$folder/VIREL.mdb"
  start "$work/ana" && stop
  [ ! -e "$folder/VIREL.mdb" ] || fail "a deleted score file was made again"
else
  fail "the first start made no $folder"
fi

# Another player, through XDG_DATA_HOME, gets a password of their own.
mkdir -p "$work/luis" "$work/luis-data"
start "$work/luis" "$work/luis-data" && made "$work/luis-data/virel" && stop
[ -f "$work/luis-data/virel/VIREL.ini" ] || fail "XDG_DATA_HOME was not used"
[ -n "${password:-}" ] && [ "$(password_in "$work/luis-data/virel")" = "$password" ] && fail "two players got one password"

# A data folder the player may not write: the game starts and plays on, and nothing is made.
# Root may write anywhere, so this runs as the system's unprivileged user.
user=""
if [ "$(id -u)" -eq 0 ]; then
  if id nobody >/dev/null 2>&1; then user=nobody; fi
fi
if [ "$(id -u)" -eq 0 ] && [ -z "$user" ]; then
  echo "SKIP: read-only XDG_DATA_HOME and strict umask: running as root and there is no unprivileged user 'nobody'"
else
  chmod 755 "$work"
  mkdir -p "$work/ro-home" "$work/ro-data"
  chmod 555 "$work/ro-home" "$work/ro-data"
  start "$work/ro-home" "$work/ro-data" "$user" && stop
  [ -z "$(ls -A "$work/ro-data")" ] || fail "something was made in the read-only data folder: $(ls -A "$work/ro-data")"

  # A strict umask: the player's folder is still made for its player to use, and the unusable
  # scratch folder that an older start left under such a umask goes.
  share=$work/strict/.local/share
  mkdir -p "$share/.virel-new-0ld000"
  [ -z "$user" ] || chown -R "$user" "$work/strict"
  chmod 000 "$share/.virel-new-0ld000"
  start "$work/strict" "" "$user" 0777 && made "$share/virel" && stop
  [ "$(ls -A "$share" | tr '\n' ' ')" = "virel " ] || fail "under umask 0777 the data folder holds: $(ls -A "$share")"
  [ "$(mode "$share/virel")" = 700 ] || fail "under umask 0777 the player's folder has mode $(mode "$share/virel")"
  [ "$(mode "$share/virel/VIREL.ini") $(mode "$share/virel/VIREL.mdb")" = "600 600" ] \
    || fail "under umask 0777 the player's files have modes $(mode "$share/virel/VIREL.ini") $(mode "$share/virel/VIREL.mdb")"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the installed game made each player's folder once, and only once"

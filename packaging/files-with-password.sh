#!/usr/bin/env bash
# Of the files named on standard input (one a line, relative to <folder>), prints those that hold
# a database password, whatever their names: a copy of a player's settings an editor or a merge
# left (VIREL.ini~, .VIREL.ini.swp, VIREL.ini.orig...) holds the one its score file opens with.
# A file holds one when a line of it, read as the game reads its settings (keys in any letter
# case, blanks around them, UTF-8 or UTF-16 after its byte order mark, lines ended by CR too), gives
# DatabasePassword a value, however odd, other than nothing or "". The fuzz targets' inputs
# (tests/fuzz/<target>/seeds and regressions) are settings files with made-up passwords, and pass.
# usage: files-with-password.sh <folder> <list
# No pipefail: grep -q stops reading at the first line it needs, and the writers before it
# may be cut off.
set -eu
cd "$1"
# Where the key may be, spelt out to a grep that ignores case: its letters, each perhaps
# followed by the zero byte UTF-16 gives it, so that only these files are read line by line.
key=$(printf 'databasepassword' | sed 's/./&\\x00?/g')
while IFS= read -r f; do
  case "$f" in tests/fuzz/*/seeds/* | tests/fuzz/*/regressions/*) continue ;; esac
  [ -f "$f" ] && printf '%s\0' "$f"
done | LC_ALL=C xargs -0 -r grep -laiZP -- "$key" | while IFS= read -r -d '' f; do
  # The key's letters without UTF-16's zero bytes, each line on its own.
  if tr -d '\000' <"$f" | tr '\r' '\n' | sed '1s/^\xef\xbb\xbf//; 1s/^\xff\xfe//; 1s/^\xfe\xff//' \
    | LC_ALL=C grep -aiE '^[[:space:]]*databasepassword[[:space:]]*=[[:space:]]*[^[:space:]]' \
    | LC_ALL=C grep -aiqvE '^[[:space:]]*databasepassword[[:space:]]*=[[:space:]]*""[[:space:]]*$'; then
    printf '%s\n' "$f"
  fi
done

#!/usr/bin/env bash
# Runs one fuzz target on its inputs (FOLDER/seeds and FOLDER/regressions):
#   fuzz.sh replay TARGET FOLDER FINDINGS   each input once
#   fuzz.sh fuzz TARGET FOLDER FINDINGS     a fuzz run of FUZZ_SECONDS (20 by default), from a
#                                           scratch copy of them, so the source tree is never written
# An input that crashes the target, trips a sanitizer or one of its checks, or runs over 5 s fails
# the run. It is kept in FINDINGS and printed in base64 (for a run whose folder is gone, as on CI):
# mend the reader, then add the input to FOLDER/regressions.
set -euo pipefail
mode=$1 target=$2 folder=$3 findings=$4
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A target that nothing has crashed yet has no regressions/ (git keeps no empty folder), but
# every target has seeds.
shopt -s nullglob
seeds=("$folder"/seeds/*)
[ ${#seeds[@]} -gt 0 ] || { echo "no seeds in $folder/seeds" >&2; exit 2; }
inputs=("${seeds[@]}" "$folder"/regressions/*)
options=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$findings/")
case $mode in
  replay) run=("$target" "${options[@]}" "${inputs[@]}") ;;
  fuzz)
    mkdir "$scratch/corpus"
    cp "${inputs[@]}" "$scratch/corpus/"
    run=("$target" "${options[@]}" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 "$scratch/corpus") ;;
  *) echo "usage: fuzz.sh replay|fuzz TARGET FOLDER FINDINGS" >&2; exit 2 ;;
esac
# Only what this run finds is shown.
rm -f "$findings"/*
status=0
"${run[@]}" || status=$?
for found in "$findings"/*; do
  echo "kept in $found, in base64:"
  base64 -w 76 "$found"
done
exit "$status"

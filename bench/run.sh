#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures: every one, or those named
# (bash bench/run.sh bench_soak). The window benchmarks want a display: without one they run on a
# private Xvfb. bench_soak plays the game for 30 minutes on a display and sound server of its own;
# build/bench/bench_soak 6 1 is a six-minute run with a one-minute warm-up.
set -euo pipefail
cd "$(dirname "$0")/.."
benches=(bench_cue_latency bench_game bench_idle bench_scores bench_settings bench_startup bench_soak)
[ $# -gt 0 ] && benches=("$@")
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }
for b in "${benches[@]}"; do
  echo "== $b"
  run "build/bench/$b"
done

#!/usr/bin/env bash
# Builds and runs every benchmark and prints its figures. The window benchmarks want a display:
# without one they run on a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }
for b in build/bench/*; do
  case "$(basename "$b")" in probe_*) continue ;; esac
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  run "$b"
done

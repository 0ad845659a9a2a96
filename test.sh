#!/usr/bin/env bash
# Installs what is missing, builds the game, the tests and the benches, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"

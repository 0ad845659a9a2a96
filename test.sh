#!/usr/bin/env bash
# Installs what is missing, builds the game, the tests and the benches, and runs every test; then
# the same for the file readers' fuzz targets (tests/fuzz), built with clang in build-fuzz/ with
# only the libraries they read through, not the game again.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DVIREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_targets
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" || status=$?
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)" || status=$?
exit "$status"

#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (LeakSanitizer included) and UBSan in build-sanitized/
# and runs them; any report fails. Run after test.sh, which installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitized -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A second build of the package is the normal run's job: here it would only cost minutes.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitized --output-on-failure -j"$(nproc)" -E '^tst_reproducible$'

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
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Left to the normal run: the package tests, whose packages dpkg-buildpackage builds afresh from
# the source package without these flags, so that here they would cost minutes and test nothing
# new; and the screen reader's sessions, which drive the same program code as the tests run here
# and add only what Qt's accessibility bridge and D-Bus leave unfreed under a screen reader (a key
# event at a window's close, the bus connection at exit): their leaks, not ours.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitized --output-on-failure -j"$(nproc)" \
  -E '^(tst_source|tst_package|tst_installed|tst_play|tst_reproducible|tst_orca|tst_orca_game)$'

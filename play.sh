#!/usr/bin/env bash
# Installs what the game needs and is missing, builds the game and the files it reads, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh game
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target program_folder
exec ./build/bin/virel

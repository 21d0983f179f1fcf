#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its embedded local database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/release}
# Configured once: later builds re-run CMake by themselves when a CMakeLists.txt changed.
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELNOR_BUILD_TESTS=OFF -DVELNOR_BUILD_BENCH=OFF
fi
cmake --build "$BUILD" -j "$(nproc)" --target theorant
exec "$BUILD/bin/theorant" "$@"

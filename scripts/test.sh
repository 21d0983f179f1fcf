#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
start=$(date +%s)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0"
cmake --build "$BUILD" -j "$JOBS"
end=$(date +%s)
echo "Build time: $((end - start)) s on $JOBS jobs"
cd "$BUILD"
ctest -j "$JOBS" --output-on-failure --timeout 600

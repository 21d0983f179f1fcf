#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, benchmarks) and runs every test.
# Prints the build time, every test's time as it ends, then the test time and the slowest tests.
#   JOBS        parallel build jobs and test processes (default: the number of processors)
#   TEST_JOBS   parallel test processes (default: JOBS)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
TEST_JOBS=${TEST_JOBS:-$JOBS}
start=$(date +%s)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0"
cmake --build "$BUILD" -j "$JOBS"
end=$(date +%s)
echo "Build time: $((end - start)) s on $JOBS jobs"
cd "$BUILD"
log=Testing/ctest-output.log
mkdir -p Testing
status=0
ctest -j "$TEST_JOBS" --output-on-failure --timeout 600 2>&1 | tee "$log" || status=$?
tests_end=$(date +%s)
echo "Test time: $((tests_end - end)) s on $TEST_JOBS processes; build and tests: $((tests_end - start)) s"
echo "Slowest tests:"
# awk reads the whole list: a reader that stops early (head) can end the pipeline with SIGPIPE, which
# pipefail turns into a failed run.
grep -E 'Test +#[0-9]+: .* sec$' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' \
  | sort -rn | awk 'NR <= 20 {printf "  %8.2f s  %s\n", $1, $2}'
exit "$status"

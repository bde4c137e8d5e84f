#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the default build, then the
# sanitizer build (ASan + UBSan), then each fuzz target for a bounded time.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset default
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

cmake --preset asan
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j"$jobs" --output-on-failure

if [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi

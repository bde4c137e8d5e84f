#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, seeded with
# the test fixtures. usage: fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# Leak reports from system libraries that the checker cannot see through.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake --preset fuzz
cmake --build build-fuzz -j"$(nproc)"
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  for seed in $(sed -n 's|^// seeds: ||p' "$src"); do
    find "$seed" -type f -size -256k -exec cp {} "$corpus/" \; 2>/dev/null || true
  done
  echo "fuzz: $name for ${seconds}s"
  ./build-fuzz/fuzz/"$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$corpus/" "$corpus" 2>&1 |
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|stat::(new_units_added|peak_rss_mb))'
  rm -rf "$corpus"
done

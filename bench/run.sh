#!/usr/bin/env bash
# Runs the benchmarks under the Wine harness (brought up when it is not). Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" -j 8 --target pack_bench script_load_bench
for bench in pack_bench script_load_bench; do
  bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/$bench.exe"
done

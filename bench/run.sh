#!/usr/bin/env bash
# Runs the benchmarks under the Wine harness (brought up when it is not). Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" -j 8 --target pack_bench
bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/pack_bench.exe"

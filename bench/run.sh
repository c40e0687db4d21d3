#!/usr/bin/env bash
# Runs the benchmarks under the Wine harness (brought up when it is not). Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" -j 8 --target pack_bench script_load_bench skip_map_bench run_loop_bench picture_load_bench sprite_bench font_bench
for bench in pack_bench script_load_bench skip_map_bench picture_load_bench sprite_bench font_bench; do
  bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/$bench.exe"
done

# The run loop against Lua 5.4 running the same loop, in this run.
bash "$root/bench/setup-lua.sh"
iterations=10000000
halvo=$(bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/run_loop_bench.exe" "$iterations" | tr -d '\r')
lua=$(lua5.4 "$root/bench/loop.lua" "$iterations")
echo "$halvo" | grep -v '_ns_per_iteration'
echo "$lua" | grep -v '_ns_per_iteration'
h=$(echo "$halvo" | awk '/^halvo_ns_per_iteration/ {print $2}')
l=$(echo "$lua" | awk '/^lua_ns_per_iteration/ {print $2}')
awk -v h="$h" -v l="$l" 'BEGIN { printf "run loop / Lua 5.4: %.2f (target <= 1.0)\n", h / l }'

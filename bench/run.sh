#!/usr/bin/env bash
# Runs the benchmarks under the Wine harness (brought up when it is not). Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" -j 8 --target pack_bench script_load_bench skip_map_bench run_loop_bench mixed_bench startup_bench halvo picture_load_bench sprite_bench font_bench ogg_load_bench
# A benchmark below its target ends non-zero; the others still run, and so does this script.
status=0
for bench in pack_bench script_load_bench skip_map_bench picture_load_bench sprite_bench font_bench ogg_load_bench; do
  bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/$bench.exe" || status=1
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

# The mixed workload against Lua 5.4 running the same program, part by part, in this run. The two
# take turns, rounds times, and each part's fastest time counts: other work on the machine then
# weighs on neither side alone.
counts="1000000 1000000 2000 1000000"   # calls, texts, array rounds (1,000 elements each), float iterations
rounds=${HALVO_BENCH_ROUNDS:-5}
halvo_runs=""; lua_runs=""
for round in $(seq "$rounds"); do
  halvo_runs+=$(bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/mixed_bench.exe" $counts | tr -d '\r')$'\n'
  lua_runs+=$(lua5.4 "$root/bench/mixed.lua" $counts)$'\n'
done
echo "halvo (fastest of $rounds):"; echo -n "$halvo_runs" | awk '{ if (!($2 in ms) || $4 < ms[$2]) { ms[$2] = $4; line[$2] = $0 } } END { for (p in line) print line[p] }' | sort
echo "lua 5.4 (fastest of $rounds):"; echo -n "$lua_runs" | awk '{ if (!($2 in ms) || $4 < ms[$2]) { ms[$2] = $4; line[$2] = $0 } } END { for (p in line) print line[p] }' | sort
# Lines: part NAME COUNT MS RESULT...; the results must agree.
awk 'function rest(  r, i) { r = ""; for (i = 5; i <= NF; ++i) r = r " " $i; return r }
     NR == FNR { if (!($2 in h) || $4 < h[$2]) h[$2] = $4; hr[$2] = rest(); next }
     { if (!($2 in l)) order[++n] = $2; if (!($2 in l) || $4 < l[$2]) l[$2] = $4; lr[$2] = rest() }
     END {
       for (i = 1; i <= n; ++i) {
         p = order[i]; th += h[p]; tl += l[p]
         printf "mixed %-5s / Lua 5.4: %.2f (target <= 1.0)%s\n", p, h[p] / l[p], hr[p] == lr[p] ? "" : "  RESULTS DIFFER"
       }
       printf "mixed whole / Lua 5.4: %.2f (target <= 1.0)\n", th / tl
     }' <(echo -n "$halvo_runs") <(echo -n "$lua_runs")

# The debugger's hook attached (window up, eight breakpoints never reached) against the same
# debug-built scripts with the hook returning at once, and the profiler on against it off: fastest of
# the rounds per part, the modes taking turns.
dbg_counts="200000 200000 400 200000"
dbg_runs=""
for round in $(seq "$rounds"); do
  for mode in off attached profiler; do
    dbg_runs+=$(HALVO_DEBUGGER=$mode WINEDEBUG=-all bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/mixed_bench.exe" $dbg_counts | tr -d '\r' | sed "s/^/$mode /")$'\n'
  done
done
echo -n "$dbg_runs" | awk '{ k = $1 " " $3; if (!(k in ms) || $5 < ms[k]) ms[k] = $5; parts[$3] = 1 }
  END {
    for (p in parts) printf "debugger attached %-5s / hook off: %.2f (target <= 1.3)\n", p, ms["attached " p] / ms["off " p]
    printf "debugger profiler call / off: %.2f (target <= 1.5)\n", ms["profiler call"] / ms["attached call"]
  }'

# Start-up of halvo.exe on a writer-made game against a bare Direct3D 9 program, in this run.
halvo_exe="Z:$(echo "$build/engine/halvo.exe" | tr / '\\')"   # the program just built, as Wine names it
bash "$root/tests/support/wine-harness.sh" "$build/harness" run "$build/bench/startup_bench.exe" 11 "$halvo_exe" || status=1
exit $status

#!/usr/bin/env bash
# Checks the include direction of the engine's layers, builds Halvo and runs every test under Wine
# (the loader fuzz driver's short run included).
# Usage: tools/test.sh [BUILD_DIR]. Under CI=true warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# The include direction of the engine's layers: a wrong-way include fails at once, before the build.
bash "$root/tools/check-layers.sh"
bash "$root/tools/setup.sh"
# The code's one style (.clang-format).
bash "$root/tools/check-format.sh"
options=()
# CI: warnings are errors.
[ "${CI:-}" = true ] && options+=(-DHALVO_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"
harness="$build/harness"
# A fresh start: Wine services left from a manual run would otherwise start inside the first test
# and hold ctest's pipes open.
bash "$root/tests/support/wine-harness.sh" "$harness" down
bash "$root/tests/support/wine-harness.sh" "$harness" up
trap 'bash "$root/tests/support/wine-harness.sh" "$harness" down' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

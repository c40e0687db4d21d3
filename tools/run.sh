#!/usr/bin/env bash
# Builds halvo.exe and starts it under Wine on the bundled sample game (on a virtual display
# when no DISPLAY is set). Usage: tools/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target halvo sample_game
harness="$build/harness"
bash "$root/tests/support/wine-harness.sh" "$harness" up
trap 'bash "$root/tests/support/wine-harness.sh" "$harness" down' EXIT
# The engine reads the game's halvo.hvi from its own folder: the sample holds a copy of halvo.exe.
cd "$build/sample/game"
bash "$root/tests/support/wine-harness.sh" "$harness" run "$build/sample/game/halvo.exe"

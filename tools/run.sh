#!/usr/bin/env bash
# Builds halvo.exe and the sample game's writer, writes the sample game into BUILD_DIR/sample/game
# and starts halvo.exe there under Wine (on a virtual display when no DISPLAY is set).
# Usage: tools/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target halvo sample_game_writer
harness="$build/harness"
bash "$root/tests/support/wine-harness.sh" "$harness" up
trap 'bash "$root/tests/support/wine-harness.sh" "$harness" down' EXIT
game="$build/sample/game"
mkdir -p "$game"
# The engine reads the game's halvo.hvi from its own folder: the game gets a copy of halvo.exe.
cp "$build/engine/halvo.exe" "$game/halvo.exe"
cd "$game"
# The writer is given the folder it runs in (the game's), as Wine names it.
bash "$root/tests/support/wine-harness.sh" "$harness" run "$build/sample/sample_game_writer.exe" . </dev/null
bash "$root/tests/support/wine-harness.sh" "$harness" run "$game/halvo.exe"

#!/usr/bin/env bash
# Runs the sample game's writer under a Wine harness of its own, brought down again at once:
# Wine's helper processes started here must not outlive the build (a later program of the test
# harness would otherwise find them running with the build's output pipes).
# Usage: write-sample.sh HARNESS_DIR WRITER.exe FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
harness=$1; shift
trap 'bash "$root/tests/support/wine-harness.sh" "$harness" down' EXIT
bash "$root/tests/support/wine-harness.sh" "$harness" run "$@" </dev/null

#!/usr/bin/env bash
# tools/check-layers.sh on small trees: includes down the layers, within an area and into lumen
# pass; an include up the layers, lumen including the engine and an engine folder missing from
# the order fail, each named with its file and line.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE=LINE...: a source tree holding each file with that one line.
tree()
{
  local dir=$work/$1
  shift
  mkdir -p "$dir/engine" "$dir/lumen"
  for spec in "$@"; do
    mkdir -p "$(dirname "$dir/${spec%%=*}")"
    printf '%s\n' "${spec#*=}" >"$dir/${spec%%=*}"
  done
  echo "$dir"
}

# expect NAME STATUS TEXT DIR: the check's exit status on DIR, and TEXT in its output ("" for none).
expect()
{
  local output status
  output=$(bash "$check" "$4" 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || { [ -n "$3" ] && ! grep -qF -- "$3" <<<"$output"; }; then
    echo "FAILED $1: status $status (expected $2), output:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}

expect "down, within and into lumen" 0 "" "$(tree clean \
  'engine/host/A.cpp=#include "commands/B.h"' \
  'engine/script/C.cpp=#include "game/D.h"' \
  'engine/script/E.h=  #  include "script/F.h"' \
  'engine/bridge/G.cpp=#include "core/cString.h"' \
  'lumen/core/H.cpp=#include "system/cFile.h"')"
expect "an area above" 1 'engine/script/C.cpp:2: script/ includes host/' "$(tree up \
  'engine/script/C.cpp=#include <windows.h>
#include "host/MainWindow.h"')"
expect "the area just above" 1 'engine/game/I.h:1: game/ includes elements/' "$(tree next \
  'engine/game/I.h=#include "elements/Sound.h"')"
expect "lumen sees the engine" 1 'lumen/core/J.cpp:1: lumen includes the engine (game/)' "$(tree lumen \
  'lumen/core/J.cpp=#include "game/Ini.h"')"
expect "an area not in the order" 1 'engine/extra/: not in the layer order' "$(tree extra \
  'engine/extra/K.cpp=#include "script/Script.h"')"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }

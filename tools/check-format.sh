#!/usr/bin/env bash
# Fails when a C++ source of the repository is not in the style .clang-format holds; prints the
# files to run `clang-format -i` on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 sh -c \
  'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh)
if [ -n "$bad" ]; then
  echo "check-format: not formatted with .clang-format (run clang-format -i on them):" >&2
  echo "$bad" >&2
  exit 1
fi

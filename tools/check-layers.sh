#!/usr/bin/env bash
# Fails when an #include crosses the engine's layers the wrong way: nothing in lumen/ includes an
# engine header, and no engine area includes one of an area above it. Areas listed here may not
# exist yet; a folder of engine/ that is missing from the list fails, so a new area gets its place.
# Usage: tools/check-layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The engine's areas, lowest first (README, "Architecture"). An area may include its own headers,
# lumen's and those of the areas before it.
layers="bridge game elements script presentation commands dialogs debugger host"

status=0
for dir in "$root"/engine/*/; do
  area=$(basename "$dir")
  case " $layers " in
    *" $area "*) ;;
    *) echo "engine/$area/: not in the layer order of tools/check-layers.sh"; status=1 ;;
  esac
done

cd "$root"
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' lumen engine |
  awk -v layers="$layers" '
    BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    {
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      split(file, path, "/")
      target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
      if (!(target in rank)) next
      if (path[1] == "lumen") {
        printf "%s:%s: lumen includes the engine (%s/)\n", file, line, target; bad = 1
      } else if (rank[target] > rank[path[2]]) {
        printf "%s:%s: %s/ includes %s/, which stands above it\n", file, line, path[2], target; bad = 1
      }
    }
    END { exit bad }' || status=1

[ "$status" -eq 0 ] || echo "include direction: see the layer order in tools/check-layers.sh"
exit "$status"

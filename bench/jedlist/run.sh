#!/usr/bin/env bash
# JEDLIST charts of the largest parts, timed side by side with jedutil -view
# (Debian mame-tools) on the same 82S100 and 82S153 files.
#   bench/jedlist/run.sh [build/bin]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
corpus=${VOLM_SHARED_DIR:-$here/../../../shared}/corpus/jed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }
command -v jedutil >/dev/null || { echo "jedutil is not installed (apt-get install mame-tools)"; exit 1; }

printf "%-8s %10s %12s %12s %8s\n" part fuses jedlist_ms jedutil_ms ratio
for pair in "82S100:habib256__POM2__docs__Chat_Mauve_eve_PLA.jed" \
            "82S153:mamedev__mame__src__regtests__jedutil__jeds__pls153__pls153.jed"; do
  part=${pair%%:*}; file=$corpus/${pair#*:}
  [ -f "$file" ] || { echo "no $file"; continue; }
  hyperfine -N --warmup 3 --runs 20 --export-json "$work/$part.json" \
    "$bin/jedlist -I$file -O$work/$part.lst -N$part" "jedutil -view $file $part" >/dev/null 2>&1
  fuses=$(grep -o 'QF[0-9]*' "$file" | head -1 | tr -d QF)
  python3 - "$part" "$fuses" "$work/$part.json" <<'PY'
import json, sys
part, fuses, path = sys.argv[1], sys.argv[2], sys.argv[3]
r = [x['mean'] * 1e3 for x in json.load(open(path))['results']]
print(f"{part:<8} {fuses:>10} {r[0]:>12.2f} {r[1]:>12.2f} {r[0]/r[1]:>8.2f}")
PY
done
echo "ratio: JEDLIST time over jedutil's on the same file"

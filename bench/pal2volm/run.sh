#!/usr/bin/env bash
# PAL2VOLM on sources of growing size (a real one repeated into longer
# equation lists), timed side by side with a plain copy of the source and
# with PARSE on the .vlm it writes.
#   bench/pal2volm/run.sh [build/bin]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
work=$(mktemp -d)
export PATH="$bin:$PATH"   # PARSE finds volmlib.dev beside the programs
trap 'rm -rf "$work"' EXIT
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }

# A 16R8 source with n registered equations over the eight register pins,
# each with a comment and a sum of four products.
make_source() {
  local n=$1
  {
    printf 'PAL16R8\nBENCH\nGROWING EQUATION LIST\nVOLM SUITE\n'
    printf 'CLK I2 I3 I4 I5 I6 I7 I8 I9 GND\n/OE /Q0 /Q1 /Q2 /Q3 /Q4 /Q5 /Q6 /Q7 VCC\n'
    for ((k = 0; k < n; k++)); do
      q=$((k % 8))
      printf 'Q%d := I2 * /I3 * Q%d    ; term %d\n  + I4 * I5 * /Q%d\n  + /I6 * I7 * I8\n  + I9 * /Q%d * Q%d\n' \
        "$q" "$(((q + 1) % 8))" "$k" "$q" "$(((q + 2) % 8))" "$(((q + 3) % 8))"
    done
  } > "$1.pal"
}

printf "%8s %10s %12s %10s %10s %8s %10s\n" equations pal_bytes pal2volm_ms copy_ms parse_ms ratio ns_per_byte
for n in 8 200 2000; do
  base="$work/s$n"
  make_source "$n"; mv "$n.pal" "$base.pal"
  "$bin/pal2volm" -I"$base.pal" -O"$base.vlm" 2>/dev/null
  "$bin/parse" -I"$base.vlm" -O"$base.tm1" >/dev/null 2>&1
  hyperfine -N --warmup 2 --runs 10 --export-json "$base.json" \
    "$bin/pal2volm -I$base.pal -O$base.out.vlm" "cp $base.pal $base.copy" \
    "$bin/parse -I$base.vlm -O$base.out.tm1" >/dev/null 2>&1
  size=$(stat -c %s "$base.pal")
  python3 - "$n" "$size" "$base.json" <<'PY'
import json, sys
n, size, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
r = [x['mean'] * 1e3 for x in json.load(open(path))['results']]
print(f"{n:>8} {size:>10} {r[0]:>12.2f} {r[1]:>10.2f} {r[2]:>10.2f} {r[0]/r[1]:>8.1f} {r[0]*1e6/size:>10.1f}")
PY
done
echo "ratio: PAL2VOLM time over the copy of its source"

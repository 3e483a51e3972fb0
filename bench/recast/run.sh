#!/usr/bin/env bash
# RECAST on modules with 8-, 16- and 32-bit set arithmetic, timed side by
# side with a plain copy of a file as large as the .tm2 it writes, with the
# peak memory of each run.
#   bench/recast/run.sh [build/bin]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)"; exit 1; }

peak_kb() {  # peak resident memory of one run, in kilobytes
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

printf "%-9s %5s %12s %10s %10s %8s %10s %10s %9s\n" kind bits tm2_bytes recast_ms copy_ms ratio ns_per_byte recast_kb copy_kb
run() {
  local kind=$1 bits=$2 copies=$3
  local base="$work/${kind}${bits}"
  python3 "$here/gen_tm1.py" "$bits" "$kind" "$copies" > "$base.tm1"
  "$bin/recast" -I"$base.tm1" -O"$base.tm2" 2>/dev/null
  local size
  size=$(stat -c %s "$base.tm2")
  head -c "$size" /dev/urandom > "$base.same"
  hyperfine -N --warmup 2 --runs 10 --export-json "$base.json" \
    "$bin/recast -I$base.tm1 -O$base.out.tm2" "cp $base.same $base.copy" >/dev/null 2>&1
  local times
  times=$(python3 -c "import json,sys; r=json.load(open('$base.json'))['results']; print(r[0]['mean']*1e3, r[1]['mean']*1e3)")
  local rk ck
  rk=$(peak_kb "$bin/recast" -I"$base.tm1" -O"$base.out.tm2")
  ck=$(peak_kb cp "$base.same" "$base.copy")
  python3 - "$kind" "$bits" "$size" $times "$rk" "$ck" <<'PY'
import sys
kind, bits, size, rt, ct, rk, ck = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), sys.argv[6], sys.argv[7]
print(f"{kind:<9} {bits:>5} {size:>12} {rt:>10.2f} {ct:>10.2f} {rt/ct:>8.1f} {rt*1e6/size:>10.1f} {rk:>10} {ck:>9}")
PY
}
# The same 400 groups of equations at each width: with constants what is
# written grows with the width's square (incrementers), with two signal
# sets it doubles with every bit; the time per byte written should not grow.
for bits in 8 16 32; do run constant "$bits" 400; done
for bits in 8 12 16; do run signals "$bits" 1; done

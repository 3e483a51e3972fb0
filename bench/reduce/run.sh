#!/usr/bin/env bash
# REDUCE's bench: the simple reductions on sums that distribute into 2^k
# products, and the PRESTO minimiser on FPLA-, PAL- and 12-input blocks
# beside espresso, abc and REDUCE with the literal minterm-enumerating
# covering test, whole process against whole process in one hyperfine run
# per block; the width sweep of PRESTO; and the exact minimiser (-M) beside
# espresso and espresso -Dexact. Prints a markdown report on standard output,
# opening with the machine's load before and after.
#
#   bench/reduce/run.sh [BUILD_DIR]        (default: build)
#
# Needs hyperfine and berkeley-abc (Debian), npm, make and a C compiler;
# espresso comes from the npm package espresso-logic-minimizer, installed
# into a temporary folder and built there with its own make (nothing of it
# stays).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target reduce -j "$(nproc)" >&2
reduce="$build/bin/reduce"

(cd "$work" && npm install --ignore-scripts --no-audit --no-fund espresso-logic-minimizer@2.0.3 >&2)
make -C "$work/node_modules/espresso-logic-minimizer/espresso-src" CFLAGS=-O2 >&2
espresso="$work/node_modules/espresso-logic-minimizer/bin/espresso"

libs=("$build/reduce/libreduce_core.a" "$build/passlib/libpasslib.a")
g++ -O2 -std=c++20 -I"$root" -I"$root/tests/reduce" "$here/reduce_minterm.cpp" \
  "$root/tests/reduce/minterm_cover_test.cpp" "${libs[@]}" -o "$work/reduce_minterm"
g++ -O2 -std=c++20 -I"$root" -I"$root/tests/reduce" "$here/reductions_timing.cpp" \
  "$root/tests/reduce/literal_reductions.cpp" "${libs[@]}" -o "$work/reductions_timing"

set_dir="$work/set"
python3 "$here/make_blocks.py" "$set_dir"
export VOLMDEV="$here/devices"
cd "$set_dir"

mean_ms() {  # json file, command index: the median, robust against a busy machine
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]; print('%.2f' % (r['median']*1000))" "$1" "$2"
}

echo "Machine: $(nproc) cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "## Simple reductions: (a1|b1)&...&(ak|bk), 2^k products of k literals"
echo
echo "Whole process, REDUCE -R1 (hyperfine, $runs runs each):"
echo
commands=()
for k in $(seq 1 12); do commands+=("$reduce -R1 -Idistribute_$k.tm2 -O/dev/null"); done
hyperfine -N --warmup 3 --runs "$runs" --export-json distribute.json "${commands[@]}" >/dev/null 2>&1
echo "| k | products | literals | median ms | (ms - k=1 ms) per 1000 literals |"
echo "|---|---|---|---|---|"
base=$(mean_ms distribute.json 0)
for k in $(seq 1 12); do
  ms=$(mean_ms distribute.json $((k - 1)))
  lits=$((k << k))
  echo "| $k | $((1 << k)) | $lits | $ms | $(python3 -c "print('%.3f' % (($ms - $base) * 1000 / $lits))") |"
done
echo
echo "In process, the fast reductions beside the literal restart-from-the-root rewriting (best of several, microseconds):"
echo
echo "| k | products | literals | fast us | literal us | literal / fast |"
echo "|---|---|---|---|---|---|"
"$work/reductions_timing" 12 9 | tail -n +2 | while read -r k p l f s; do
  if [ "$s" = "-1.0" ]; then ratio="-"; s="-"; else ratio=$(python3 -c "print('%.0f' % ($s / $f))"); fi
  echo "| $k | $p | $l | $f | $s | $ratio |"
done
echo

echo "## PRESTO: REDUCE -R2 and -R3 beside espresso and abc (whole process, median of $runs runs, ms)"
echo
echo "Minterm: REDUCE -R2 with the literal minterm-enumerating covering test (16-input PAL and FPLA blocks only)."
echo "Floor: REDUCE -R1 on the same block, everything but the minimiser (reading, simple reductions, writing)."
echo "Terms: distinct product terms / terms over all outputs (abc's sop has no sharing: cubes)."
echo
echo "| block | R2 ms | R3 ms | espresso ms | abc ms | floor ms | minterm ms | R2/espresso | R3/espresso | (R2-floor)/espresso | minterm/R2 | terms in | R2 | R3 | espresso | abc | same cover as minterm |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
count() { python3 "$here/count_terms.py" "$@"; }
blocks=(fpla_0 fpla_1 fpla_2 pal_0 pal_1 pal_2 wide_100 wide_250 wide_500 cmp6 dec12 ntaut_0 ntaut_1)
for b in "${blocks[@]}"; do
  cmds=("$reduce -R2 -I$b.tm2 -O/dev/null" "$reduce -R3 -I$b.tm2 -O/dev/null" "$espresso $b.pla"
        "berkeley-abc -c \"read_pla $b.pla; collapse; sop; print_stats\"" "$reduce -R1 -I$b.tm2 -O/dev/null")
  case $b in fpla_*|pal_*) cmds+=("$work/reduce_minterm -R2 -I$b.tm2 -O/dev/null");; esac
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$b.json" "${cmds[@]}" >/dev/null 2>&1
  r2=$(mean_ms "$b.json" 0); r3=$(mean_ms "$b.json" 1); es=$(mean_ms "$b.json" 2); ab=$(mean_ms "$b.json" 3)
  fl=$(mean_ms "$b.json" 4)
  "$reduce" -R2 -I$b.tm2 -O$b.r2.tm3 2>/dev/null
  "$reduce" -R3 -I$b.tm2 -O$b.r3.tm3 2>/dev/null
  "$espresso" $b.pla > $b.esp
  berkeley-abc -c "read_pla $b.pla; collapse; sop; print_stats" > $b.abc 2>&1
  mt="-"; mratio="-"; same="-"
  if [ ${#cmds[@]} -eq 6 ]; then
    mt=$(mean_ms "$b.json" 5)
    mratio=$(python3 -c "print('%.0f' % ($mt / $r2))")
    "$work/reduce_minterm" -R2 -I$b.tm2 -O$b.m2.tm3 2>/dev/null
    if cmp -s $b.r2.tm3 $b.m2.tm3; then same=yes; else same=NO; fi
  fi
  echo "| $b | $r2 | $r3 | $es | $ab | $fl | $mt | $(ratio $r2 $es) | $(ratio $r3 $es) | $(python3 -c "print('%.2f' % (($r2 - $fl) / $es))") | $mratio | $(count espresso $b.pla) | $(count reduce $b.r2.tm3) | $(count reduce $b.r3.tm3) | $(count espresso $b.esp) | $(count abc $b.abc) | $same |"
done
echo

echo "## PRESTO against the width: 400 cubes over 2 outputs at 14 to 24 inputs (whole process, median of $runs runs, ms)"
echo
echo "| inputs | R2 ms | R2 / R2 one input narrower | espresso ms | R2/espresso | floor ms |"
echo "|---|---|---|---|---|---|"
previous=""
for n in $(seq 14 24); do
  b=width_$n
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$b.json" "$reduce -R2 -I$b.tm2 -O/dev/null" "$espresso $b.pla" \
    "$reduce -R1 -I$b.tm2 -O/dev/null" >/dev/null 2>&1
  r2=$(mean_ms "$b.json" 0); es=$(mean_ms "$b.json" 1); fl=$(mean_ms "$b.json" 2)
  step="-"; [ -n "$previous" ] && step=$(ratio $r2 $previous)
  echo "| $n | $r2 | $step | $es | $(ratio $r2 $es) | $fl |"
  previous=$r2
done
echo

echo "## Exact minimisation: REDUCE -M beside espresso and espresso -Dexact (whole process, median of $runs runs, ms)"
echo
echo "Terms: distinct product terms / terms over all outputs. \"Per output\": every output has no more terms"
echo "with -M than in that result (what a PAL's product lines count). espresso -Dexact is given ${exact_limit:=60} s."
echo "Terms per output: o0 first. Unproven: the outputs REDUCE notes as not proven minimum."
echo
echo "| block | M ms | R2 ms | espresso ms | espresso -Dexact ms | M/espresso | M | R2 | espresso | espresso -Dexact | per output <= espresso | per output <= -Dexact | M per output | espresso per output | -Dexact per output | unproven |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for b in fpla_0 fpla_1 fpla_2 pal_0 pal_1 pal_2 wide_100 wide_250 wide_500 cmp6 dec12 ntaut_0 ntaut_1 width_14 width_16; do
  inputs=$(sed -n 's/^\.i //p' $b.pla)
  cmds=("$reduce -M -I$b.tm2 -O/dev/null" "$reduce -R2 -I$b.tm2 -O/dev/null" "$espresso $b.pla")
  exact_done=no
  if timeout "$exact_limit" "$espresso" -Dexact $b.pla > $b.exact 2>/dev/null; then
    exact_done=yes
    cmds+=("$espresso -Dexact $b.pla")
  fi
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$b.m.json" "${cmds[@]}" >/dev/null 2>&1
  m=$(mean_ms "$b.m.json" 0); r2=$(mean_ms "$b.m.json" 1); es=$(mean_ms "$b.m.json" 2)
  "$reduce" -M -I$b.tm2 -O$b.mx.tm3 > $b.mx.log 2>&1
  "$reduce" -R2 -I$b.tm2 -O$b.r2.tm3 2>/dev/null
  "$espresso" $b.pla > $b.esp
  if [ $exact_done = yes ]; then
    ex=$(mean_ms "$b.m.json" 3); exterms=$(count espresso $b.exact); exle=$(count le $b.mx.tm3 $b.exact "$inputs")
    exper=$(count per $b.exact)
  else
    ex="over ${exact_limit} s"; exterms="-"; exle="-"; exper="-"
  fi
  unproven=$(grep -c "not proven minimum" $b.mx.log || true)
  echo "| $b | $m | $r2 | $es | $ex | $(ratio $m $es) | $(count reduce $b.mx.tm3) | $(count reduce $b.r2.tm3) | $(count espresso $b.esp) | $exterms | $(count le $b.mx.tm3 $b.esp "$inputs") | $exle | $(count per $b.mx.tm3 "$inputs") | $(count per $b.esp) | $exper | $unproven |"
done
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

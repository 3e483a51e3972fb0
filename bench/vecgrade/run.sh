#!/usr/bin/env bash
# VECGRADE's bench: simulation speed of the test model (100,000 vectors on
# a PAL16R8 design, simulated alone and graded, Google Benchmark), the
# coverage generation reaches on generated designs for four part classes
# with the default iteration limit and with 255, and each shipped example
# through VECGRADE with both limits (hyperfine, whole process against whole
# process). Prints a markdown report on standard output.
#
#   bench/vecgrade/run.sh [BUILD_DIR] [DESIGNS]     (default: build, 10)
#
# RUNS sets hyperfine's runs (default 20), REPS the repetitions of each
# Google Benchmark (default 10; the table gives their medians).
#
# Needs hyperfine (Debian) and Google Benchmark (libbenchmark-dev).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
designs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target vecgrade volm parse recast reduce arraygen volmlib -j "$(nproc)" >&2
libs=("$build/vecgrade/libvecgrade_core.a" "$build/passlib/libpasslib.a")
defs=(-DVECGRADE_FIXTURE_DEVICES="\"$root/tests/fixtures/devices\"" -DVOLM_BIN_DIR="\"$build/bin\""
      -DVOLM_SHARED_DIR="\"\"" -DVECGRADE_TEST_DIR="\"\"")
support=("$root/tests/vecgrade/design_maker.cpp" "$root/tests/vecgrade/vecgrade_test_support.cpp")
g++ -O2 -std=c++20 -I"$root" -I"$root/tests/vecgrade" "${defs[@]}" "$here/sim_bench.cpp" "${support[@]}" \
  "${libs[@]}" -lbenchmark -lpthread -o "$work/sim_bench"
g++ -O2 -std=c++20 -I"$root" -I"$root/tests/vecgrade" "${defs[@]}" "$here/coverage_bench.cpp" "${support[@]}" \
  "${libs[@]}" -o "$work/coverage_bench"

# The whole-process input: a 7-bit counter on a P16R8 with 100,000 test
# vectors, taken through the chain once.
python3 - "$work/long_count.vlm" <<'PY'
import sys
lines = ["module long_count;", "U1 device 'P16R8';", "CLK, CLR pin 1, 2;", "OE pin 11;",
         "Q7, Q6, Q5, Q4, Q3, Q2, Q1, Q0 pin 12, 13, 14, 15, 16, 17, 18, 19;", "count = [Q6..Q0];",
         "H, L, X, C = 1, 0, .X., .C.;", "equations", "    count := (count + 1) & !CLR;", "    Q7 := CLR;",
         "test_vectors ([CLK, OE, CLR] -> [Q7, count])", "    [C, L, H] -> [1, 0];"]
lines += ["    [C, L, L] -> [0, %d];" % (k % 128) for k in range(1, 100000)]
open(sys.argv[1], "w").write("\n".join(lines + ["end long_count;"]) + "\n")
PY
env -u VOLMDEV "$build/bin/volm" "$work/long_count.vlm" -o "$work/long" -k >/dev/null 2>&1

echo "## Simulation speed (100,000 vectors per run)"
echo
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
# Each benchmark ${REPS:-10} times, the medians kept: one benchmark's time moves by
# up to 1.5x from run to run on a shared machine.
VECGRADE_BENCH_OUT="$work/long/long_count.out" "$work/sim_bench" --benchmark_format=json --benchmark_min_time=0.5 \
  --benchmark_repetitions="${REPS:-10}" --benchmark_report_aggregates_only=true > "$work/sim.json" 2>/dev/null
(cd "$work/long" && VOLMDEV="$build/bin" hyperfine -N --warmup 2 --runs "${RUNS:-20}" --export-json "$work/whole.json" \
  "$build/bin/vecgrade -Ilong_count.out -Llong_count.rpt -UC" >/dev/null 2>&1)
python3 - "$work/sim.json" "$work/whole.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
print("| run (median of the repetitions) | ms per 100,000 vectors | vectors per second |")
print("|---|---|---|")
for name, b in runs.items():
    print("| %s | %.1f | %.0f |" % (name, b["real_time"], b["items_per_second"]))
whole = json.load(open(sys.argv[2]))["results"][0]["median"] * 1000
print("| whole process: vecgrade -Ilong_count.out -Llong_count.rpt -UC (hyperfine median) | %.1f | %.0f |" % (whole, 1e8 / whole))
f, s = runs.get("plain_floor/P16R8"), runs.get("simulate/P16R8")
if f and s:
    print("\nsimulating / plain floor on P16R8: %.2f" % (s["real_time"] / f["real_time"]))
for part in ("P16R8", "P16L8"):
    s, g = runs.get("simulate/" + part), runs.get("grade_vectors/" + part)
    if s and g:
        print("\ngrading / simulating alone on %s: %.2f" % (part, g["real_time"] / s["real_time"]))
g = runs.get("grade_out")
if g:
    print("\nwhole process / grading the same vectors in process: %.2f" % (whole / g["real_time"]))
PY
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "## Coverage of generated designs ($designs per part), iteration limit 25 against 255"
echo
"$work/coverage_bench" "$designs"
echo
echo "## Shipped examples through VECGRADE"
echo
echo "| example | seed coverage | with generation (25) | with generation (255) | ms (25) | ms (255) | ratio |"
echo "|---|---|---|---|---|---|---|"
for ex in counter decoder enable; do
  out="$work/$ex"
  env -u VOLMDEV "$build/bin/volm" "$root/examples/$ex.vlm" -o "$out" -k >/dev/null 2>&1
  cd "$out"
  export VOLMDEV="$build/bin"
  seed=$("$build/bin/vecgrade" -I$ex.out -Uc 2>&1 | grep -o '[0-9.]*% coverage' | head -1)
  c25=$("$build/bin/vecgrade" -I$ex.out -Ucg 2>&1 | grep -o '[0-9.]*% coverage' | head -1)
  c255=$("$build/bin/vecgrade" -I$ex.out -Ucg255 2>&1 | grep -o '[0-9.]*% coverage' | head -1)
  hyperfine -N --warmup 3 --runs "${RUNS:-20}" --export-json "$work/$ex.json" \
    "$build/bin/vecgrade -I$ex.out -Ucg" "$build/bin/vecgrade -I$ex.out -Ucg255" >/dev/null 2>&1
  python3 - "$work/$ex.json" "$ex" "$seed" "$c25" "$c255" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = r[0]["median"] * 1000, r[1]["median"] * 1000
print("| %s | %s | %s | %s | %.2f | %.2f | %.2f |" % (sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], a, b, b / a))
PY
  cd "$work"
done

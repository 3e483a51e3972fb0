#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS seconds on
# seed corpora made afresh in a scratch folder: the examples, the test
# fixtures, the shared corpus read in place, and the chain's own files for
# the examples. Exits non-zero when a target finds a crash, a hang, an
# internal error or a sanitizer report; without clang it says so and skips.
#
#   fuzz/run.sh SECONDS [TARGET...]       e.g. fuzz/run.sh 600 parse reduce
#
# FUZZ_RUNS=N runs each target N inputs from a fixed seed instead, so that a
# run gives the same inputs on every machine (CI uses it: a clean tree stays
# clean there).
#
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_WORK
# (scratch, default $FUZZ_BUILD/fuzz-work), FUZZ_JOBS, FUZZ_TIMEOUT (seconds
# one input may take before it counts as a hang, default 30).
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$top/$build ;; esac
work=${FUZZ_WORK:-$build/fuzz-work}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
timeout=${FUZZ_TIMEOUT:-30}
shared=$top/../shared/corpus

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: clang is not installed, the fuzz targets are skipped"
  exit 0
fi
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  rm -rf "$probe"
  echo "fuzz: clang cannot link libFuzzer here (libclang-rt-dev missing?), the fuzz targets are skipped"
  exit 0
fi
rm -rf "$probe"

cmake -S "$top" -B "$build" -DVOLM_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target fuzzers >"$build/fuzz-build.log" 2>&1 || {
  tail -40 "$build/fuzz-build.log"
  exit 1
}
bin=$build/bin

all="parse recast reduce arraygen arraygen_device vecgrade_out vecgrade_jedec jedlist pal2volm eqn2volm device pds2volm gal2volm"
targets=${*:-$all}

rm -rf "$work"
mkdir -p "$work/seeds" "$work/chain" "$work/run"
seed() {  # seed TARGET FILE...: copies files that exist into the target's seeds
  local t=$1
  shift
  mkdir -p "$work/seeds/$t"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$work/seeds/$t/$(printf '%s' "$f" | cksum | cut -d' ' -f1)-${f##*/}"; done
  return 0
}
# seed_prefixed TARGET BYTE FILE: the file after one byte that picks a mode
seed_prefixed() {
  mkdir -p "$work/seeds/$1"
  { printf "\\$(printf '%03o' "$2")"; cat "$3"; } >"$work/seeds/$1/$2-$(printf '%s' "$3" | cksum | cut -d' ' -f1)"
}
shopt -s nullglob nocaseglob

# The chain's files for every design that goes through it.
designs=(examples/*.vlm)
for p in tests/pal2volm/fixtures/*.pal; do
  v=$work/chain/$(basename "${p%.*}").vlm
  "$bin/pal2volm" -I"$p" -O"$v" >/dev/null 2>&1 && designs+=("$v")
done
for d in "${designs[@]}"; do
  o=$work/chain/$(basename "${d%.*}")
  mkdir -p "$o"
  (cd "$o" && "$bin/volm" "$top/$d" -k -o . >/dev/null 2>&1) || (cd "$o" && "$bin/volm" "$d" -k -o . >/dev/null 2>&1) || true
done
seed parse examples/*.vlm tests/*/*.vlm tests/*/*/*.vlm "$work"/chain/*.vlm
seed recast examples/tm1/*.tm1 tests/*/*.tm1 "$work"/chain/*/*.tm1
seed arraygen "$work"/chain/*/*.tm3
seed vecgrade_out "$work"/chain/*/*.out
in_shared() { [ -d "$shared" ] && find "$shared" -type f "$@"; }
mapfile -t files < <(in_shared -iname '*.pal' -o -iname '*.palasm' -o -iname '*.asm' -o -path '*/pal/*.txt')
seed pal2volm tests/pal2volm/fixtures/*.pal "${files[@]}"
mapfile -t files < <(in_shared -iname '*.eqn')
seed eqn2volm "${files[@]}"
mapfile -t files < <(in_shared -iname '*.pds')
seed pds2volm "${files[@]}"
mapfile -t files < <(in_shared -iname '*.pld' -o -iname '*.gal')
seed gal2volm "${files[@]}"
seed device devices/parts/*.dev tests/fixtures/devices/*.dev tests/*/devices/*.dev
for f in "$work"/chain/*/*.tm2; do
  for r in 1 2; do seed_prefixed reduce $r "$f"; done
done
# A .tm3 with the description of its part, as the device target reads them.
for f in "$work"/chain/*/*.tm3; do
  part=$(grep -o '^3[A-Z][A-Za-z0-9_]*' "$f" | head -1 | cut -c2- | tr 'A-Z' 'a-z')
  dev=devices/parts/$part.dev
  [ -f "$dev" ] || continue
  mkdir -p "$work/seeds/arraygen_device"
  { cat "$dev"; printf '\0'; cat "$f"; } >"$work/seeds/arraygen_device/$(basename "$f")"
done
# JEDEC files with the byte that picks the part (the order of the parts in
# vecgrade_jedec_fuzz.cpp; the jedlist target picks among its own parts).
jedec_parts=(16L8 16R4 16R8 20X10 P22V10 16V8 16V8 GAL22V10 16C1 10H8 8L14 18P8)
mapfile -t files < <(in_shared -iname '*.jed')
for f in "$work"/chain/*/*.jed "${files[@]}"; do
  pick=0
  for i in "${!jedec_parts[@]}"; do
    grep -qi "${jedec_parts[$i]}" <(printf '%s' "${f##*/}"; head -c 2000 "$f") && { pick=$i; break; }
  done
  seed_prefixed vecgrade_jedec "$pick" "$f"
  seed_prefixed jedlist 0 "$f"
done

failed=""
for t in $targets; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: no target fuzz_$t in this tree"; continue; }
  corpus=$work/corpus/$t
  mkdir -p "$corpus" "$work/findings"
  cp "$work/seeds/$t"/* "$corpus"/ 2>/dev/null
  if [ -n "${FUZZ_RUNS:-}" ]; then
    budget=(-runs="$FUZZ_RUNS" -seed=1)
    echo "fuzz: $t for $FUZZ_RUNS inputs from seed 1 on $(ls "$corpus" | wc -l) seeds"
  else
    budget=(-max_total_time="$seconds")
    echo "fuzz: $t for ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  fi
  (cd "$work/run" &&
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$bin/fuzz_$t" "${budget[@]}" -timeout="$timeout" -rss_limit_mb=2560 -max_len=20000 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/findings/$t-" "$corpus" \
      >"$work/$t.log" 2>&1)
  rc=$?
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$work/$t.log" | tr '\n' ' '
  echo
  if [ $rc -ne 0 ]; then
    failed="$failed $t"
    grep -E 'ERROR|==== |SUMMARY|runtime error|Test unit written' "$work/$t.log" | head -20
    echo "fuzz: $t FAILED (exit $rc); log $work/$t.log, inputs in $work/findings/"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: findings in:$failed"
  exit 1
fi
echo "fuzz: no findings"

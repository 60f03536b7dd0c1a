#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang into build/fuzz and runs each for SECONDS (600 when
# not given), or the TARGETs named (fuzz_reports, fuzz_import, fuzz_chart, fuzz_configuration,
# fuzz_manual, fuzz_kesmend, fuzz_csv, fuzz_ofx), one after the other.
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# A target starts from its seeds in fuzz/corpus/<target> and keeps what it finds in
# build/fuzz/corpus/<target> (a scratch corpus, never the committed one); an input that crashes
# it is written to build/fuzz/findings/<target>/crash-... . Copy such an input into
# fuzz/corpus/<target>/ as crash-<what> once the fault is fixed.
#
# KESTRA_FUZZ_RUNS=N runs each target N times (its seeds, then mutations, from a fixed seed) in
# place of a time, on a scratch corpus thrown away after: the bounded run CI does.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
all=(fuzz_reports fuzz_import fuzz_chart fuzz_configuration fuzz_manual fuzz_kesmend fuzz_csv
  fuzz_ofx)

seconds=600
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz.sh: no target $t (${all[*]})" >&2; exit 1; }
done

bash "$here/tools/deps.sh"
build="$here/build/fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DKESTRA_FUZZ=ON -DKESTRA_TESTS=OFF \
  -DKESTRA_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

runs="${KESTRA_FUZZ_RUNS:-}"
scratch="$build/corpus"
if [ -n "$runs" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp}"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t" "$build/findings/$t"
  options=(-dict="$here/fuzz/fuzz.dict" -timeout=20 -print_final_stats=1
    -artifact_prefix="$build/findings/$t/")
  if [ -n "$runs" ]; then
    options+=(-runs="$runs" -seed=1)
  else
    options+=(-max_total_time="$seconds")
  fi
  echo "== $t"
  # The first corpus directory receives the new inputs: the scratch one.
  if ! "$build/fuzz/$t" "${options[@]}" "$scratch/$t" "$here/fuzz/corpus/$t"; then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Rebuilds the sample portfolio in examples/sample: the data files and the quotation file from
# make_sample, then listings of two investments saved as kestra's List writes them to a file
# (the input of Transactions/Graphs). Today is fixed, so every run writes the same bytes.
#   bash examples/make_sample.sh [BUILD_DIR]      (default: build/release, as tools/run.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$here/tools/deps.sh"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DKESTRA_TESTS=OFF -DKESTRA_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target kestra make_sample >/dev/null
build="$(cd "$build" && pwd)"

sample="$here/examples/sample"
mkdir -p "$sample"
"$build/examples/make_sample" "$sample"
cd "$sample"
export KESTRA_NOW="2024-12-31 17:30:00"
"$build/apps/kestra/kestra" list growth --csv --out growth.csv
"$build/apps/kestra/kestra" list sp_500 --csv --out sp_500.csv
echo "Sample portfolio written to $sample"

#!/usr/bin/env bash
# Builds kestra (installing what is missing) and starts it on the data files of the directory
# this script is called from. Arguments are passed on to kestra.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/deps.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DKESTRA_TESTS=OFF -DKESTRA_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" --target kestra >/dev/null
exec "$here/build/release/apps/kestra/kestra" "$@"

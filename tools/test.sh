#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
# KESTRA_SANITIZE=1 builds and runs them under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/deps.sh"

build="$here/build/debug"
options=(-DCMAKE_BUILD_TYPE=Debug)
if [ "${KESTRA_SANITIZE:-0}" = 1 ]; then
  build="$here/build/sanitize"
  options+=(-DKESTRA_SANITIZE=ON -DKESTRA_BENCHMARKS=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ "${KESTRA_SANITIZE:-0}" != 1 ]; then
  cmake --build "$build" --target format-check
fi
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

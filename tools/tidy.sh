#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's sources (src/ and apps/),
# using the compile commands of the debug build that tools/test.sh makes. Any finding fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/debug"
[ -f "$build/compile_commands.json" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
# The build is made with g++: clang does not know some of its warning options.
run-clang-tidy -p "$build" -quiet -extra-arg=-Wno-unknown-warning-option \
  "$here/(src|apps)/.*\.cpp$" >"$build/tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/tidy.log" | sort -u >&2
  echo "tidy.sh: clang-tidy found the above (whole output in $build/tidy.log)" >&2
  exit 1
}
echo "clang-tidy: no findings"

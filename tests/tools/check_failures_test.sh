#!/usr/bin/env bash
# tools/check_failures.sh passes a tree whose variants are held, not returned, and fails one
# where a function, a lambda or a result's alias gives a variant: each planted by itself.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$here/tools/check_failures.sh"
source "$here/tests/tools/planted_checks.sh"

# A small tree: values may give a variant (it is where Result lives); a writer holds one as a
# member and as a local, names one in a comment, and gives a Result.
make_tree() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/src/values" "$scratch/tree/src/forms" "$scratch/tree/apps/kestra"
  cat >"$scratch/tree/src/values/result.h" <<'CPP'
std::variant<int, Failure> Split(const Result<int>& result);
CPP
  cat >"$scratch/tree/src/forms/cells.cpp" <<'CPP'
class Cell {
  std::variant<int, std::string> content_;
};
Result<int, Told> Width(const Cell& cell) {
  const std::variant<int, char> shown = 1;
  // std::variant<int, int> Old(int) gave the status.
  return std::get<int>(shown);
}
CPP
  echo 'int main() { return 0; }' >"$scratch/tree/apps/kestra/main.cpp"
}

expect_clean

# Each planted line, in a file of its own beside the writer.
expect_each_found <<'PLANTED'
std::variant<engine::IndexEntry, int> FindInvestment(const engine::DataDirectory& directory,
static std::variant<std::string, std::string> ReadWholeFile(const std::string& name) {
[[nodiscard]] std::variant<Columns, std::string> Columns::Find(const Rules& rules) const;
  const auto read = [&](std::string_view text) -> std::variant<double, std::string> {
using ChartSeriesResult = std::variant<ChartData, SeriesRefusal>;
PLANTED
[[ $failures -eq 0 ]] || exit 1
echo "check_failures.sh finds every planted variant"

#!/usr/bin/env bash
# tools/check_failures.sh passes a tree whose variants are held, not returned, and fails one
# where a function, a lambda or a result's alias gives a variant, or where a struct or class
# holds an int error, writeError or readError: each planted by itself.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$here/tools/check_failures.sh"
source "$here/tests/tools/planted_checks.sh"

# A small tree: values may give a variant and hold an int error (it is where Result lives), and
# so may the error codes; a writer holds a variant as a member and as a local, names one in a
# comment, and gives a Result; its outcome holds a Status, a class gives its int error() and a
# line steps with a local int error, in a function whose strings and comments hold braces.
make_tree() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/src/values" "$scratch/tree/src/forms" "$scratch/tree/apps/kestra"
  mkdir -p "$scratch/tree/src/platform"
  cat >"$scratch/tree/src/values/result.h" <<'CPP'
std::variant<int, Failure> Split(const Result<int>& result);
struct Failure {
  int error = 0;
};
CPP
  cat >"$scratch/tree/src/platform/error_codes.h" <<'CPP'
struct ErrorName {
  int error;
  const char* words;
};
CPP
  cat >"$scratch/tree/src/forms/outcome.h" <<'CPP'
struct WriteOutcome {
  int rows = 0;
  Status ended;  /* not int error = 0; */
  int errorCount = 0;
  int error() const { return error_; }
  void Fail(int code) {
    int error = code;  // { a brace in a comment
    error_ = error;
  }
  int error_ = 0;
};
enum class Problem { kNone };
void Step(int dx, int dy) {
  const std::string open = "struct Text {";
  int error = dx + dy;
  int readError = 0;
}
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

# Each planted outcome, in a file of its own: the line of its int field is named.
while IFS='|' read -r line planted; do
  make_tree
  printf '%b\n' "$planted" >"$scratch/tree/src/forms/planted.cpp"
  if bash "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
    echo "FAIL: not found: $planted"
    failures=$((failures + 1))
  elif ! grep -q "src/forms/planted.cpp:$line:" "$scratch/out"; then
    cat "$scratch/out"
    echo "FAIL: not named at line $line: $planted"
    failures=$((failures + 1))
  fi
done <<'PLANTED'
2|struct ReportOutcome {\n  int writeError = 0;  // the first failure to write\n};
3|struct AppendCounts {\n  int64_t stored = 0;\n  int error = 0;\n};
2|class Reading {\n  int readError{};\n};
4|namespace engine {\nstruct ImportOutcome {\n  struct Block {\n    int error;\n  };\n};\n}
4|struct Plan {\n  int count() const { return 0; }\n  std::string text = "}";\n  int error = 0;\n};
PLANTED
[[ $failures -eq 0 ]] || exit 1
echo "check_failures.sh finds every planted variant and int error"

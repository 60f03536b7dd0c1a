#!/usr/bin/env bash
# tools/check_helpers.sh passes a tree whose text helpers are only in src/values and fails one
# with a copy planted outside it: each kind of copy by itself, each in a scratch tree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$here/tools/check_helpers.sh"
source "$here/tests/tools/planted_checks.sh"

# A small tree: values has the helpers, a writer uses them and does things that look alike but
# are not copies (a search for digits, a name with Right in it, a box's Left that takes no text,
# resize to a record's width).
make_tree() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/src/values" "$scratch/tree/src/forms" "$scratch/tree/apps/kestra"
  cat >"$scratch/tree/src/values/text.h" <<'CPP'
inline std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end + 1));
}
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
CPP
  cat >"$scratch/tree/src/forms/cells.cpp" <<'CPP'
void PutRightAligned(std::string& line, size_t lastColumn, std::string text) {
  if (text.find_first_not_of("0123456789") != std::string::npos) return;
  text.resize(11, ' ');
  line = values::TrimRight(line) + values::UpperAscii(text[0]);
  // std::string Trimmed(std::string_view text) is in values.
}
int Left() const { return left_; }
CPP
  echo 'int main() { return 0; }' >"$scratch/tree/apps/kestra/main.cpp"
}

expect_clean

# Each planted line, in a file of its own beside the writer.
expect_each_found <<'PLANTED'
std::string Trimmed(std::string_view text) {
static std::string TrimRight(const std::string& text);
std::string_view TrimLeftView(std::string_view text) {
std::string Upper(std::string_view text) {
inline char ToUpper(char c) {
std::string LowerAscii(std::string text) {
std::string Padded(std::string_view text, size_t width) {
std::string Left(std::string_view text, size_t width) {
bool IsBlank(const std::string& text) {
std::string WithoutTrailingBlanks(std::string text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  name += static_cast<char>(c - 'A' + 'a');
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text.erase(text.find_last_not_of(' ') + 1);
  const size_t first = text.find_first_not_of(" \t");
  const size_t end = bytes.find_last_not_of(std::string_view(" \xFF\0", 3));
  if (cell.size() < width) cell.append(width - cell.size(), ' ');
  if (cell.size() < width) cell.insert(0, width - cell.size(), ' ');
PLANTED

# A copy under apps/ counts as well.
make_tree
echo 'std::string Trimmed(std::string_view text) {' >"$scratch/tree/apps/kestra/start.cpp"
if bash "$check" "$scratch/tree" >/dev/null 2>&1; then
  echo "FAIL: a copy under apps/ was not found"
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "check_helpers: the clean tree passes and every planted copy is found"
exit $((failures == 0 ? 0 : 1))

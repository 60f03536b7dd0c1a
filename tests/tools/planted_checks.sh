# Shared by the tests of the tree checks (sourced): the test defines make_tree, which builds a
# clean tree in "$scratch/tree", and names its check in $check.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# The clean tree must pass.
expect_clean() {
  make_tree
  if ! bash "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
    cat "$scratch/out"
    echo "FAIL: the clean tree was refused"
    exit 1
  fi
}

# Each line of standard input, planted by itself in a file beside the writer, must be found and
# named.
expect_each_found() {
  local planted
  while IFS= read -r planted; do
    make_tree
    printf '%s\n' "$planted" >"$scratch/tree/src/forms/planted.cpp"
    if bash "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
      echo "FAIL: not found: $planted"
      failures=$((failures + 1))
    elif ! grep -q "src/forms/planted.cpp:1:" "$scratch/out"; then
      cat "$scratch/out"
      echo "FAIL: not named: $planted"
      failures=$((failures + 1))
    fi
  done
}

#!/usr/bin/env bash
# Checks that a call that can fail says so in one shape, values/result.h's Result<T, E>: prints
# each place in src/ or apps/ outside src/values where a function (or a lambda, or a result's
# alias) gives a std::variant, the shape failures had before (a value or an exit status, a value
# or a message), and each field of a struct or class named error, writeError or readError that
# is an int (an outcome holds the failure that stopped it as `Status ended`), and fails if there
# is any. The error codes themselves (platform/error_codes.*) may hold ints. The root to check
# may be given (the tests plant one in a scratch tree); it is the project's own by default.
set -euo pipefail
root="${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"}"

# A declaration or definition whose return type is a variant: qualifiers, the variant, a name
# and its parameters' parenthesis; a lambda's trailing return type; an alias named as a result.
returned='^[[:space:]]*((static|inline|constexpr|virtual|\[\[nodiscard\]\]) )*std::variant<.*>[&*]?'
returned+='[[:space:]]+[&*]?[A-Za-z_][A-Za-z0-9_:]*\('
trailing='\)[[:space:]]*(const[[:space:]]*)?(mutable[[:space:]]*)?->[[:space:]]*std::variant<'
alias='using[[:space:]]+[A-Za-z0-9_]*(Result|Outcome)[[:space:]]*=[[:space:]]*std::variant<'

# A field: a line directly in a struct's or class's body (not in a member function's), found by
# counting braces outside comments, strings and characters.
fields='
  function strip(line) {
    gsub(/\\./, "", line)
    gsub(/"[^"]*"/, "", line)
    gsub(/\047[^\047]*\047/, "", line)
    sub(/\/\/.*/, "", line)
    return line
  }
  FNR == 1 { depth = 0; bodies = 0; blocked = 0 }
  {
    code = strip($0)
    if (blocked) {
      if (code !~ /\*\//) next
      sub(/.*\*\//, "", code)
      blocked = 0
    }
    gsub(/\/\*([^*]|\*[^\/])*\*\//, "", code)
    if (code ~ /\/\*/) { sub(/\/\*.*/, "", code); blocked = 1 }
    if (bodies > 0 && depth == body[bodies] &&
        code ~ /^[[:space:]]*int[[:space:]]+(error|writeError|readError)[[:space:]]*(=[^;(]*|\{[^}]*\})?;/) {
      print FILENAME ":" FNR ":" $0
    }
    opens = code ~ /(^|[^A-Za-z0-9_])(struct|class)[[:space:]]+[A-Za-z_][^;()]*\{/ &&
            code !~ /enum[[:space:]]+(class|struct)/
    n = split(code, chars, "")
    for (i = 1; i <= n; i++) {
      if (chars[i] == "{") {
        depth++
        if (opens) { body[++bodies] = depth; opens = 0 }
      } else if (chars[i] == "}") {
        if (bodies > 0 && depth == body[bodies]) bodies--
        depth--
      }
    }
  }
'

status=0
while IFS= read -r hit; do
  echo "${hit#"$root"/}"
  status=1
done < <({
  find "$root/src" "$root/apps" \( -name '*.h' -o -name '*.cpp' \) \
    -not -path "$root/src/values/*" -print0 |
    xargs -0 grep -HnE "$returned|$trailing|$alias" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true
  find "$root/src" "$root/apps" \( -name '*.h' -o -name '*.cpp' \) \
    -not -path "$root/src/values/*" -not -path "$root/src/platform/error_codes.*" -print0 |
    xargs -0 -r awk "$fields" || true
} | sort -t: -k1,1 -k2,2n -u)
if [[ $status -eq 0 ]]; then
  echo "failures: every call that can fail gives a Result, every outcome a Status"
else
  echo "failures: the places above give a std::variant or hold an int error; a call that can" \
    "fail gives a Result, an outcome holds the failure that stopped it as a Status" >&2
fi
exit $status

#!/usr/bin/env bash
# Checks that a call that can fail says so in one shape, values/result.h's Result<T, E>: prints
# each place in src/ or apps/ outside src/values where a function (or a lambda, or a result's
# alias) gives a std::variant, the shape failures had before (a value or an exit status, a value
# or a message), and fails if there is any. The root to check may be given (the tests plant one
# in a scratch tree); it is the project's own by default.
set -euo pipefail
root="${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"}"

# A declaration or definition whose return type is a variant: qualifiers, the variant, a name
# and its parameters' parenthesis; a lambda's trailing return type; an alias named as a result.
returned='^[[:space:]]*((static|inline|constexpr|virtual|\[\[nodiscard\]\]) )*std::variant<.*>[&*]?'
returned+='[[:space:]]+[&*]?[A-Za-z_][A-Za-z0-9_:]*\('
trailing='\)[[:space:]]*(const[[:space:]]*)?(mutable[[:space:]]*)?->[[:space:]]*std::variant<'
alias='using[[:space:]]+[A-Za-z0-9_]*(Result|Outcome)[[:space:]]*=[[:space:]]*std::variant<'

status=0
while IFS= read -r hit; do
  echo "${hit#"$root"/}"
  status=1
done < <(find "$root/src" "$root/apps" \( -name '*.h' -o -name '*.cpp' \) \
  -not -path "$root/src/values/*" -print0 |
  xargs -0 grep -HnE "$returned|$trailing|$alias" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
  sort -t: -k1,1 -k2,2n -u || true)
if [[ $status -eq 0 ]]; then
  echo "failures: every call that can fail gives a Result"
else
  echo "failures: the places above give a std::variant; a call that can fail gives a Result" >&2
fi
exit $status

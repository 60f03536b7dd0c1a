#!/usr/bin/env bash
# Checks that the small text helpers are written once, in src/values (text.h: trimming,
# upper- and lower-casing, padding and aligning, blank tests). Prints each place in src/ or apps/
# outside src/values that defines a function with the name of one, or does the work of one by
# hand, and fails if there is any. The root to check may be given (the tests plant copies in a
# scratch tree); it is the project's own by default.
set -euo pipefail
root="${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"}"

# A definition or declaration of a function named like a helper and taking text or a character:
# a type, the name, then a parameter of a string or char type.
names='(Trim(med)?(Left|Right)?(View)?|(To)?(Upper|Lower)(Ascii|[Cc]ase[d]?)?|Capitali[sz]ed?'
names+='|Pad(ded)?(Left|Right)?|(Left|Right)(Aligned|Padded)?|(Is)?Blank|Without(Trailing|Leading)?Blanks)'
named="^[[:space:]]*(static |inline |constexpr )*[A-Za-z_][A-Za-z0-9_:<>,]*[&*]? +[&*]?${names}\\("
named+="[^)]*(string|char)"

# The work of a helper by hand: a letter's case moved by arithmetic or by the C library (which
# follows the locale), a search for the first or last byte that is not a blank or tab, a text
# padded up to a width.
casing="'[aA]' \\+ '[aA]'|to(upper|lower)\\("
trimming="find_(first|last)_not_of\\(([^)]*kBlanks|' '|'\\\\t'|\"( |\\\\t)|std::string_view\\(\" )"
padding="(append|insert)\\([^;]*- [^;]*size\\(\\)[^;]*' '\\)"

files() {
  find "$root/src" "$root/apps" \( -name '*.h' -o -name '*.cpp' \) -not -path "$root/src/values/*" \
    -print0
}
hits() {
  # A name after return, else or case is a call; a comment is no code.
  files | xargs -0 grep -HnE "$named" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(return|else|case) ' || true
  files | xargs -0 grep -HnE "$casing|$trimming|$padding" || true
}

status=0
while IFS= read -r hit; do
  echo "${hit#"$root"/}"
  status=1
done < <(hits | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' | sort -t: -k1,1 -k2,2n -u)
if [[ $status -eq 0 ]]; then
  echo "helpers: trimming, casing and padding are written only in src/values"
else
  echo "helpers: the places above do what src/values/text.h offers; call it instead" >&2
fi
exit $status

// Reading numbers typed in dialog fields or found in text files.
#pragma once

#include <string_view>

namespace kestra::values {

// The number at the start of text: blanks, tabs, CR and LF are skipped wherever they stand
// ("1 000" reads 1000), then an optional sign, digits, a decimal point and an exponent marked by
// E or D in either case. Reading stops at the first character that cannot continue the number;
// nothing readable gives 0. The result is correctly rounded; a number too large for a double
// gives the largest finite double of its sign, one too small gives 0. Never throws.
double ReadNumber(std::string_view text);

// True when the whole text (blanks aside) is one number as ReadNumber reads it: "12", " -3.5",
// "1E+3"; false for "", "abc", "12x" or "1 2 x".
bool SpellsANumber(std::string_view text);

}  // namespace kestra::values

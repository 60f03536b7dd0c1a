// Rounding a figure that is worked out in extended precision, as the old floating-point unit
// worked out every expression (long double on x86-64: a 64-bit significand).
#pragma once

#include "values/rounding.h"

namespace kestra::engine {

using Extended = long double;

// x rounded to n decimals, halves upward. x is stored as a double before it is rounded, so it is
// rounded twice (to 64 bits, then to 53): that decides on which side of a half a figure such as
// a restated price of exactly half a cent falls.
inline double RoundExtended(Extended x, int n) {
  return values::RoundTo(static_cast<double>(x), n);
}

}  // namespace kestra::engine

// Rounding of amounts to decimals, and conversion of numbers to whole integers.
#pragma once

#include <cstdint>
#include <optional>

namespace kestra::values {

// x rounded to n decimals, halves upward (2.5 gives 3, -2.5 gives -2).
double RoundTo(double x, int n);

// x rounded to a whole number, halves to even (2.5 gives 2, 3.5 gives 4).
double RoundToWhole(double x);

// x rounded halves to even; empty when the result does not fit (or x is not finite).
std::optional<int16_t> ToInt16(double x);
std::optional<int32_t> ToInt32(double x);

}  // namespace kestra::values

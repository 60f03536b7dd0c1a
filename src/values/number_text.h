// Plain number text: numbers printed or converted to text without a picture.
#pragma once

#include <string>

namespace kestra::values {

// Single numbers show at most 7 significant digits, double ones at most 16.
enum class Precision { kSingle, kDouble };

// x with a leading sign position (blank or "-"), no leading zero, no trailing zeros, and an
// exponent ("E" single, "D" double) only where fixed notation needs too many digits:
// 5 gives " 5", -0.25 gives "-.25", 1e20 gives " 1E+20" single and " 1D+20" double.
std::string NumberText(double x, Precision precision);

// A number printed on its own: its text followed by one blank (" 12 ").
std::string PrintedNumber(double x, Precision precision);

// A number in comma-separated text: its text without the leading blank ("12", "-3.5").
std::string WrittenNumber(double x, Precision precision);

}  // namespace kestra::values

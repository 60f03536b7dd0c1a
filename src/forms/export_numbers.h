// Numbers as the exports write them. Every stored value is written exactly: the shortest
// decimal text that reads back to the very same double.
#pragma once

#include <cstdint>
#include <string>

namespace kestra::forms {

// The shortest text that reads back to `value` (std::to_chars' own choice between plain and
// exponent notation): kestra's CSV.
std::string ShortestText(double value);

// The shortest text without an exponent that reads back to `value` (0 for -0).
std::string PlainText(double value);

// A share price as the journals write it: to at most eight decimals and at least two, trailing
// zeros dropped ("34.10", "12.345678"); a price too small for eight decimals is "0.00".
std::string PriceText(double value);

// Shares held in millionths of a share, as the journals post them: "12.5", "-0.000001", "3".
inline constexpr int64_t kShareUnits = 1000000;
std::string ShareText(int64_t millionths);

}  // namespace kestra::forms

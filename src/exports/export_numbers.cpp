/*
 * Turns doubles and share counts into text: the shortest form that reads back to the same double,
 * the full fixed-point form, and a count of millionths as a decimal with no trailing zeros.
 */
#include "exports/export_numbers.h"

#include <array>
#include <charconv>

namespace kestra::exports {

std::string ShortestText(double value) {
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), written.ptr};
}

std::string PlainText(double value) {
  // Zero returns early so that a negative zero prints as "0" rather than "-0".
  if (value == 0) return "0";
  // The largest double is 309 digits long written out.
  std::array<char, 400> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return {text.data(), written.ptr};
}

std::string ShareText(int64_t millionths) {
  const bool negative = millionths < 0;
  // Negated as unsigned so that the smallest int64 is safe too.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(millionths) : static_cast<uint64_t>(millionths);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / kShareUnits);
  std::string fraction = std::to_string(magnitude % kShareUnits);
  // Pads the remainder to six digits so that the zeros right after the point survive: a remainder
  // of 500 becomes "000500", which is then trimmed to "0005".
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace kestra::exports

/*
 * Turns doubles and share counts into the texts the exports write: shortest round-trip texts
 * through std::to_chars, fixed-decimal prices, and share counts from integer millionths. Fixed is
 * the shared step for fixed decimals, and it also keeps a value that rounds to zero unsigned.
 */
#include "forms/export_numbers.h"

#include <array>
#include <charconv>

namespace kestra::forms {

std::string ShortestText(double value) {
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), written.ptr};
}

std::string PlainText(double value) {
  // -0 compares equal to 0, so both come out as "0".
  if (value == 0) return "0";
  // The largest double is 309 digits long written out.
  std::array<char, 400> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return {text.data(), written.ptr};
}

namespace {

std::string Fixed(double value, int decimals) {
  std::array<char, 400> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed, decimals);
  std::string fixed(text.data(), written.ptr);
  // A value that rounds to nothing is written without its sign.
  if (fixed.front() == '-' && fixed.find_first_not_of("-0.") == std::string::npos) {
    fixed.erase(0, 1);
  }
  return fixed;
}

}  // namespace

std::string PriceText(double value) {
  std::string text = Fixed(value, 8);
  // Trailing zeros are dropped only while more than two decimals remain: 34.1 gives "34.10000000"
  // and then "34.10".
  const size_t point = text.find('.');
  while (text.size() > point + 3 && text.back() == '0') text.pop_back();
  return text;
}

std::string ShareText(int64_t millionths) {
  const bool negative = millionths < 0;
  // Negated as unsigned so that the smallest int64 is safe too.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(millionths) : static_cast<uint64_t>(millionths);
  // For -12500000 the magnitude gives "-12", and the remainder 500000 trims to "5", so the result
  // is "-12.5". For -1 the remainder pads to "000001", giving "-0.000001".
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / kShareUnits);
  std::string fraction = std::to_string(magnitude % kShareUnits);
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace kestra::forms

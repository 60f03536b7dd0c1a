/*
 * Turns a double into plain number text. Decompose rounds the magnitude to the precision's
 * significant digits through std::to_chars, trims trailing zeros and reads back the power of ten.
 * NumberText then writes those digits in fixed notation when they fit the precision's limit, else
 * as one digit, the rest after a point, and an E or D exponent. PrintedNumber and WrittenNumber
 * only change the blanks around NumberText's result.
 */
#include "values/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace kestra::values {

namespace {

// The significant digits of a nonzero finite number (no trailing zeros) and the power of ten of
// the first one: 1250 is {"125", 3}.
struct Decimal {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// Scientific with 6 or 15 places after the point keeps 7 or 16 significant digits, the limits
// NumberText uses; the float cast rounds to single first. 1250 double writes
// "1.250000000000000e+03", giving {"125", 3}.
Decimal Decompose(double magnitude, Precision precision) {
  char text[40];
  std::to_chars_result result;
  if (precision == Precision::kSingle) {
    result = std::to_chars(text, text + sizeof text, static_cast<float>(magnitude),
                           std::chars_format::scientific, 6);
  } else {
    result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
  }
  // The text is "d.ddd...e+xx".
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t e = written.find('e');
  Decimal decimal;
  for (std::size_t i = 0; i < e; ++i) {
    if (written[i] != '.') decimal.digits[decimal.count++] = written[i];
  }
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  const std::string_view power = written.substr(e + 1);
  // from_chars rejects a leading '+', so it is skipped; a '-' is read into a negative exponent.
  std::from_chars(power.data() + (power[0] == '+' ? 1 : 0), power.data() + power.size(),
                  decimal.exponent);
  return decimal;
}

void AppendExponent(std::string& out, int exponent, Precision precision) {
  out += precision == Precision::kSingle ? 'E' : 'D';
  out += exponent < 0 ? '-' : '+';
  const int size = std::abs(exponent);
  // The exponent has at least two digits: 5 gives "+05", 123 gives "+123".
  if (size < 10) out += '0';
  out += std::to_string(size);
}

}  // namespace

std::string NumberText(double x, Precision precision) {
  // -0 gets a blank, since x != 0 is false for it.
  std::string out(1, std::signbit(x) && x != 0 ? '-' : ' ');
  const double magnitude = std::fabs(x);
  const bool single = precision == Precision::kSingle;
  // Numbers outside the precision's range have no digits to show; they are never expected.
  if (std::isnan(magnitude)) return out + "NAN";
  if (std::isinf(single ? static_cast<float>(magnitude) : magnitude)) return out + "INF";
  if ((single ? static_cast<float>(magnitude) : magnitude) == 0) return " 0";

  const int limit = single ? 7 : 16;
  const Decimal d = Decompose(magnitude, precision);
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  // 12.5 gives digits "125" and exponent 1, so 2 integer digits and "12.5"; 1250 (exponent 3) pads
  // one zero.
  if (d.exponent >= 0 && d.exponent < limit) {
    // Fixed, with integer digits: 12.5, 1250.
    const auto integerDigits = static_cast<std::size_t>(d.exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits;
      out.append(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits);
      out += '.';
      out += digits.substr(integerDigits);
    }
  } else if (d.exponent < 0 && -d.exponent - 1 + d.count <= limit) {
    // Fixed, below one: the zeros after the point count among the digits shown.
    out += '.';
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += digits;
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    AppendExponent(out, d.exponent, precision);
  }
  return out;
}

std::string PrintedNumber(double x, Precision precision) {
  return NumberText(x, precision) + ' ';
}

std::string WrittenNumber(double x, Precision precision) {
  std::string text = NumberText(x, precision);
  // Only a blank sign position is dropped; a minus stays.
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

}  // namespace kestra::values

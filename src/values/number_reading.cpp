#include "values/number_reading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kestra::values {

namespace {

// More significant digits than this cannot change the rounding of a double once the rest are
// folded into one nonzero "sticky" digit, so the work stays bounded on absurdly long input.
constexpr std::size_t kMaxDigits = 800;
// Exponents are saturated well beyond any double's range, so they cannot overflow.
constexpr int64_t kExponentLimit = 1'000'000'000'000;

bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next character that is not skipped, or '\0' at the end.
  char Peek() {
    while (pos_ < text_.size() && IsSkipped(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Advance() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common plain number ("10.25", "-3", "19960105"): a sign, digits and a point, stopped by
// the end or by a character that neither continues it nor is skipped. With at most 15
// significant digits and 22 decimals both the digits and the power of ten are exact doubles, so
// one division rounds correctly, as the general reading does. Nothing for any other text.
std::optional<double> ReadPlainNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint64_t digits = 0;
  int significant = 0;
  size_t decimals = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (point) ++decimals;
      if (digits == 0 && c == '0') continue;
      if (++significant > 15) return std::nullopt;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (i < text.size()) {
    const char c = text[i];
    if (IsSkipped(c) || c == 'E' || c == 'e' || c == 'D' || c == 'd') return std::nullopt;
  }
  if (!anyDigit || digits == 0) return 0.0;
  if (decimals >= kExactPowersOfTen.size()) return std::nullopt;
  const double value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  if (const std::optional<double> plain = ReadPlainNumber(text)) return *plain;
  Scanner scan(text);
  bool negative = false;
  if (char c = scan.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    scan.Advance();
  }

  // The number is digits (without leading zeros) times 10^exponent.
  std::string digits;
  int64_t exponent = 0;
  bool sticky = false;  // a nonzero digit was dropped beyond kMaxDigits
  bool anyDigit = false;
  auto takeDigit = [&](char d, bool fraction) {
    anyDigit = true;
    if (digits.empty() && d == '0') {
      if (fraction) --exponent;
    } else if (digits.size() < kMaxDigits) {
      digits.push_back(d);
      if (fraction) --exponent;
    } else {
      sticky = sticky || d != '0';
      if (!fraction) ++exponent;
    }
  };
  while (IsDigit(scan.Peek())) {
    takeDigit(scan.Peek(), false);
    scan.Advance();
  }
  if (scan.Peek() == '.') {
    scan.Advance();
    while (IsDigit(scan.Peek())) {
      takeDigit(scan.Peek(), true);
      scan.Advance();
    }
  }
  if (!anyDigit) return 0.0;

  if (char c = scan.Peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    scan.Advance();
    bool negativeExponent = false;
    if (char s = scan.Peek(); s == '+' || s == '-') {
      negativeExponent = s == '-';
      scan.Advance();
    }
    int64_t written = 0;
    while (IsDigit(scan.Peek())) {
      written = std::min(written * 10 + (scan.Peek() - '0'), kExponentLimit);
      scan.Advance();
    }
    exponent += negativeExponent ? -written : written;
  }
  if (digits.empty()) return 0.0;
  if (sticky) {
    digits.push_back('1');
    --exponent;
  }

  // The number lies in [10^(magnitude-1), 10^magnitude); far outside a double's range it is
  // settled here, so from_chars only ever sees a small exponent.
  const int64_t magnitude = exponent + static_cast<int64_t>(digits.size());
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (magnitude > 310) return negative ? -kLargest : kLargest;
  if (magnitude < -330) return 0.0;

  digits.push_back('e');
  digits += std::to_string(exponent);
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (magnitude <= 0) return 0.0;
    value = kLargest;
  }
  return negative ? -value : value;
}

bool SpellsANumber(std::string_view text) {
  Scanner scan(text);
  if (char c = scan.Peek(); c == '+' || c == '-') scan.Advance();
  bool anyDigit = false;
  auto skipDigits = [&] {
    while (IsDigit(scan.Peek())) {
      anyDigit = true;
      scan.Advance();
    }
  };
  skipDigits();
  if (scan.Peek() == '.') {
    scan.Advance();
    skipDigits();
  }
  if (!anyDigit) return false;
  if (char c = scan.Peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    scan.Advance();
    if (char s = scan.Peek(); s == '+' || s == '-') scan.Advance();
    anyDigit = false;
    skipDigits();
    if (!anyDigit) return false;
  }
  return scan.Peek() == '\0';
}

}  // namespace kestra::values

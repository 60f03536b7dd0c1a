// Design note. A picture is read once per thread into literal runs and fields, and a line is
// gathered on the stack and appended to its string in large pieces. Rounding must start from the
// exact binary value (2.675 is stored a little below the half, so it prints 2.67) yet round true
// halves away from zero (0.125 prints 0.13). std::to_chars already rounds the exact value
// correctly, except that it breaks ties to even; so ties are found separately. With x = M * 2^E, M
// odd, x * 10^d is M * 5^d * 2^(E + d), whose fraction is exactly one half only when E + d == -1.
// Such a value is written with one more decimal (exactly, ending in 5), the 5 dropped and one added
// to the last kept digit. Most numbers never get that far: they are rounded exactly in 64-bit
// integers and their field is built right to left (AppendUsualNumber); the general way is kept for
// the rest and checked against it in the tests.
#include "values/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "values/number_text.h"

namespace kestra::values {

namespace {

struct NumberField {
  bool plus = false;    // leading "+"
  bool dollar = false;  // "$$"
  bool commas = false;
  bool point = false;
  bool minus = false;  // trailing "-"
  int leftWidth = 0;   // positions before the point, "+" and "$$" included
  int decimals = 0;
};

bool At(std::string_view picture, std::size_t i, char c) {
  return i < picture.size() && picture[i] == c;
}

bool StartsNumberField(std::string_view picture, std::size_t i) {
  if (At(picture, i, '#')) return true;
  if (At(picture, i, '.')) return At(picture, i + 1, '#');
  if (At(picture, i, '$')) return At(picture, i + 1, '$');
  if (At(picture, i, '+')) return !At(picture, i + 1, '+') && StartsNumberField(picture, i + 1);
  return false;
}

// Reads the number field starting at i; returns the position after it.
std::size_t ParseNumberField(std::string_view picture, std::size_t i, NumberField& field) {
  if (At(picture, i, '+')) {
    field.plus = true;
    ++field.leftWidth;
    ++i;
  }
  if (At(picture, i, '$') && At(picture, i + 1, '$')) {
    field.dollar = true;
    field.leftWidth += 2;
    i += 2;
  }
  while (At(picture, i, '#') || At(picture, i, ',')) {
    field.commas = field.commas || picture[i] == ',';
    ++field.leftWidth;
    ++i;
  }
  if (At(picture, i, '.')) {
    field.point = true;
    ++i;
    while (At(picture, i, '#')) {
      ++field.decimals;
      ++i;
    }
  }
  if (At(picture, i, '-')) {
    field.minus = true;
    ++i;
  }
  return i;
}

bool IsExactHalf(double magnitude, int decimals) {
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    significand |= uint64_t{1} << 52;
    exponent = biased - 1075;
  } else if (significand == 0) {
    return false;
  }
  exponent += std::countr_zero(significand);
  return exponent == -(decimals + 1);
}

// Most numbers a report prints are worked out exactly in integers: x = m * 2^e, so x * 10^d =
// m * 10^d * 2^e, which for m below 2^53 and d up to 3 fits 64 bits before the shift; the bits
// shifted out say whether it lies below, at or above a half. That is the same rounding as the
// general path (the correctly rounded decimal, a half going away from zero), without printing
// through to_chars. Nothing where it does not apply: subnormals, 2^53 and beyond, values far
// below the last decimal, more than 3 decimals.
constexpr int kMostExactDecimals = 3;
constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000};
// 1 to 10^16: an integer up to 2^53 has as many digits as the powers it is not below.
constexpr uint64_t kPowersOfTenUpTo16[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000};

// The digits of an integer up to 2^53, none for 0: from the count of its bits, which fixes the
// digits to within one (1233 / 4096 is just above log10 2), and one comparison.
std::size_t DigitCount(uint64_t n) {
  if (n == 0) return 0;
  const auto guess = static_cast<std::size_t>((std::bit_width(n) * 1233) >> 12);
  return guess + (n >= kPowersOfTenUpTo16[guess] ? 1 : 0);
}

// "00" to "99": digits are written two at a time, half the dependent divisions of one at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `n` (below 100) as two digits before `p`; where they start.
char* PairBefore(char* p, uint64_t n) {
  p -= 2;
  std::memcpy(p, kDigitPairs + n * 2, 2);
  return p;
}

// Writes `n` before `p` without leading zeros (nothing for 0); where it starts.
char* DigitsBefore(char* p, uint64_t n) {
  while (n >= 100) {
    p = PairBefore(p, n % 100);
    n /= 100;
  }
  if (n >= 10) return PairBefore(p, n);
  if (n > 0) *--p = static_cast<char>('0' + n);
  return p;
}

// The same with a comma between every three digits.
char* DigitsWithCommasBefore(char* p, uint64_t n) {
  while (n >= 1000) {
    const uint64_t group = n % 1000;
    n /= 1000;
    p = PairBefore(p, group % 100);
    *--p = static_cast<char>('0' + group / 100);
    *--p = ',';
  }
  return DigitsBefore(p, n);
}

// Writes the point and `decimals` (at most 3) digits of `fraction` before `p`; where they start.
char* PointAndDecimalsBefore(char* p, uint64_t fraction, std::size_t decimals) {
  switch (decimals) {
    case 3:
      *--p = static_cast<char>('0' + fraction % 10);
      p = PairBefore(p, fraction / 10);
      break;
    case 2:
      p = PairBefore(p, fraction);
      break;
    case 1:
      *--p = static_cast<char>('0' + fraction);
      break;
    default:
      break;
  }
  *--p = '.';
  return p;
}

std::optional<uint64_t> ScaledAndRounded(double magnitude, int decimals) {
  if (decimals < 0 || decimals > kMostExactDecimals) return std::nullopt;
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  if (bits == 0) return 0;  // zero, which reports print often, is all zeros
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return std::nullopt;
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int exponent = biased - 1075;
  if (exponent > 0) return std::nullopt;
  const int shift = -exponent;
  if (shift > 63) return std::nullopt;
  const uint64_t scaled = significand * kPowersOfTen[decimals];
  uint64_t rounded = scaled >> shift;
  if (shift > 0) {
    const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    if (rest >= half) ++rounded;  // a half goes away from zero
  }
  return rounded;
}

// A nonnegative finite number in fixed notation, rounded to `decimals` places, halves away from
// zero. Integer is empty when the rounded number is below 1.
class FixedDigits {
 public:
  FixedDigits(double magnitude, int decimals) {
    if (!Exactly(magnitude, decimals)) Printed(magnitude, decimals);
    // to_chars and the integer way both write the decimals last, after a point when there are
    // any.
    const std::string_view text(first_, static_cast<std::size_t>(last_ - first_));
    const auto places = static_cast<std::size_t>(decimals);
    if (places == 0) {
      integer = text;
    } else {
      integer = text.substr(0, text.size() - places - 1);
      fraction = text.substr(text.size() - places);
    }
    if (integer == "0") integer = {};
  }

  FixedDigits(const FixedDigits&) = delete;  // the views point into this object
  FixedDigits& operator=(const FixedDigits&) = delete;

  std::string_view integer;
  std::string_view fraction;

 private:
  // Writes the last two digits of `n` before `p` and drops them from `n`.
  static char* TwoDigits(char* p, uint64_t& n) {
    p = PairBefore(p, n % 100);
    n /= 100;
    return p;
  }

  // The integer way, where it applies.
  bool Exactly(double magnitude, int decimals) {
    const std::optional<uint64_t> scaled = ScaledAndRounded(magnitude, decimals);
    if (!scaled) return false;
    uint64_t rounded = *scaled;
    // Digits from the right, two at a time where two are left: the decimals, the point, the
    // integer part (at least one digit).
    char* end = local_.data() + local_.size();
    char* p = end;
    int places = decimals;
    for (; places >= 2; places -= 2) p = TwoDigits(p, rounded);
    if (places == 1) {
      *--p = static_cast<char>('0' + rounded % 10);
      rounded /= 10;
    }
    if (decimals > 0) *--p = '.';
    while (rounded >= 100) p = TwoDigits(p, rounded);
    if (rounded >= 10) {
      p = TwoDigits(p, rounded);
    } else {
      *--p = static_cast<char>('0' + rounded);
    }
    first_ = p;
    last_ = end;
    return true;
  }

  // The general way: the correctly rounded decimal from to_chars, a half rounded up by hand.
  void Printed(double magnitude, int decimals) {
    // The largest double has 309 integer digits; add the point, one decimal more, a carry.
    const std::size_t size = 312 + static_cast<std::size_t>(decimals);
    char* begin = local_.data();
    if (size > local_.size()) {
      heap_.resize(size);
      begin = heap_.data();
    }
    char* const end = begin + size;
    char* first = begin + 1;  // begin[0] is room for a carry out of the first digit
    char* last = nullptr;
    if (IsExactHalf(magnitude, decimals)) {
      last = std::to_chars(first, end, magnitude, std::chars_format::fixed, decimals + 1).ptr;
      --last;                     // drop the final 5
      if (decimals == 0) --last;  // and the point before it
      char* digit = last;
      while (digit != first && (digit[-1] == '9' || digit[-1] == '.')) {
        --digit;
        if (*digit == '9') *digit = '0';
      }
      if (digit == first) {
        *--first = '1';
      } else {
        ++digit[-1];
      }
    } else {
      last = std::to_chars(first, end, magnitude, std::chars_format::fixed, decimals).ptr;
    }
    first_ = first;
    last_ = last;
  }

  std::array<char, 400> local_;
  std::string heap_;
  const char* first_ = nullptr;
  const char* last_ = nullptr;
};

// Copies `text` to `to`; where it ends. Short texts (a description, a quoted field) are copied
// in two overlapping pieces of a fixed size, with no call and no loop.
char* CopySmall(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
  return to + n;
}

// A line's characters gathered on the stack and appended to the string in large pieces: a
// report appends a few short pieces per field, and each append to a string checks its
// capacity and moves its end.
class Gathered {
 public:
  // What a writer may put past the length it asked room for: fields are copied in fixed-size
  // pieces, which compile to a few stores instead of a call.
  static constexpr std::size_t kRoom = 64;

  explicit Gathered(std::string& out) : out_(out) {}
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;
  ~Gathered() { Flush(); }

  // Room for n characters (and the slack after them); nullptr when the buffer cannot hold them.
  char* Room(std::size_t n) {
    if (n + kRoom > buffer_.size()) {
      Flush();
      return nullptr;
    }
    if (used_ + n + kRoom > buffer_.size()) Flush();
    return buffer_.data() + used_;
  }
  // The characters up to `end` were written into the room.
  void Took(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  void Put(std::string_view text) {
    if (char* p = Room(text.size())) {
      Took(CopySmall(p, text));
    } else {
      out_ += text;
    }
  }

  // A short text kept with blanks after it up to kShortText characters (a picture's literal
  // run): copied in one fixed-size piece.
  static constexpr std::size_t kShortText = 16;
  void PutPadded(const char* text, std::size_t size) {
    char* p = Room(kShortText);
    std::memcpy(p, text, kShortText);
    Took(p + size);
  }

  // The string itself, everything gathered so far appended to it.
  std::string& Flushed() {
    Flush();
    return out_;
  }

 private:
  void Flush() {
    out_.append(buffer_.data(), used_);
    used_ = 0;
  }

  std::array<char, 512> buffer_;
  std::size_t used_ = 0;
  std::string& out_;
};

// The usual field (an exactly rounded number, at most 3 decimals, a field of at most
// kMostFastWidth positions) is built right to left, where its end is known and its digits come
// out, and copied to the line in one fixed-size piece. False, with nothing written, for any
// other: AppendNumber then writes it the general way, to the same rules.
constexpr std::size_t kMostFastWidth = 40;

inline bool AppendUsualNumber(Gathered& out, const NumberField& field, double x) {
  const auto width = static_cast<std::size_t>(field.leftWidth);
  if (width > kMostFastWidth || !std::isfinite(x)) return false;
  const bool negative = x < 0;
  const std::optional<uint64_t> rounded = ScaledAndRounded(std::fabs(x), field.decimals);
  if (!rounded) return false;
  const auto decimals = static_cast<std::size_t>(field.decimals);
  // Divided by a constant in each case: a multiply, where a division by a variable takes tens
  // of cycles.
  uint64_t integer = *rounded;
  switch (decimals) {
    case 1:
      integer /= 10;
      break;
    case 2:
      integer /= 100;
      break;
    case 3:
      integer /= 1000;
      break;
    default:
      break;
  }
  uint64_t fraction = *rounded - integer * kPowersOfTen[decimals];

  // The integer digits are counted first, so that the field's end is known and it is written
  // straight into the gathered line, right to left. (Built elsewhere and copied, its bytes
  // were read back in wide pieces just after being stored one at a time, which stalls.)
  const std::size_t count = DigitCount(integer);  // commas not counted
  char sign = '\0';
  if (field.plus) {
    sign = negative ? '-' : '+';
  } else if (negative && !field.minus) {
    sign = '-';
  }
  const std::size_t prefix = (sign != '\0' ? 1 : 0) + (field.dollar ? 1 : 0);
  const bool zero = count == 0 && (prefix < width || field.decimals == 0);
  const std::size_t used =
      prefix + (zero ? 1 : 0) + count + (field.commas && count > 0 ? (count - 1) / 3 : 0);
  // The field's length is its picture's unless the number overflows it: a branch, not a value
  // worked out from the digits, so that the next field's place is known before this one's
  // digits are and the fields of a line are worked out side by side.
  std::size_t total = width + (field.point ? 1 + decimals : 0) + (field.minus ? 1 : 0);
  if (used > width) [[unlikely]] {
    total += used - width + 1;  // the "%"
  }
  // At most the width's 40 positions (digits and commas of a number below 2^53 take 21), the
  // point, 3 decimals and the trailing sign.
  static_assert(kMostFastWidth + 5 <= Gathered::kRoom);
  char* const to = out.Room(0);
  if (used > width) {
    *to = '%';
  } else {
    static constexpr char kBlanks[kMostFastWidth + 1] = "                                        ";
    std::memcpy(to, kBlanks, kMostFastWidth);
  }
  char* p = to + total;
  if (field.minus) *--p = negative ? '-' : ' ';
  if (field.point) p = PointAndDecimalsBefore(p, fraction, decimals);
  p = field.commas ? DigitsWithCommasBefore(p, integer) : DigitsBefore(p, integer);
  if (zero) *--p = '0';
  if (field.dollar) *--p = '$';
  if (sign != '\0') *--p = sign;
  out.Took(to + total);
  return true;
}

// Kept out of line, so that the usual field's code stays small where it is called.
[[gnu::noinline]] void AppendOtherNumber(Gathered& out, const NumberField& field, double x) {
  if (!std::isfinite(x)) {
    out.Put("%");
    out.Put(WrittenNumber(x, Precision::kDouble));
    return;
  }
  // The sign is the stored value's, even when it rounds to zero; -0 counts as zero.
  const bool negative = x < 0;
  const FixedDigits digits(std::fabs(x), field.decimals);

  char sign = '\0';
  if (field.plus) {
    sign = negative ? '-' : '+';
  } else if (negative && !field.minus) {
    sign = '-';
  }
  const std::size_t count = digits.integer.size();
  const std::size_t prefix = (sign != '\0' ? 1 : 0) + (field.dollar ? 1 : 0);
  const auto width = static_cast<std::size_t>(field.leftWidth);
  // A number below 1 shows a 0 before the point if a position is free, and always when nothing
  // follows the point.
  const bool zero = count == 0 && (prefix < width || field.decimals == 0);
  const std::size_t used =
      prefix + (zero ? 1 : 0) + count + (field.commas && count > 0 ? (count - 1) / 3 : 0);
  // The field's length is known before any of it is written: it is written in place, in the
  // gathered line when it fits there, else at the end of the string.
  const std::size_t pad = used > width ? 1 : width - used;  // the "%" or the blanks
  const std::size_t total =
      pad + used + (field.point ? 1 + digits.fraction.size() : 0) + (field.minus ? 1 : 0);
  char* p = out.Room(total);
  std::string* large = nullptr;
  if (p == nullptr) {
    large = &out.Flushed();
    const std::size_t at = large->size();
    large->resize(at + total);
    p = large->data() + at;
  }
  if (used > width) {
    *p++ = '%';
  } else {
    p = std::fill_n(p, pad, ' ');
  }
  if (sign != '\0') *p++ = sign;
  if (field.dollar) *p++ = '$';
  if (zero) *p++ = '0';
  if (field.commas) {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0 && (count - i) % 3 == 0) *p++ = ',';
      *p++ = digits.integer[i];
    }
  } else {
    p = std::copy(digits.integer.begin(), digits.integer.end(), p);
  }
  if (field.point) {
    *p++ = '.';
    p = std::copy(digits.fraction.begin(), digits.fraction.end(), p);
  }
  if (field.minus) *p++ = negative ? '-' : ' ';
  if (large == nullptr) out.Took(p);
}

void AppendNumber(Gathered& out, const NumberField& field, double x) {
  if (!AppendUsualNumber(out, field, x)) AppendOtherNumber(out, field, x);
}

}  // namespace

std::string FormatPicture(std::string_view picture, std::span<const PictureItem> items) {
  std::string out;
  out.reserve(picture.size() + 8);
  AppendPicture(out, picture, items);
  return out;
}

namespace {

// A picture read once: literal runs and fields in order, as the picture is walked.
struct PictureToken {
  enum Kind { kLiteral, kText, kNumber } kind = kLiteral;
  std::string literal;
  std::string padded;  // a short literal with blanks after it, for Gathered::PutPadded
  NumberField field;
};

}  // namespace

struct CompiledPicture {
  std::string text;
  std::vector<PictureToken> tokens;
  bool anyField = false;
};

namespace {

CompiledPicture Compile(std::string_view picture) {
  CompiledPicture compiled;
  compiled.text = std::string(picture);
  const auto literal = [&compiled](char c) {
    if (compiled.tokens.empty() || compiled.tokens.back().kind != PictureToken::kLiteral) {
      compiled.tokens.emplace_back();
    }
    compiled.tokens.back().literal += c;
  };
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '&') {
      compiled.tokens.push_back(PictureToken{PictureToken::kText, {}, {}, {}});
      ++i;
    } else if (StartsNumberField(picture, i)) {
      PictureToken token{PictureToken::kNumber, {}, {}, {}};
      i = ParseNumberField(picture, i, token.field);
      compiled.tokens.push_back(token);
    } else if (c == '_' && i + 1 < picture.size()) {
      literal(picture[i + 1]);
      i += 2;
    } else {
      literal(c);
      ++i;
    }
  }
  for (PictureToken& token : compiled.tokens) {
    if (token.kind == PictureToken::kLiteral && token.literal.size() <= Gathered::kShortText) {
      token.padded = token.literal;
      token.padded.resize(Gathered::kShortText, ' ');
    }
  }
  compiled.anyField = std::any_of(compiled.tokens.begin(), compiled.tokens.end(),
                                  [](const PictureToken& t) { return t.kind != t.kLiteral; });
  return compiled;
}

// The pictures a run prints through are few and printed through again and again: each is read
// once per thread and kept (up to a bound; past it a picture is read each time).
const CompiledPicture& CompiledOf(std::string_view picture, CompiledPicture& uncached) {
  constexpr std::size_t kMostKept = 128;
  thread_local std::vector<std::unique_ptr<CompiledPicture>> kept;
  for (const std::unique_ptr<CompiledPicture>& compiled : kept) {
    if (compiled->text == picture) return *compiled;
  }
  if (kept.size() == kMostKept) {
    uncached = Compile(picture);
    return uncached;
  }
  kept.push_back(std::make_unique<CompiledPicture>(Compile(picture)));
  return *kept.back();
}

void AppendCompiled(std::string& text, const CompiledPicture& compiled,
                    std::span<const PictureItem> items) {
  Gathered out(text);
  std::size_t next = 0;
  while (true) {
    for (const PictureToken& token : compiled.tokens) {
      if (token.kind == PictureToken::kLiteral) {
        if (token.padded.empty()) {
          out.Put(token.literal);
        } else {
          out.PutPadded(token.padded.data(), token.literal.size());
        }
        continue;
      }
      if (next == items.size()) return;
      const PictureItem& item = items[next++];
      if (token.kind == PictureToken::kText) {
        if (item.IsText()) {
          out.Put(item.Text());
        } else {
          out.Put(NumberText(item.Number(), Precision::kDouble));
        }
      } else if (item.IsText()) {
        out.Put(item.Text());
      } else {
        AppendNumber(out, token.field, item.Number());
      }
    }
    // Without fields the items have nowhere to go; the picture is printed once.
    if (!compiled.anyField || next == items.size()) return;
  }
}

}  // namespace

void AppendPicture(std::string& text, std::string_view picture,
                   std::span<const PictureItem> items) {
  CompiledPicture uncached;
  AppendCompiled(text, CompiledOf(picture, uncached), items);
}

Picture::Picture(std::string_view text)
    : compiled_(std::make_unique<CompiledPicture>(Compile(text))) {}

Picture::~Picture() = default;

void AppendPicture(std::string& out, const Picture& picture,
                   std::initializer_list<PictureItem> items) {
  AppendCompiled(out, *picture.compiled_,
                 std::span<const PictureItem>(items.begin(), items.size()));
}

void AppendPicture(std::string& out, const Picture& picture, const PictureItem& item) {
  AppendCompiled(out, *picture.compiled_, std::span<const PictureItem>(&item, 1));
}

void AppendPicture(std::string& out, std::string_view picture,
                   std::initializer_list<PictureItem> items) {
  AppendPicture(out, picture, std::span<const PictureItem>(items.begin(), items.size()));
}

void AppendPicture(std::string& out, std::string_view picture, const PictureItem& item) {
  AppendPicture(out, picture, std::span<const PictureItem>(&item, 1));
}

std::string FormatPicture(std::string_view picture, std::initializer_list<PictureItem> items) {
  return FormatPicture(picture, std::span<const PictureItem>(items.begin(), items.size()));
}

std::string FormatPicture(std::string_view picture, const PictureItem& item) {
  return FormatPicture(picture, std::span<const PictureItem>(&item, 1));
}

}  // namespace kestra::values

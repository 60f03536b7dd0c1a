// Pictures: the templates every formatted number of a report or screen is printed through.
//
//   #      a digit position; unused leading positions print blanks, and a number below 1 prints
//          one 0 before the point when a position is free for it
//   .      the decimal point; the number is rounded (halves away from zero) to the positions after
//   ,      left of the point: a comma between every three digits; counts as a digit position
//   +      leading: the number's sign, "+" or "-", directly before the first digit
//   -      trailing: "-" after a negative number, a blank after any other
//   $$     leading: a dollar sign directly before the first digit; two positions, one the sign
//   _      prints the next character of the picture literally
//   &      prints a whole text item
//   other characters print as themselves.
//
// A negative number in a field without "+" or "-" takes one digit position for its minus. A
// number too large for its field prints all it has, unpadded, after a "%". Each field takes the
// next item; after the last item the literal text up to the next field is printed; with more
// items than fields the picture starts over. A text item in a number field prints as it is, a
// number in a text field as its plain text.
#pragma once

#include <concepts>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kestra::values {

// One value printed through a picture: a number or a text. A text item refers to the caller's
// characters, so items are meant to be built in the call that formats them.
class PictureItem {
 public:
  PictureItem(double number) : number_(number) {}  // NOLINT: implicit by design
  template <std::integral Int>
  PictureItem(Int number) : number_(static_cast<double>(number)) {}              // NOLINT
  PictureItem(std::string_view text) : text_(text), isText_(true) {}             // NOLINT
  PictureItem(const char* text) : PictureItem(std::string_view(text)) {}         // NOLINT
  PictureItem(const std::string& text) : PictureItem(std::string_view(text)) {}  // NOLINT

  bool IsText() const { return isText_; }
  double Number() const { return number_; }
  std::string_view Text() const { return text_; }

 private:
  double number_ = 0;
  std::string_view text_;
  bool isText_ = false;
};

// The items printed through the picture.
std::string FormatPicture(std::string_view picture, std::span<const PictureItem> items);
std::string FormatPicture(std::string_view picture, std::initializer_list<PictureItem> items);
std::string FormatPicture(std::string_view picture, const PictureItem& item);

struct CompiledPicture;  // its literal runs and fields (picture.cpp)

// A picture read once, kept by a caller that prints through it again and again (a report's
// rows), so that no call looks it up by its text.
class Picture {
 public:
  explicit Picture(std::string_view text);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

 private:
  friend void AppendPicture(std::string& out, const Picture& picture,
                            std::initializer_list<PictureItem> items);
  friend void AppendPicture(std::string& out, const Picture& picture, const PictureItem& item);
  std::unique_ptr<CompiledPicture> compiled_;
};

// The same, appended to `out`: a line built field by field without a string for each.
void AppendPicture(std::string& out, std::string_view picture, std::span<const PictureItem> items);
void AppendPicture(std::string& out, std::string_view picture,
                   std::initializer_list<PictureItem> items);
void AppendPicture(std::string& out, std::string_view picture, const PictureItem& item);
void AppendPicture(std::string& out, const Picture& picture,
                   std::initializer_list<PictureItem> items);
void AppendPicture(std::string& out, const Picture& picture, const PictureItem& item);

}  // namespace kestra::values

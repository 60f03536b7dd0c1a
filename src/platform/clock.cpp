#include "platform/clock.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kestra::platform {
namespace {

// Reads exactly `width` digits at `pos`.
bool ReadField(std::string_view text, size_t pos, size_t width, int& out) {
  if (pos + width > text.size()) return false;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + width, out);
  return true;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
  DateTime t;
  if (!ReadField(text, 0, 4, t.year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
      !ReadField(text, 5, 2, t.month) || !ReadField(text, 8, 2, t.day)) {
    return std::nullopt;
  }
  if (text.size() > 10) {
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !ReadField(text, 11, 2, t.hour) || !ReadField(text, 14, 2, t.minute) ||
        !ReadField(text, 17, 2, t.second)) {
      return std::nullopt;
    }
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59) {
    return std::nullopt;
  }
  return t;
}

DateTime SystemClock::Now() const {
  if (const char* fixed = std::getenv("KESTRA_NOW")) {
    if (auto t = ParseDateTime(fixed)) return *t;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string DateString(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return text;
}

std::string TimeString(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

}  // namespace kestra::platform

// Today and the time of day. KESTRA_NOW="YYYY-MM-DD HH:MM:SS" fixes both, for tests and
// reproducible runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestra::platform {

struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The local time, unless KESTRA_NOW holds a valid setting.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime now) { now_ = now; }

 private:
  DateTime now_;
};

// Parses "YYYY-MM-DD HH:MM:SS" (the time part may be left out); empty when malformed.
std::optional<DateTime> ParseDateTime(std::string_view text);

// "MM-DD-YYYY" and "HH:MM:SS", as the screen header and the reports show them.
std::string DateString(const DateTime& t);
std::string TimeString(const DateTime& t);

}  // namespace kestra::platform

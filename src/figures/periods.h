// The periods returns are asked over, each ending today:
//   ytd   from the end of the last day of the year before
//   Ny    from the end of the same day N years before (29 February: the 28th)
//   all   from the first transaction
// A period starts at the end of its begin date: the day's transactions are part of the holding
// it starts from, as they are of a listing's opening position on its begin date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::figures {

struct Period {
  std::string name;  // as asked: "ytd", "1y", "all"
  int years = 0;     // Ny: N; ytd and all: 0
  bool yearToDate = false;
  bool all = false;
};

// The periods of a list such as "ytd,1y,3y"; nothing when a name is none of ytd, Ny (N 1 to 99)
// and all.
std::optional<std::vector<Period>> ReadPeriods(std::string_view list);

inline constexpr std::string_view kDefaultPeriods = "ytd,1y,3y,5y,10y,all";

// The stored begin date of a period that ends on `today` (a stored date); 0 for "all".
int32_t BeginDate(const Period& period, int32_t today);

// True for a period from the end of day number `beginDay` to the end of `today` (a stored date)
// that is longer than a year: it begins before the same day a year before today.
bool LongerThanAYear(int32_t beginDay, int32_t today);

}  // namespace kestra::figures

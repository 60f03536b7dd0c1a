// The range of dates a report covers, from the two date masks the user gives (entry dates,
// MMDDYYYY). A mask that is not a valid date means no bound on its side, and is set back to what
// stands for no bound (0 for the beginning, 99999999 for the end) so the next dialog shows that.
#pragma once

#include <cstdint>

namespace kestra::engine {

inline constexpr int32_t kNoBeginMask = 0;
inline constexpr int32_t kNoEndMask = 99999999;

struct DateRange {
  int32_t firstDate = 0;          // stored date YYYYMMDD; 0 admits every date
  int32_t lastDate = kNoEndMask;  // stored date; 99999999 admits every date
  int32_t startDay = 0;           // day number of the begin mask; 0 when it is not valid

  bool Contains(int32_t storedDate) const {
    return firstDate <= storedDate && storedDate <= lastDate;
  }
  bool IsBefore(int32_t storedDate) const { return storedDate < firstDate; }
  bool IsAfter(int32_t storedDate) const { return storedDate > lastDate; }
};

// The range the masks give; invalid masks are reset in place.
DateRange ApplyDateMasks(int32_t& beginMask, int32_t& endMask);

}  // namespace kestra::engine

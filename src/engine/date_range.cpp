/*
 * Builds a report's DateRange from the two masks: a valid mask becomes a stored-form bound (the
 * begin one also a day number), and an invalid one is reset in place.
 */
#include "engine/date_range.h"

#include "values/dates.h"

namespace kestra::engine {

DateRange ApplyDateMasks(int32_t& beginMask, int32_t& endMask) {
  DateRange range;
  if (values::ValidDate(beginMask)) {
    range.firstDate = values::SwapDateForm(beginMask);
    range.startDay = values::DayNumber(range.firstDate);
  } else {
    beginMask = kNoBeginMask;
  }
  if (values::ValidDate(endMask)) {
    range.lastDate = values::SwapDateForm(endMask);
  } else {
    endMask = kNoEndMask;
  }
  return range;
}

}  // namespace kestra::engine

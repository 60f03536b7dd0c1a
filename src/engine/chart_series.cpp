/*
 * Builds chart series from saved listings. ReadListings reads each named file whole and hands its
 * lines as items to ReadListing, which takes the title and label from the heading items and turns
 * each dated row into a point through AddPoint. YearState carries the century and the year's base
 * day across all files, while FileState holds the previous value within one file. CheckListing and
 * IsSavedListing screen a name before it is read, and ArraysForDrawing lays the finished series
 * out in flat arrays.
 */
#include "engine/chart_series.h"

#include <limits>
#include <optional>

#include "engine/listing_items.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/dates.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::engine {

namespace {

// State kept over all files of one reading.
struct YearState {
  // Starts above any two-digit year, so the first date read always sets the century: 95 gives
  // 1900, 03 gives 2000.
  int32_t lastYear = 32767;
  int32_t century = 1900;
  int32_t base = 0;  // the day number of the day before 1 January of the last year seen
};

// State of one file.
struct FileState {
  bool hasPrevious = false;
  double previous = 0;
};

void AddPoint(ChartData& data, ChartSeries& series, YearState& years, FileState& file,
              double dateValue, double v, bool percentChange, bool changesOnly) {
  // A file's first row always passes, since hasPrevious is still false.
  if (changesOnly && file.hasPrevious && v == file.previous) return;
  // The date is MMDDYY: 71595 gives yy 95, mm 7, dd 15; a date that cannot be read becomes 0.
  const int32_t d = values::ToInt32(dateValue).value_or(0);
  const int32_t yy = d % 100;
  const int32_t mm = d / 10000;
  const int32_t dd = (d % 10000) / 100;
  // A drop in the two-digit year starts a century again: after 99, a year of 01 gives 2000; after
  // 95, a year of 60 gives 1900.
  if (yy < years.lastYear) years.century = yy > 50 ? 1900 : 2000;
  // The base is worked out again only when the year changes, not for every point.
  if (yy != years.lastYear) {
    years.lastYear = yy;
    years.base = values::DayNumber((years.century + yy) * 10000 + 101) - 1;
  }
  const int32_t year = years.century + yy;
  // 1 January gives one day past the base, so 1 Jan 1995 plots at 1995 + 1/365.25, about
  // 1995.0027.
  const double x = year + (values::DayNumber(year * 10000 + mm * 100 + dd) - years.base) / 365.25;
  double y = v;
  if (percentChange) y = file.hasPrevious ? (v - file.previous) / file.previous * 100 : 0;
  file.hasPrevious = true;
  // A previous value of 0 is stored as 0.001, so the next percent change never divides by zero.
  file.previous = v == 0 ? 0.001 : v;

  // The bounds are taken from the float that is stored, so they match the points exactly.
  const auto xs = static_cast<float>(x);
  series.x.push_back(xs);
  series.y.push_back(static_cast<float>(y));
  if (xs < data.xMinimum) data.xMinimum = xs;
  if (xs > data.xMaximum) data.xMaximum = xs;
}

// Passed as `most` to read a file without a limit on lines.
constexpr size_t kAllLines = std::numeric_limits<size_t>::max();

// A listing opened for sequential input; the program's own files are left alone.
Result<records::RecordFile> OpenForInput(platform::FileServices& files, const std::string& name) {
  return records::RecordFile::Open(files, name, records::FileMode::kInput, platform::Access::kRead,
                                   records::kSequentialBufferSize);
}

// Up to `most` lines of the file, or the failure to open it. A line that cannot be read ends the
// file.
Result<std::vector<std::string>> ReadLines(platform::FileServices& files, const std::string& name,
                                           size_t most) {
  Result<records::RecordFile> file = OpenForInput(files, name);
  if (!file) return Failure{file.error()};
  std::vector<std::string> lines;
  while (lines.size() < most) {
    auto line = file->ReadLine();
    // Either a failed read or the end of the file ends the lines kept.
    if (!line || !line->has_value()) break;
    lines.push_back(std::move(**line));
  }
  return lines;
}

// One listing's title, label and points, its years following on from the files before it.
void ReadListing(ListingItems& items, const SeriesChoices& choices, YearState& years,
                 ChartData& data) {
  // Every file sets the title, so the last file read gives it.
  data.title = items.Read().value_or("");
  ChartSeries& series = data.series.emplace_back();
  // Of the four items after the title, only the fourth is kept, as the series label.
  for (int i = 1; i <= 4; ++i) {
    std::optional<std::string> item = items.Read();
    if (i == 4) series.label = item.value_or("");
  }
  for (int i = 0; i < 4; ++i) items.SkipLine();

  FileState file;
  const auto add = [&](double date, double v) {
    AddPoint(data, series, years, file, date, v, choices.percentChange, choices.changesOnly);
  };
  while (!items.AtEnd()) {
    std::optional<std::string> t = items.Read();
    // An empty item, such as one between two commas, is passed over.
    if (!t || t->empty()) continue;
    const double date = values::ReadNumber(*t);
    // A line whose first item is not a number reads as 0 and is skipped as a whole.
    if (date == 0) {
      items.SkipLine();
      continue;
    }
    // Items 2 to 7 of the row; a row cut short by the end of the file is left out.
    double row[8] = {};
    bool whole = true;
    for (int i = 2; i <= 7 && whole; ++i) {
      std::optional<std::string> item = items.Read();
      whole = item.has_value();
      if (whole) row[i] = values::ReadNumber(*item);
    }
    if (!whole) break;
    // Only items 4 (price), 6 (share balance) and 7 (value) are charted, and a price of 0 adds no
    // point.
    if (choices.element == kSharePrice && row[4] != 0) add(date, row[4]);
    if (choices.element == kShares) add(date, row[6]);
    if (choices.element == kBalance) add(date, row[7]);
    // Drops the row's remaining items, so the next Read starts at the next line.
    items.SkipLine();
  }
}

// Every series the files give, none when none could be opened.
ChartData ReadListings(platform::FileServices& files, std::span<const std::string> names,
                       const SeriesChoices& choices) {
  ChartData data;
  YearState years;
  for (const std::string& name : names) {
    // Empty names and files that cannot be opened add no series, while the shared YearState
    // carries on to the next file.
    if (name.empty()) continue;
    Result<std::vector<std::string>> lines = ReadLines(files, name, kAllLines);
    if (!lines) continue;
    ListingItems items(std::move(*lines));
    ReadListing(items, choices, years, data);
  }
  return data;
}

}  // namespace

Result<void, SeriesRefusal> CheckListing(platform::FileServices& files, const std::string& name,
                                         bool savedListingOnly) {
  // Checks run in the order the header gives: the name first, then access, then the file's
  // contents.
  if (records::EndsInDat(name)) return SeriesRefusal{SeriesProblem::kIllegalName, name};
  // Exists is asked first, so a missing file is refused without trying to open it.
  const bool openable = files.Exists(name) && OpenForInput(files, name).ok();
  if (!openable) return SeriesRefusal{SeriesProblem::kCannotAccess, name};
  if (savedListingOnly && !IsSavedListing(files, name)) {
    return SeriesRefusal{SeriesProblem::kNotASavedListing, name};
  }
  return {};
}

bool IsSavedListing(platform::FileServices& files, const std::string& name) {
  const Result<std::vector<std::string>> lines = ReadLines(files, name, 5);
  // Index 1 is the second line and index 4 the fifth; a file of fewer than five lines is never a
  // saved listing.
  return lines && lines->size() == 5 && (*lines)[1].starts_with("\"File:\",") &&
         (*lines)[4].starts_with("\"    Date\",\"Desc\",");
}

ChartSeriesResult ReadChartSeries(platform::FileServices& files, std::span<const std::string> names,
                                  const SeriesChoices& choices) {
  ChartData data = ReadListings(files, names, choices);
  // When no file gave a series, the refusal carries no file name.
  if (data.series.empty()) return SeriesRefusal{SeriesProblem::kNoSeries, ""};
  return data;
}

ChartData ReadChartSeries(records::FileTable& table, std::span<const std::string> names,
                          int element, bool percentChange, bool changesOnly) {
  // Only the table's file services are used; the choices are rebuilt from the separate arguments.
  return ReadListings(table.files(), names, {element, percentChange, changesOnly});
}

ChartArrays ArraysForDrawing(const ChartData& data) {
  ChartArrays arrays;
  arrays.seriesCount = static_cast<int>(data.series.size());
  // Starting at 1 keeps pointCount at least 1 even when there is no series. With series of 3 and 5
  // points, N is 5, the arrays hold 10 values, and series 2's first point sits at index 5.
  int most = 1;
  for (const ChartSeries& s : data.series) most = std::max(most, static_cast<int>(s.x.size()));
  arrays.pointCount = most;
  const size_t size = static_cast<size_t>(most) * data.series.size();
  arrays.x.assign(size, 0.0f);
  arrays.y.assign(size, 0.0f);
  // The loops count from 1 to match Index, which subtracts 1 from both the point and the series.
  for (int s = 1; s <= arrays.seriesCount; ++s) {
    const ChartSeries& series = data.series[static_cast<size_t>(s - 1)];
    arrays.labels.push_back(series.label);
    for (int j = 1; j <= static_cast<int>(series.x.size()); ++j) {
      arrays.x[arrays.Index(j, s)] = series.x[static_cast<size_t>(j - 1)];
      arrays.y[arrays.Index(j, s)] = series.y[static_cast<size_t>(j - 1)];
    }
  }
  return arrays;
}

}  // namespace kestra::engine

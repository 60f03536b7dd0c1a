// The data series of a chart, read from transaction listings saved as comma-separated files:
// one series per file, of (year, value) points, for the share price, the share balance or the
// balance in dollars, optionally only where the value changed, optionally as % change. No
// screen and no program state: files come through the file services given, and what cannot be
// charted comes back as a refusal for the caller to tell in its own way.
//
// What the reader relies on in a saved listing: line 1's first item is the heading (the
// chart's title; the last file read gives it), line 2's fourth item the investment's
// description (the series label), lines 3-6 are skipped, and every later line that begins with
// a number is a row: 1 date (MMDDYY), 2 description, 3 amount, 4 price, 5 shares, 6 share
// balance, 7 value, more items unused. Lines that begin otherwise are skipped.
//
// Items are read as the old sequential INPUT read them (listing_items.h): a run over the file
// in which a comma or a line end ends an item, so an item list may go on over a line end;
// skipping "to the end of the line" right after an item that ended its line drops the
// following line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "records/file_table.h"
#include "values/result.h"

namespace kestra::engine {

enum ChartElement { kSharePrice = 1, kShares = 2, kBalance = 3 };

// What to read from each listing: the element (a ChartElement), all values or only changes,
// the values themselves or their % change.
struct SeriesChoices {
  int element = kSharePrice;
  bool percentChange = false;
  bool changesOnly = false;
};

struct ChartSeries {
  std::string label;
  std::vector<float> x;  // years with their fraction, e.g. 1995.4997
  std::vector<float> y;
};

struct ChartData {
  std::string title;
  std::vector<ChartSeries> series;
  // Over all points of all series; these starting values stay when there is no point.
  float xMinimum = 100000000.0f;
  float xMaximum = -100000000.0f;
};

inline constexpr int kMaxChartFiles = 15;

// Why listings give no chart.
enum class SeriesProblem {
  kIllegalName,       // the name ends in ".DAT": the program's own data files are not charted
  kCannotAccess,      // no such file, or it cannot be opened for reading
  kNotASavedListing,  // a readable file, but not a listing saved by List (IsSavedListing)
  kNoSeries,          // no file gave a series: every name was empty or could not be opened
};

struct SeriesRefusal {
  SeriesProblem problem = SeriesProblem::kNoSeries;
  std::string name;  // the file refused; empty for kNoSeries
};

// Checks a name before anything is read: kIllegalName, then kCannotAccess (the file is opened
// and closed again), then, when `savedListingOnly`, kNotASavedListing; ok when it passes.
// An empty name cannot be accessed.
Result<void, SeriesRefusal> CheckListing(platform::FileServices& files, const std::string& name,
                                         bool savedListingOnly);

// Whether the file looks like a listing saved by List: its second line begins with the quoted
// "File:" item and its fifth with the quoted column headings "    Date","Desc". A file that
// does not (a quotation download, an empty file, any other text) is not one to chart.
bool IsSavedListing(platform::FileServices& files, const std::string& name);

// The series read, or the refusal kNoSeries.
using ChartSeriesResult = Result<ChartData, SeriesRefusal>;

// Reads the named files in order (empty names skipped), each opened for sequential input and
// closed again. A file that cannot be opened gives no series; a file that ends in the middle of
// a row is read up to that row.
//
// Points: changes only leaves out a value equal to the file's previous one (the first row of a
// file always counts); a share price of 0 is never a point. Percent change plots
// (v - v') / v' x 100, 0 for a file's first point, where a previous value of 0 counts as
// 0.001. Years: a two-digit year lower than the last one seen (over all files) sets the century
// (1900 above 50, 2000 up to 50); x = year + days since the year began / 365.25.
ChartSeriesResult ReadChartSeries(platform::FileServices& files, std::span<const std::string> names,
                                  const SeriesChoices& choices);

// The same reading through the file services of a file table (none of its slots is used),
// giving whatever series the files gave, none at all rather than a refusal.
ChartData ReadChartSeries(records::FileTable& table, std::span<const std::string> names,
                          int element, bool percentChange, bool changesOnly);

// The arrays a chart is drawn from: N = the most points of any series (at least 1), point j of
// series s at [(s - 1) * N + (j - 1)], 0 in both arrays past a series' own points. With one
// series these are its x(1..N) and y(1..N).
struct ChartArrays {
  int pointCount = 1;
  int seriesCount = 0;
  std::vector<float> x;
  std::vector<float> y;
  std::vector<std::string> labels;

  float X(int point, int series) const { return x[Index(point, series)]; }
  float Y(int point, int series) const { return y[Index(point, series)]; }
  size_t Index(int point, int series) const {
    return static_cast<size_t>((series - 1) * pointCount + (point - 1));
  }
};

ChartArrays ArraysForDrawing(const ChartData& data);

}  // namespace kestra::engine

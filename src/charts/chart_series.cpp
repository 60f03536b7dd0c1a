/*
 * Reads saved listings into chart series and lays those series out for drawing. ReadChartSeries
 * opens each named file in the file table's sequential slot and splits it into comma items with
 * ItemReader. It passes over the header and turns each dated row into a point through AddPoint,
 * which keeps one YearState across all files so two-digit years land in a consistent century.
 * ArraysForDrawing then packs the series into equal-length x and y arrays padded with zeros.
 * CanOpenListing and IsSavedListing each open and then close the same sequential slot.
 */
#include "charts/chart_series.h"

#include <optional>

#include "values/dates.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::charts {

namespace {

// The items of a text file, read as the old sequential INPUT read them: blanks before an item
// are skipped; a quoted item runs to the next quote (anything after it up to the comma is
// dropped); an unquoted one to the next comma or the line end, without trailing blanks.
class ItemReader {
 public:
  explicit ItemReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // Being inside a line means the last item ended at a comma, so at least one more item, possibly
  // empty, follows on it.
  bool AtEnd() const {
    if (inLine_) return false;
    return next_ >= lines_.size();
  }

  // The next item; nothing at the end of the file.
  std::optional<std::string> Read() {
    // A new line is taken only when the previous one is finished, so an item never spans lines.
    if (!inLine_) {
      if (next_ >= lines_.size()) return std::nullopt;
      line_ = lines_[next_++];
      position_ = 0;
      inLine_ = true;
    }
    while (position_ < line_.size() && (line_[position_] == ' ' || line_[position_] == '\t')) {
      ++position_;
    }
    std::string item;
    if (position_ < line_.size() && line_[position_] == '"') {
      // An unclosed quote takes the rest of the line as the item and finishes the line.
      const size_t close = line_.find('"', position_ + 1);
      const size_t end = close == std::string::npos ? line_.size() : close;
      item = line_.substr(position_ + 1, end - position_ - 1);
      // A following comma is looked for only after a closing quote; with no comma the line is
      // finished.
      const size_t comma = end < line_.size() ? line_.find(',', end) : std::string::npos;
      Finish(comma);
      return item;
    }
    const size_t comma = line_.find(',', position_);
    item = line_.substr(position_, (comma == std::string::npos ? line_.size() : comma) - position_);
    // Trailing blanks are trimmed, so an item of blanks only becomes empty; leading blanks were
    // already passed over above.
    const size_t last = item.find_last_not_of(" \t");
    item.resize(last == std::string::npos ? 0 : last + 1);
    Finish(comma);
    return item;
  }

  // Drops the rest of the current line; right after an item that ended its line, that is the
  // whole next line.
  void SkipLine() {
    if (inLine_) {
      inLine_ = false;
    } else if (next_ < lines_.size()) {
      ++next_;
    }
  }

 private:
  // A comma leaves the reader on the same line just past it; otherwise the next Read starts a new
  // line.
  void Finish(size_t comma) {
    if (comma == std::string::npos) {
      inLine_ = false;
    } else {
      position_ = comma + 1;
    }
  }

  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string line_;
  size_t position_ = 0;
  bool inLine_ = false;
};

// State kept over all files of one reading.
struct YearState {
  // 32767 is above every two-digit year, so the first point always sets both the century and the
  // base.
  int32_t lastYear = 32767;
  int32_t century = 1900;
  int32_t base = 0;  // the day number of the day before 1 January of the last year seen
};

// State of one file.
struct FileState {
  bool hasPrevious = false;
  // The value of the last point added, used both for percent change and for dropping repeats.
  double previous = 0;
};

void AddPoint(ChartData& data, ChartSeries& series, YearState& years, FileState& file,
              double dateValue, double v, bool percentChange, bool changesOnly) {
  // With changesOnly a repeated value is dropped before anything else, so it does not touch the
  // year state either.
  if (changesOnly && file.hasPrevious && v == file.previous) return;
  // The date is taken as MMDDYY digits: 71593 gives mm 7, dd 15, yy 93; when ToInt32 gives
  // nothing, 0 is used.
  const int32_t d = values::ToInt32(dateValue).value_or(0);
  const int32_t yy = d % 100;
  const int32_t mm = d / 10000;
  const int32_t dd = (d % 10000) / 100;
  // A year below the previous one picks the century afresh (above 50 is 1900, otherwise 2000), so
  // 93 then 05 reads as 1993 then 2005, while a rise keeps the century, so 05 then 93 reads as
  // 2005 then 2093.
  if (yy < years.lastYear) years.century = yy > 50 ? 1900 : 2000;
  if (yy != years.lastYear) {
    years.lastYear = yy;
    // base is the day before 1 January, so a point on 1 January lies 1/365.25 past the whole year.
    years.base = values::DayNumber((years.century + yy) * 10000 + 101) - 1;
  }
  const int32_t year = years.century + yy;
  const double x = year + (values::DayNumber(year * 10000 + mm * 100 + dd) - years.base) / 365.25;
  double y = v;
  // The first point of a file has no previous value and gets 0 percent; each later one is the
  // change from the value before it.
  if (percentChange) y = file.hasPrevious ? (v - file.previous) / file.previous * 100 : 0;
  file.hasPrevious = true;
  // A zero is stored as 0.001 so the next percentage does not divide by zero; this also means a
  // later zero is not taken as a repeat.
  file.previous = v == 0 ? 0.001 : v;

  const auto xs = static_cast<float>(x);
  series.x.push_back(xs);
  series.y.push_back(static_cast<float>(y));
  // The x range is widened to hold each point of every file read.
  if (xs < data.xMinimum) data.xMinimum = xs;
  if (xs > data.xMaximum) data.xMaximum = xs;
}

std::optional<std::vector<std::string>> ReadLines(records::FileTable& files,
                                                  const std::string& name) {
  files.OpenRecordFile(records::kSequentialSlot, name, "I", "R", "",
                       records::kSequentialBufferSize);
  // A file that did not open counts as absent, and the slot is closed before returning nothing.
  if (!files.IsOpen(records::kSequentialSlot)) {
    (void)files.Close(records::kSequentialSlot);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (;;) {
    auto line = files.ReadLine(records::kSequentialSlot);
    // Reading stops at a failed read or at the end of the file, keeping the lines read so far.
    if (!line || !line->has_value()) break;
    lines.push_back(std::move(**line));
  }
  (void)files.Close(records::kSequentialSlot);
  return lines;
}

}  // namespace

ChartData ReadChartSeries(records::FileTable& files, std::span<const std::string> names,
                          int element, bool percentChange, bool changesOnly) {
  ChartData data;
  YearState years;
  for (const std::string& name : names) {
    // Empty names and files that do not open add no series; every opened file adds one, even if it
    // yields no points.
    if (name.empty()) continue;
    std::optional<std::vector<std::string>> lines = ReadLines(files, name);
    if (!lines) continue;
    ItemReader items(std::move(*lines));

    // Each file's first item overwrites the title, so the chart shows the title of the last file
    // read.
    data.title = items.Read().value_or("");
    ChartSeries& series = data.series.emplace_back();
    // The four items after the title are read, and only the last of them is kept as the series
    // label.
    for (int i = 1; i <= 4; ++i) {
      std::optional<std::string> item = items.Read();
      if (i == 4) series.label = item.value_or("");
    }
    // Each skip drops the rest of the current line or, when that line is done, a whole line; data
    // rows are read after these four skips.
    for (int i = 0; i < 4; ++i) items.SkipLine();

    FileState file;
    while (!items.AtEnd()) {
      std::optional<std::string> t = items.Read();
      // Empty items and a missing item are passed over without skipping the rest of the line.
      if (!t || t->empty()) continue;
      const double date = values::ReadNumber(*t);
      // A row whose first item reads as 0 is skipped whole.
      if (date == 0) {
        items.SkipLine();
        continue;
      }
      // Items 2 to 7 of the row; a row cut short by the end of the file is left out.
      double row[8] = {};
      bool whole = true;
      // Indexes follow the item numbers, the date being item 1, so row[4], row[6] and row[7] are
      // the fourth, sixth and seventh items.
      for (int i = 2; i <= 7 && whole; ++i) {
        std::optional<std::string> item = items.Read();
        whole = item.has_value();
        if (whole) row[i] = values::ReadNumber(*item);
      }
      if (!whole) break;
      // A share price point needs a nonzero price; shares and balance points are added even at
      // zero.
      if (element == kSharePrice && row[4] != 0) {
        AddPoint(data, series, years, file, date, row[4], percentChange, changesOnly);
      }
      if (element == kShares) {
        AddPoint(data, series, years, file, date, row[6], percentChange, changesOnly);
      }
      if (element == kBalance) {
        AddPoint(data, series, years, file, date, row[7], percentChange, changesOnly);
      }
      // Anything after the seventh item on the line is dropped.
      items.SkipLine();
    }
  }
  return data;
}

bool CanOpenListing(records::FileTable& files, const std::string& name) {
  files.OpenRecordFile(records::kSequentialSlot, name, "I", "R", "",
                       records::kSequentialBufferSize);
  const bool open = files.IsOpen(records::kSequentialSlot);
  (void)files.Close(records::kSequentialSlot);
  return open;
}

bool IsSavedListing(records::FileTable& files, const std::string& name) {
  files.OpenRecordFile(records::kSequentialSlot, name, "I", "R", "",
                       records::kSequentialBufferSize);
  std::vector<std::string> lines;
  // At most five lines are read; the check needs exactly five, the second starting with the File:
  // item and the fifth with the Date and Desc headings.
  while (files.IsOpen(records::kSequentialSlot) && lines.size() < 5) {
    auto line = files.ReadLine(records::kSequentialSlot);
    if (!line || !line->has_value()) break;
    lines.push_back(std::move(**line));
  }
  (void)files.Close(records::kSequentialSlot);
  return lines.size() == 5 && lines[1].starts_with("\"File:\",") &&
         lines[4].starts_with("\"    Date\",\"Desc\",");
}

ChartArrays ArraysForDrawing(const ChartData& data) {
  ChartArrays arrays;
  arrays.seriesCount = static_cast<int>(data.series.size());
  // most starts at 1, so no series or only empty ones still give a point count of 1, with empty
  // arrays when there are no series.
  int most = 1;
  for (const ChartSeries& s : data.series) most = std::max(most, static_cast<int>(s.x.size()));
  arrays.pointCount = most;
  const size_t size = static_cast<size_t>(most) * data.series.size();
  arrays.x.assign(size, 0.0f);
  arrays.y.assign(size, 0.0f);
  // Index takes point and series numbers counted from 1; a shorter series leaves zeros in its
  // slots past its last point.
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

}  // namespace kestra::charts

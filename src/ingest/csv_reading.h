// A CSV file read into staged records. Three layouts:
//   - a price history, headed Date,Open,High,Low,Close,Adj Close,Volume (dates YYYY-MM-DD): each
//     close becomes a price update of the investment --into names;
//   - kestra's own export, headed Investment,Date,Description,Amount,Price,Shares,Kind: each row
//     stored exactly as given in the investment it names (with --into, only that one's rows);
//     its kind must be the one its fields make;
//   - any other layout, read by a rules file (import_rules.h) into the --into investment.
// A line that cannot be used is noted with its reason and left out; the file as a whole is
// refused only when its layout cannot be told or the rules do not fit its heading.
// Text (descriptions, investment names) is converted to code page 437 from the file's encoding:
// UTF-8 after a byte-order mark or when the bytes are valid UTF-8, else what the rules name, else
// Windows-1252 (code page 437 in kestra's export, which earlier versions wrote unconverted).
// A number that is not finite is never stored, and no figure's sign is turned around.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ingest/import_rules.h"
#include "ingest/staged.h"

namespace kestra::ingest {

enum class CsvLayout { kPriceHistory, kExport, kRules };

struct CsvOptions {
  std::optional<std::string> into;     // the investment, as typed
  const ImportRules* rules = nullptr;  // read the file by these
};

struct CsvReading {
  CsvLayout layout = CsvLayout::kRules;
  Staging staging;
  // Why the whole file is refused; empty when it was read.
  std::string refusal;
  // The file's layout needs --into and none was given.
  bool needsInto = false;
  // Rows left out as another investment's: export rows of investments --into does not name, or
  // lines a rules file's `only` filter does not admit.
  int64_t otherInvestments = 0;
};

inline constexpr const char* kPriceHistoryHeading = "Date,Open,High,Low,Close,Adj Close,Volume";
inline constexpr const char* kExportHeading =
    "Investment,Date,Description,Amount,Price,Shares,Kind";

CsvReading ReadCsv(const std::vector<std::string>& lines, const CsvOptions& options);

// A number as kestra's export writes it (shortest round-trip text), exactly: nothing for
// anything else, infinities and NaN included.
std::optional<double> ReadExactNumber(std::string_view text);

}  // namespace kestra::ingest

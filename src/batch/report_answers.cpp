/*
 * Answers a report's prompts with no user at the keys. Each call looks at the program's screen.
 * When the price question waits at the cursor, it types today's price. When an alert box is on
 * top, it copies the box's text to the message stream and presses Enter. Otherwise it returns no
 * keys. The price comes from the single price given, else from the price named for the current
 * investment, else from the last non-zero transaction price in the date range, read straight from
 * the table.
 */
#include "batch/report_answers.h"

#include <array>
#include <charconv>

#include "console/keys.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "reports/date_range.h"

namespace kestra::batch {

namespace {

// The end of the question ListTransactions asks; the answer is typed right after it.
constexpr std::string_view kPriceQuestion = "input today's share price: ";

// Only blanks are trimmed. An all-blank line becomes empty, so the caller can skip it.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<console::Event> TypedNumber(double value) {
  std::array<char, 64> text{};
  // With no format given, std::to_chars writes the shortest text that reads back as the same
  // double: 12.5 as "12.5", 0.1 as "0.1".
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  std::vector<console::Event> keys;
  // On a conversion error no digits are typed, only Enter.
  if (error == std::errc()) {
    for (const char* c = text.data(); c != end; ++c) keys.push_back(console::Event::Key(*c));
  }
  keys.push_back(console::Event::Key(console::kEnter));
  return keys;
}

std::vector<console::Event> ReportAnswers::operator()() {
  // The price question is checked before any alert.
  if (PriceQuestionShown()) return TypedNumber(TodaysPrice());
  if (const std::optional<std::string> text = AlertText()) {
    messages_ << "kestra: " << *text << "\n";
    return {console::Event::Key(console::kEnter)};
  }
  // An empty answer is the input's end.
  return {};
}

bool ReportAnswers::PriceQuestionShown() const {
  const console::Screen& screen = program_.screen();
  const std::string row = screen.RowText(screen.activePage(), screen.cursorRow());
  // The cursor column is taken as 1-based. With the cursor at column 30, the first 29 characters
  // are compared. Column 0 or 1 gives an empty prefix, which never ends with the question.
  const size_t before = static_cast<size_t>(std::max(screen.cursorColumn() - 1, 0));
  return before <= row.size() && row.substr(0, before).ends_with(kPriceQuestion);
}

std::optional<std::string> ReportAnswers::AlertText() const {
  // An alert box holds its text above a rule and a row of buttons; a working message is one row.
  const toolbox::Window* top = program_.ui.windows().Top();
  if (top == nullptr || top->height() < 3) return std::nullopt;
  const console::Screen& screen = program_.screen();
  std::string text;
  // Only the window's rows 1 to height minus 2 are read; for a window 6 high, that is rows 1 to 4.
  for (int row = 1; row <= top->height() - 2; ++row) {
    std::string line = screen.RowText(screen.activePage(), top->ScreenRow(row));
    // The window's left edge is 1-based: a window at left 5 starts at index 4 of the row.
    line =
        line.substr(static_cast<size_t>(top->spec().left - 1), static_cast<size_t>(top->width()));
    line = Trimmed(line);
    if (line.empty()) continue;
    // A wrapped text broke at a blank.
    text += (text.empty() ? "" : " ") + line;
  }
  // An alert whose rows are all blank gives an empty text, not nothing.
  return text;
}

double ReportAnswers::TodaysPrice() const {
  // One price given for the listed investment wins over any price by name.
  if (prices_.any) return *prices_.any;
  const auto given = prices_.byName.find(program_.currentInvestment.name);
  if (given != prices_.byName.end()) return given->second;
  return LastSharePrice();
}

double ReportAnswers::LastSharePrice() const {
  // Without transaction keys there is no record to read, so 0 is typed.
  if (!program_.transactionKeys) return 0;
  int32_t begin = program_.beginDateMask;
  int32_t end = program_.endDateMask;
  // Copies of the masks are passed, so the program's own masks stay as they are.
  const reports::DateRange range = reports::ApplyDateMasks(begin, end);
  const std::vector<store::TransactionKey>& keys = *program_.transactionKeys;
  std::array<char, records::kTransactionRecordLength> bytes{};
  // The walk goes from the last key back and skips record 0 and dates after the range, so the
  // first non-zero price found is the latest one in range.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if (key->recordNumber == 0 || range.IsAfter(key->date)) continue;
    // Read past the record buffer, which still holds what the listing read last.
    if (!program_.table.ReadRecord(records::kInvestmentSlot, key->recordNumber, bytes)) return 0;
    const records::TransactionRecord t = records::DecodeTransactionRecord(bytes);
    if (t.price != 0) return t.price;
  }
  return 0;
}

}  // namespace kestra::batch

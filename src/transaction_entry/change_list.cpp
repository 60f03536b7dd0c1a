#include "transaction_entry/change_list.h"

#include <algorithm>

#include "values/dates.h"
#include "values/number_text.h"
#include "values/rounding.h"

namespace kestra::transaction_entry {
namespace {

constexpr size_t kNumberWidth = 11;

// Writes text over the line from a column (from 0), never past its end.
void PutAt(std::string& line, size_t column, std::string_view text) {
  line.replace(column, std::min(text.size(), line.size() - column),
               text.substr(0, line.size() - column));
}

// Puts text right-aligned in the 11 columns ending at `lastColumn` (1-based); a text too long
// for them keeps its first 11 characters, as a field assignment would.
void PutRightAligned(std::string& line, size_t lastColumn, std::string text) {
  if (text.size() > kNumberWidth) text.resize(kNumberWidth);
  PutAt(line, lastColumn - text.size(), text);
}

}  // namespace

std::string ChangeListNumber(double x, int decimals) {
  std::string text =
      values::WrittenNumber(values::RoundTo(x, decimals), values::Precision::kDouble);
  size_t point = text.find('.');
  if (point == std::string::npos) {
    point = text.size();
    text += '.';
  }
  text.resize(point + 1 + static_cast<size_t>(decimals), '0');
  return text;
}

std::string ChangeListLine(const records::TransactionRecord& transaction) {
  std::string line(kChangeLineLength, ' ');
  const std::string date = values::DateText(values::SwapDateForm(transaction.date));
  PutAt(line, 0, std::string_view(date).substr(0, 10));
  PutAt(
      line, 13,
      std::string_view(transaction.description).substr(0, records::kTransactionDescriptionLength));
  PutRightAligned(line, 36, ChangeListNumber(transaction.amount, 2));
  PutRightAligned(line, 50, ChangeListNumber(transaction.price, 2));
  PutRightAligned(line, 64, ChangeListNumber(transaction.shares, 3));
  return line;
}

}  // namespace kestra::transaction_entry

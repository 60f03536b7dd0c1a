/*
 * Writes the header line, then one comma-separated row per transaction, investment by investment,
 * with name and description quoted, the numbers through ShortestText and the kind as its word.
 */
#include "exports/csv_export.h"

#include "exports/export_numbers.h"
#include "values/csv_text.h"
#include "values/dates.h"

namespace kestra::exports {

std::string CsvExport(const std::vector<ExportedInvestment>& investments) {
  std::string csv = std::string(kCsvHeader) + "\n";
  for (const ExportedInvestment& investment : investments) {
    for (const ExportedTransaction& t : investment.transactions) {
      // Every row, the last one included, ends in a newline.
      csv += values::QuotedCsvField(investment.name) + ',' + values::IsoDateText(t.date) + ',' +
             values::QuotedCsvField(t.description) + ',' + ShortestText(t.amount) + ',' +
             ShortestText(t.price) + ',' + ShortestText(t.shares) + ',' +
             std::string(KindWord(t.kind)) + '\n';
    }
  }
  return csv;
}

}  // namespace kestra::exports

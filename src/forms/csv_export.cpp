/*
 * Writes the CSV form in pieces: the heading once, then one line per transaction of each
 * investment. The quoted name is built once per investment and reused on each of its rows.
 */
#include "forms/csv_export.h"

#include "forms/export_numbers.h"
#include "values/csv_text.h"
#include "values/dates.h"

namespace kestra::forms {

std::string CsvOpening() {
  return std::string(kCsvHeader) + "\n";
}

std::string CsvRows(const ExportedInvestment& investment) {
  std::string csv;
  const std::string name = values::QuotedCsvField(investment.name);
  for (const ExportedTransaction& t : investment.transactions) {
    csv += name + ',' + values::IsoDateText(t.date) + ',' + values::QuotedCsvField(t.description) +
           ',' + ShortestText(t.amount) + ',' + ShortestText(t.price) + ',' +
           ShortestText(t.shares) + ',' + std::string(KindWord(t.kind)) + '\n';
  }
  return csv;
}

}  // namespace kestra::forms

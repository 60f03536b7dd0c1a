#include "exports/csv_export.h"

#include "exports/export_numbers.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string CsvExport(const std::vector<ExportedInvestment>& investments) {
  std::string csv = std::string(kCsvHeader) + "\n";
  for (const ExportedInvestment& investment : investments) {
    for (const ExportedTransaction& t : investment.transactions) {
      csv += investment.name + ',' + values::IsoDateText(t.date) + ',' + Quoted(t.description) +
             ',' + ShortestText(t.amount) + ',' + ShortestText(t.price) + ',' +
             ShortestText(t.shares) + ',' + std::string(KindWord(t.kind)) + '\n';
    }
  }
  return csv;
}

}  // namespace kestra::exports

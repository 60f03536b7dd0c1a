#include "forms/export_run.h"

#include <optional>
#include <vector>

#include "forms/beancount_export.h"
#include "forms/csv_export.h"
#include "forms/export_history.h"
#include "forms/journal_lots.h"
#include "forms/json_export.h"
#include "forms/ledger_export.h"
#include "forms/report_stream.h"
#include "forms/transaction_report.h"

namespace kestra::forms {

bool IsJournal(ExportForm form) {
  return form == ExportForm::kLedger || form == ExportForm::kBeancount;
}

namespace {

// A refusal already told to the sink.
struct Told {};

// The investments' histories, each read and cleared of what its form cannot hold; what is left
// out is told once, on the first reading.
class HistoryReader {
 public:
  HistoryReader(engine::DataDirectory& directory, bool journal, ExportSink& sink)
      : directory_(directory), journal_(journal), sink_(sink) {}

  Result<ExportedInvestment, Told> Read(const engine::IndexEntry& entry, bool tell) {
    auto file = directory_.OpenInvestment(entry, engine::Access::kReadOnly);
    if (!file) {
      sink_.Refused(entry, file.failure());
      return Told{};
    }
    Result<ExportedInvestment> history = ReadHistory(*file);
    if (!history) {
      sink_.Tell(ReadFailureText(MessageName(entry.name), history.error()));
      return Told{};
    }
    for (const std::string& why : LeaveOutUnwritable(*history, journal_)) {
      leftOut_ = true;
      if (tell) sink_.Tell("Not exported: " + why + ".");
    }
    if (journal_) {
      if (const std::optional<std::string> unusable = UnjournalableRecord(*history)) {
        sink_.Tell("Nothing was exported: " + *unusable + ".");
        return Told{};
      }
    }
    return std::move(*history);
  }

  // Something was left out of the export.
  void LeftOut() { leftOut_ = true; }
  bool leftOut() const { return leftOut_; }

 private:
  engine::DataDirectory& directory_;
  bool journal_;
  ExportSink& sink_;
  bool leftOut_ = false;
};

// The CSV or JSON form, an investment at a time, each read a second time.
bool WriteEachInvestment(std::span<const engine::IndexEntry> entries, bool json,
                         HistoryReader& reader, ExportSink& sink) {
  if (!sink.Write(json ? JsonOpening() : CsvOpening())) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Result<ExportedInvestment, Told> history = reader.Read(entries[i], false);
    if (!history) return false;
    if (!sink.Write(json ? JsonInvestment(*history, i == 0) : CsvRows(*history))) return false;
  }
  return !json || sink.Write(JsonClosing());
}

}  // namespace

ExportEnd RunExport(engine::DataDirectory& directory, std::span<const engine::IndexEntry> entries,
                    ExportForm form, const JournalOptions& options, ExportSink& sink) {
  const bool journal = IsJournal(form);
  HistoryReader reader(directory, journal, sink);
  std::vector<ExportedInvestment> histories;
  for (const engine::IndexEntry& entry : entries) {
    Result<ExportedInvestment, Told> history = reader.Read(entry, true);
    if (!history) return ExportEnd::kFailed;
    if (!journal) continue;
    // A journal holds the lots of each investment: one whose lots cannot be worked out (a
    // record takes more shares than are held) is named and left out.
    if (const auto moves = LotMoves(*history); !moves) {
      sink.Tell("Not exported: " + moves.failure().why + ".");
      reader.LeftOut();
      continue;
    }
    histories.push_back(std::move(*history));
  }
  if (!sink.Open()) return ExportEnd::kFailed;
  bool written = false;
  if (journal) {
    written = sink.Write(form == ExportForm::kLedger ? LedgerExport(histories, options)
                                                     : BeancountExport(histories, options));
  } else {
    written = WriteEachInvestment(entries, form == ExportForm::kJson, reader, sink);
  }
  if (!sink.Close() || !written) return ExportEnd::kFailed;
  return reader.leftOut() ? ExportEnd::kLeftOut : ExportEnd::kWritten;
}

}  // namespace kestra::forms

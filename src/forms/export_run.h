// An export made whole, for either front end: every investment read through the engine and
// checked before the output is opened, so a refusal never leaves a half-written or emptied
// output behind; then written an investment at a time (CSV, JSON) or as one journal (ledger,
// beancount, whose commodities are named across all investments). What a form cannot hold is
// named and left out; an investment whose lots cannot be worked out is left out of a journal.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/data_directory.h"
#include "forms/journal_names.h"

namespace kestra::forms {

enum class ExportForm { kCsv, kJson, kLedger, kBeancount };

// The ledger and beancount journals, which take a cash account and a currency.
bool IsJournal(ExportForm form);

// Where an export goes and where its messages go: standard output (or a file) and standard
// error in batch, a file and alerts in the menus.
class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // A message about the export ("Not exported: ...").
  virtual void Tell(const std::string& message) = 0;
  // An investment the directory refused to open.
  virtual void Refused(const engine::IndexEntry& entry, const engine::DirectoryError& error) = 0;
  // Each false once the failure is told.
  virtual bool Open() = 0;
  virtual bool Write(std::string_view text) = 0;
  virtual bool Close() = 0;
};

enum class ExportEnd {
  kWritten,  // every investment whole
  kLeftOut,  // written, but something was named and left out
  kFailed    // nothing or not all written: an investment could not be read, or the output failed
};

ExportEnd RunExport(engine::DataDirectory& directory, std::span<const engine::IndexEntry> entries,
                    ExportForm form, const JournalOptions& options, ExportSink& sink);

}  // namespace kestra::forms

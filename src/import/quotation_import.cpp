/*
 * Imports blocks of quotation records from a sequential source file into investment files.
 * ImportQuotations opens the source in the sequential slot, optionally skips its preamble, then
 * reads lines until a parseable block header starts a block. One BlockImport serves the whole run.
 * For each block it asks the BlockDecider what to do, opens and checks the chosen investment file
 * in the investment slot, and reads the block's records. It stores them through a
 * TransactionAppender that is reloaded only when the target investment changes. Per-block counts,
 * the first error and its file, and cancellation gather in the ImportOutcome; both slots are
 * closed at the end.
 */
#include "import/quotation_import.h"

#include <optional>
#include <string>
#include <utility>

#include "import/source_reader.h"
#include "import/transaction_appender.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "store/investment_files.h"
#include "transactions/transaction_commands.h"

namespace kestra::import {

namespace {

using records::kInvestmentSlot;
using records::kSequentialSlot;
using shell::Program;

// Makes the investment's file the one open in slot 2 and, unless the appender holds it already,
// reads it into the appender. A file of another version is refused rather than written into;
// so is one that cannot be opened or read.
std::optional<TargetRefusal> OpenTarget(Program& program, const std::string& nameKey,
                                        TransactionAppender& appender, std::string& appenderKey) {
  // The previous target is closed first, so at most one investment file is open in the slot
  // whatever happens below.
  records::FileTable& table = program.table;
  (void)table.Close(kInvestmentSlot);
  const std::string file = records::InvestmentFileName(nameKey);
  // Every refusal closes the slot again, so a refused target leaves nothing open for a later block
  // to write into.
  const auto refuse = [&](TargetProblem problem, int error, std::string damage = "") {
    (void)table.Close(kInvestmentSlot);
    return std::optional<TargetRefusal>(
        TargetRefusal{problem, nameKey, file, error, std::move(damage)});
  };
  table.OpenRecordFile(kInvestmentSlot, file, "R", "RW", "", records::kTransactionRecordLength);
  if (!table.IsOpen(kInvestmentSlot)) {
    // The error handed back is the slot's handle negated.
    return refuse(TargetProblem::kCannotOpen, -table.Handle(kInvestmentSlot));
  }
  const Result<uint64_t> length = table.Length(kInvestmentSlot);
  if (!length) return refuse(TargetProblem::kCannotOpen, length.error());
  // An empty file has no header record to check and is accepted as it is.
  if (*length > 0) {
    const Result<records::RecordHeader> header =
        records::ReadRecordHeader(table, kInvestmentSlot, 1);
    if (!header) return refuse(TargetProblem::kCannotOpen, header.error());
    // Record 1 carries the file's version in its status field; any other value is refused with no
    // error code.
    if (header->status != records::kFileVersion) return refuse(TargetProblem::kWrongVersion, 0);
    if (Status checked = records::CheckBeforeWriting(table, kInvestmentSlot); !checked) {
      // A damaged file is told apart from other failures, so the refusal can carry the table's
      // description of the damage.
      if (checked.error() != platform::kDamagedFile) {
        return refuse(TargetProblem::kCannotOpen, checked.error());
      }
      return refuse(TargetProblem::kDamaged, checked.error(), table.Damage(kInvestmentSlot));
    }
  }
  // Only the import writes to the file while it runs, so what the appender learnt of it in an
  // earlier block still holds: blocks of one investment read its file once, not once each.
  if (appenderKey != nameKey) {
    // The key is cleared before loading, so a failed load never leaves the appender marked as
    // holding this file.
    appenderKey.clear();
    if (Status loaded = appender.Load(program); !loaded) {
      return refuse(TargetProblem::kCannotOpen, loaded.error());
    }
    appenderKey = nameKey;
  }
  return std::nullopt;
}

// One block from its header line on: the decision (asked again while the target is refused),
// then its records read and, for an import, stored.
class BlockImport {
 public:
  BlockImport(Program& program, std::string_view sourceName, const ImportOptions& options,
              BlockDecider& decider, SourceReader& reader, ImportOutcome& outcome)
      : program_(program),
        sourceName_(sourceName),
        options_(options),
        decider_(decider),
        reader_(reader),
        outcome_(outcome) {}

  // Every block is recorded in the outcome and reported as finished, whether it was imported,
  // skipped or cancelled.
  void Run(const BlockHeader& header) {
    BlockCounts counts;
    counts.header = header;
    // Records are read even for a block that is not being imported, so the reader moves past them
    // to the next header.
    if (Decide(counts)) ReadRecords(counts);
    outcome_.blocks.push_back(counts);
    decider_.BlockFinished(counts);
  }

 private:
  // False when the import is cancelled.
  bool Decide(BlockCounts& counts) {
    std::optional<TargetRefusal> refusal;
    // The decider is asked until it picks a usable target or a choice other than import. From the
    // second ask on, it sees why the last target was refused.
    for (;;) {
      const BlockDecision decision = decider_.Decide(counts.header, refusal ? &*refusal : nullptr);
      counts.choice = decision.choice;
      if (decision.choice == BlockChoice::kCancel) {
        outcome_.cancelled = true;
        return false;
      }
      if (decision.choice != BlockChoice::kImport) return true;
      std::string nameKey = decision.target;
      // A name with no investment in the program is refused without touching any file.
      if (store::FindInvestment(program_, nameKey) <= 0) {
        refusal = TargetRefusal{TargetProblem::kNotAnInvestment, nameKey, "", 0, ""};
      } else {
        refusal = OpenTarget(program_, nameKey, appender_, appenderKey_);
        if (!refusal) {
          counts.target = nameKey;
          return true;
        }
      }
      // Stays set once any target was refused, even if a later one is accepted.
      counts.targetRefused = true;
    }
  }

  void ReadRecords(BlockCounts& counts) {
    decider_.RecordsStarting(counts.header);
    const bool storing = counts.choice == BlockChoice::kImport;
    // Exactly header.count lines are taken as records; a source that ends sooner ends the import
    // inside the block.
    for (int64_t n = 0; n < counts.header.count; ++n) {
      const Result<std::optional<std::string>> line = reader_.NextLine();
      if (!line) {
        outcome_.error = line.error();
        outcome_.errorFile = sourceName_;
        return;
      }
      if (!*line) {
        outcome_.endedInsideBlock = true;
        return;
      }
      ++counts.read;
      const std::optional<records::TransactionRecord> record = ParseDataRecord(**line);
      // An unparseable line counts as read and unusable, and the block goes on.
      if (!record) {
        ++counts.unusable;
        continue;
      }
      // The buffer is filled for skipped records too; status and sequence are the store's.
      records::TransactionRecord& buffer = program_.transaction;
      buffer.date = record->date;
      buffer.description = record->description;
      buffer.amount = record->amount;
      buffer.price = record->price;
      buffer.shares = record->shares;
      // For a block that is not stored, the records only fill the buffer and are counted as read.
      if (!storing) continue;
      const Result<int32_t> stored = appender_.Append(program_, options_.allowDuplicates);
      if (!stored) {
        // The key is dropped, so a later block of this investment reloads the file rather than
        // relying on the appender's current contents.
        appenderKey_.clear();
        outcome_.error = stored.error();
        outcome_.errorFile = records::InvestmentFileName(counts.target);
        return;
      }
      // A refused duplicate is counted apart from stored records; Append leaves the existing
      // record in the buffer.
      if (*stored == transactions::kDuplicateRefused) {
        ++counts.duplicates;
      } else {
        ++counts.stored;
      }
    }
  }

  Program& program_;
  std::string sourceName_;
  const ImportOptions& options_;
  BlockDecider& decider_;
  SourceReader& reader_;
  ImportOutcome& outcome_;
  // Lives as long as the whole import, so its loaded keys carry over between blocks that have the
  // same target one after another.
  TransactionAppender appender_;
  std::string appenderKey_;  // the investment whose file the appender holds
};

}  // namespace

ImportOutcome ImportQuotations(Program& program, std::string_view sourceName,
                               const ImportOptions& options, BlockDecider& decider) {
  ImportOutcome outcome;
  records::FileTable& table = program.table;
  // If the source cannot be opened, the outcome comes back with sourceOpened false and nothing
  // else set.
  table.OpenRecordFile(kSequentialSlot, sourceName, "I", "R", "", records::kSequentialBufferSize);
  if (!table.IsOpen(kSequentialSlot)) {
    (void)table.Close(kSequentialSlot);
    return outcome;
  }
  outcome.sourceOpened = true;

  SourceReader reader(table, kSequentialSlot);
  BlockImport block(program, sourceName, options, decider, reader, outcome);
  if (options.skipPreamble) {
    // A failed skip sets the error, which keeps the loop below from running.
    if (Status skipped = reader.SkipPreamble(); !skipped) {
      outcome.error = skipped.error();
      outcome.errorFile = std::string(sourceName);
    }
  }
  // The loop stops at the first error, at a cancel, or when the source ended inside a block.
  while (outcome.error == 0 && !outcome.cancelled && !outcome.endedInsideBlock) {
    const Result<std::optional<std::string>> line = reader.NextLine();
    if (!line) {
      outcome.error = line.error();
      outcome.errorFile = std::string(sourceName);
      break;
    }
    if (!*line) break;
    // Between blocks, blank lines and lines that are not a block header are passed over.
    if ((*line)->empty()) continue;
    if (const std::optional<BlockHeader> header = ParseBlockHeader(**line)) block.Run(*header);
  }
  (void)table.Close(kSequentialSlot);
  (void)table.Close(kInvestmentSlot);
  return outcome;
}

}  // namespace kestra::import

#include "engine/quotation_import.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/source_reader.h"
#include "engine/transaction_writer.h"
#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"

namespace kestra::engine {

namespace {

// Opens the investment's file for the block's records and, unless the writer holds it already,
// reads it into the writer. A file of another version is refused rather than written into; so
// is a damaged one, and one that cannot be opened or read.
Result<void, TargetRefusal> OpenTarget(platform::FileServices& files, const std::string& nameKey,
                                       std::optional<records::RecordFile>& target,
                                       TransactionWriter& writer, std::string& writerKey) {
  target.reset();
  const std::string file = records::InvestmentFileName(nameKey);
  const auto refuse = [&](TargetProblem problem, int error, std::string damage = "") {
    target.reset();
    return Result<void, TargetRefusal>(
        TargetRefusal{problem, nameKey, file, error, std::move(damage)});
  };
  Result<records::RecordFile> opened =
      records::RecordFile::Open(files, file, records::FileMode::kRecords,
                                platform::Access::kReadWrite, records::kTransactionRecordLength);
  if (!opened) return refuse(TargetProblem::kCannotOpen, opened.error());
  target.emplace(std::move(*opened));
  const Result<uint64_t> length = target->Length();
  if (!length) return refuse(TargetProblem::kCannotOpen, length.error());
  if (*length > 0) {
    const Result<records::RecordHeader> header = records::ReadRecordHeader(*target, 1);
    if (!header) return refuse(TargetProblem::kCannotOpen, header.error());
    if (header->status != records::kFileVersion) return refuse(TargetProblem::kWrongVersion, 0);
    if (Status checked = records::CheckBeforeWriting(*target); !checked) {
      if (checked.error() != platform::kDamagedFile) {
        return refuse(TargetProblem::kCannotOpen, checked.error());
      }
      return refuse(TargetProblem::kDamaged, checked.error(), target->damage());
    }
  }
  // Only the import writes to the file while it runs, so what the writer learnt of it in an
  // earlier block still holds: blocks of one investment read its file once, not once each.
  if (writerKey != nameKey) {
    writerKey.clear();
    if (Status loaded = writer.Load(*target); !loaded) {
      return refuse(TargetProblem::kCannotOpen, loaded.error());
    }
    writerKey = nameKey;
  }
  return {};
}

// One block from its header line on: the decision (asked again while the target is refused),
// then its records read and, for an import, stored.
class BlockImport {
 public:
  BlockImport(platform::FileServices& files, const InvestmentLookup& lookup,
              std::string_view sourceName, const ImportOptions& options, BlockDecider& decider,
              SourceReader& reader, ImportOutcome& outcome)
      : files_(files),
        lookup_(lookup),
        sourceName_(sourceName),
        options_(options),
        decider_(decider),
        reader_(reader),
        outcome_(outcome) {}

  void Run(const BlockHeader& header) {
    BlockCounts counts;
    counts.header = header;
    if (Decide(counts)) ReadRecords(counts);
    outcome_.blocks.push_back(counts);
    decider_.BlockFinished(counts);
  }

 private:
  // False when the import is cancelled.
  bool Decide(BlockCounts& counts) {
    std::optional<TargetRefusal> refusal;
    for (;;) {
      const BlockDecision decision = decider_.Decide(counts.header, refusal ? &*refusal : nullptr);
      counts.choice = decision.choice;
      if (decision.choice == BlockChoice::kCancel) {
        outcome_.cancelled = true;
        return false;
      }
      if (decision.choice != BlockChoice::kImport) return true;
      std::string nameKey = decision.target;
      if (!lookup_(nameKey)) {
        refusal = TargetRefusal{TargetProblem::kNotAnInvestment, nameKey, "", 0, ""};
      } else {
        const Result<void, TargetRefusal> opened =
            OpenTarget(files_, nameKey, target_, writer_, writerKey_);
        if (opened) {
          counts.target = nameKey;
          return true;
        }
        refusal = opened.failure();
      }
      counts.targetRefused = true;
    }
  }

  void ReadRecords(BlockCounts& counts) {
    decider_.RecordsStarting(counts.header);
    const bool storing = counts.choice == BlockChoice::kImport;
    for (int64_t n = 0; n < counts.header.count; ++n) {
      const Result<std::optional<std::string_view>> line = reader_.NextLine();
      if (!line) {
        if (!StoreBatch(counts)) return;
        outcome_.ended = Failure{line.error()};
        outcome_.failedFile = sourceName_;
        return;
      }
      if (!*line) {
        if (!StoreBatch(counts)) return;
        outcome_.endedInsideBlock = true;
        return;
      }
      ++counts.read;
      std::optional<records::TransactionRecord> record = ParseDataRecord(**line);
      if (!record) {
        ++counts.unusable;
        continue;
      }
      if (!storing) continue;
      batch_.push_back(std::move(*record));
      readWith_.push_back({counts.read, counts.unusable});
      if (batch_.size() == kBatch && !StoreBatch(counts)) return;
    }
    (void)StoreBatch(counts);
  }

  // Hands the records read so far to the writer, which has stored them when it returns; the
  // failure when a write failed (kept in the outcome too). The counts are then those of the
  // moment the record whose write failed was read, as when each record was stored as soon as it
  // was read.
  Status StoreBatch(BlockCounts& counts) {
    if (batch_.empty()) return {};
    const AppendCounts done = writer_.AppendAll(*target_, batch_, options_.allowDuplicates);
    counts.stored += done.stored;
    counts.duplicates += done.duplicates;
    if (!done.ended) {
      const ReadCounts& then = readWith_.at(std::min(done.handled, readWith_.size() - 1));
      counts.read = then.read;
      counts.unusable = then.unusable;
      writerKey_.clear();
      outcome_.ended = done.ended;
      outcome_.failedFile = records::InvestmentFileName(counts.target);
    }
    batch_.clear();
    readWith_.clear();
    return done.ended;
  }

  // Records read and not yet stored, a batch at a time: the writer asks for the table slots of
  // a batch's records together.
  static constexpr size_t kBatch = 128;
  struct ReadCounts {
    int64_t read = 0;
    int64_t unusable = 0;
  };

  platform::FileServices& files_;
  const InvestmentLookup& lookup_;
  std::string sourceName_;
  const ImportOptions& options_;
  BlockDecider& decider_;
  SourceReader& reader_;
  ImportOutcome& outcome_;
  std::optional<records::RecordFile> target_;  // the block's investment file
  TransactionWriter writer_;
  std::string writerKey_;  // the investment whose file the writer holds
  std::vector<records::TransactionRecord> batch_;
  std::vector<ReadCounts> readWith_;  // the counts when each record of the batch was read
};

}  // namespace

InvestmentLookup LookupIn(const DataDirectory& directory) {
  return [&directory](std::string& name) {
    const DirectoryResult<IndexEntry> found = directory.Find(name);
    name = found ? found->name : found.failure().file;
    return found.ok();
  };
}

ImportOutcome ImportQuotations(platform::FileServices& files, const InvestmentLookup& lookup,
                               std::string_view sourceName, const ImportOptions& options,
                               BlockDecider& decider) {
  ImportOutcome outcome;
  Result<records::RecordFile> source =
      records::RecordFile::Open(files, sourceName, records::FileMode::kInput,
                                platform::Access::kRead, records::kSequentialBufferSize);
  if (!source) return outcome;
  outcome.sourceOpened = true;

  SourceReader reader(*source);
  BlockImport block(files, lookup, sourceName, options, decider, reader, outcome);
  if (options.skipPreamble) {
    if (Status skipped = reader.SkipPreamble(); !skipped) {
      outcome.ended = skipped;
      outcome.failedFile = std::string(sourceName);
    }
  }
  while (outcome.ended.ok() && !outcome.cancelled && !outcome.endedInsideBlock) {
    const Result<std::optional<std::string_view>> line = reader.NextLine();
    if (!line) {
      outcome.ended = Failure{line.error()};
      outcome.failedFile = std::string(sourceName);
      break;
    }
    if (!*line) break;
    if ((*line)->empty()) continue;
    if (const std::optional<BlockHeader> header = ParseBlockHeader(**line)) block.Run(*header);
  }
  return outcome;
}

}  // namespace kestra::engine

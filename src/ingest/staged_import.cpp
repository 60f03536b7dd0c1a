#include "ingest/staged_import.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "engine/data_directory.h"
#include "engine/date_range.h"
#include "engine/investment_reading.h"
#include "engine/listing_ledger.h"
#include "engine/loaders.h"
#include "engine/transaction_writer.h"
#include "ingest/investment_creation.h"
#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"

namespace kestra::ingest {

namespace {

// A balance differs from a position when they differ in the shares' third decimal.
constexpr double kShareTolerance = 0.0005;

double Round(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// A plan checked: its file's live records in key order, and what to store.
struct Checked {
  std::vector<records::TransactionRecord> live;  // in key order
  std::vector<StagedRecord> toStore;             // in file order
};

// Opens the investment's file for reading (a dry run) or writing, refusing a missing one, one of
// another version and a damaged one; reads its live records in key order.
std::optional<TargetRefusal> OpenAndRead(platform::FileServices& files, const std::string& nameKey,
                                         bool forWriting, Checked& checked) {
  const std::string fileName = records::InvestmentFileName(nameKey);
  const auto refuse = [&fileName](TargetProblem problem, int error, std::string damage = "") {
    return std::optional<TargetRefusal>(TargetRefusal{problem, fileName, error, std::move(damage)});
  };
  if (!files.Exists(fileName)) return refuse(TargetProblem::kNoFile, 0);
  Result<records::RecordFile> file = records::RecordFile::Open(
      files, fileName, records::FileMode::kRecords,
      forWriting ? platform::Access::kReadWrite : platform::Access::kRead,
      records::kTransactionRecordLength, platform::Disposition::kExisting);
  if (!file) return refuse(TargetProblem::kCannotOpen, file.error());
  const Result<uint64_t> length = file->Length();
  if (!length) return refuse(TargetProblem::kCannotOpen, length.error());
  if (*length == 0) return std::nullopt;
  const Result<records::RecordHeader> header = records::ReadRecordHeader(*file, 1);
  if (!header) return refuse(TargetProblem::kCannotOpen, header.error());
  if (header->status != records::kFileVersion) return refuse(TargetProblem::kWrongVersion, 0);
  const Result<std::optional<std::string>> damage = records::FindDamage(*file);
  if (!damage) return refuse(TargetProblem::kCannotOpen, damage.error());
  if (*damage) return refuse(TargetProblem::kDamaged, platform::kDamagedFile, **damage);
  const Result<std::vector<engine::TransactionKey>> keys = engine::LoadTransactionKeys(*file);
  if (!keys) return refuse(TargetProblem::kCannotOpen, keys.error());
  checked.live.reserve(keys->size());
  for (const engine::TransactionKey& key : *keys) {
    Result<records::TransactionRecord> record = engine::ReadTransaction(*file, key.recordNumber);
    if (!record) return refuse(TargetProblem::kCannotOpen, record.error());
    checked.live.push_back(std::move(*record));
  }
  return std::nullopt;
}

std::string Padded(std::string description) {
  description.resize(records::kTransactionDescriptionLength, ' ');
  return description;
}

// Rule 2: the records a store would refuse as duplicates, decided in file order.
void DropDuplicates(const StagedGroup& group, bool allowDuplicates, Checked& checked,
                    ImportOutcome& outcome) {
  std::set<std::pair<int32_t, std::string>> seen;
  for (const records::TransactionRecord& r : checked.live) {
    seen.emplace(r.date, Padded(r.description));
  }
  for (const StagedRecord& staged : group.records) {
    const bool known = !seen.emplace(staged.record.date, Padded(staged.record.description)).second;
    if (known && !allowDuplicates) {
      ++outcome.duplicates;
    } else {
      checked.toStore.push_back(staged);
    }
  }
}

// Rules 3 and 4: the new records posted in date order after the stored ones.
void Resolve(const StagedGroup& group, Checked& checked, ImportOutcome& outcome) {
  std::vector<size_t> order(checked.toStore.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return checked.toStore[a].record.date < checked.toStore[b].record.date;
  });
  std::vector<Position> positions = group.positions;
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Position& a, const Position& b) { return a.date < b.date; });

  engine::ListingLedger ledger{engine::DateRange{}};
  const auto post = [&ledger](const records::TransactionRecord& r) {
    double shares = r.shares;
    engine::CashFlow flow;
    (void)ledger.Post(r.date, r.description, r.amount, r.price, shares, flow);
  };
  size_t position = 0;
  const auto comparePositionsBefore = [&](int32_t date) {
    for (; position < positions.size() && positions[position].date < date; ++position) {
      const double balance = ledger.accumulators().shareBalance;
      if (std::fabs(balance - positions[position].units) > kShareTolerance) {
        outcome.mismatches.push_back(
            PositionMismatch{positions[position].date, positions[position].units, balance});
      }
    }
  };
  std::vector<bool> refused(checked.toStore.size(), false);
  size_t next = 0;
  // Merge: on a date, the stored records come first (the new ones get higher sequence numbers).
  size_t stored = 0;
  while (stored < checked.live.size() || next < order.size()) {
    const bool takeStored = stored < checked.live.size() &&
                            (next == order.size() ||
                             checked.live[stored].date <= checked.toStore[order[next]].record.date);
    const int32_t date =
        takeStored ? checked.live[stored].date : checked.toStore[order[next]].record.date;
    comparePositionsBefore(date);
    if (takeStored) {
      post(checked.live[stored++]);
      continue;
    }
    StagedRecord& staged = checked.toStore[order[next]];
    records::TransactionRecord& r = staged.record;
    const double before = ledger.accumulators().shareBalance;
    const double lastPrice = ledger.accumulators().lastPrice;
    if (staged.splitDenominator > 0) {
      r.shares = Round(before * staged.splitNumerator / staged.splitDenominator, 3);
      r.price = Round(lastPrice * staged.splitDenominator / staged.splitNumerator, 4);
    } else if (staged.splitPriceFromHolding && r.shares > 0) {
      r.price = Round(lastPrice * before / r.shares, 4);
    }
    if ((staged.splitDenominator > 0 || staged.splitPriceFromHolding) && !(r.shares > 0)) {
      outcome.unusable.push_back(
          Unusable{staged.line, "a split of a holding of no shares", group.key});
      refused[order[next++]] = true;
      continue;
    }
    post(r);
    ++next;
  }
  comparePositionsBefore(99999999 + 1);
  std::vector<StagedRecord> kept;
  kept.reserve(checked.toStore.size());
  for (size_t i = 0; i < checked.toStore.size(); ++i) {
    if (!refused[i]) kept.push_back(std::move(checked.toStore[i]));
  }
  checked.toStore = std::move(kept);
}

// Stores the checked records; a failure is kept in the outcome.
void Write(platform::FileServices& files, const ImportPlan& plan, const StoreOptions& options,
           Checked& checked, ImportOutcome& outcome) {
  const std::string fileName = records::InvestmentFileName(plan.nameKey);
  const auto fail = [&](int error) {
    outcome.writeError = error;
    outcome.writeErrorFile = fileName;
  };
  Result<records::RecordFile> file = records::RecordFile::Open(
      files, fileName, records::FileMode::kRecords, platform::Access::kReadWrite,
      records::kTransactionRecordLength, platform::Disposition::kExisting);
  if (!file) return fail(file.error());
  if (Status sound = records::CheckBeforeWriting(*file); !sound) return fail(sound.error());
  engine::TransactionWriter writer;
  if (Status loaded = writer.Load(*file); !loaded) return fail(loaded.error());
  for (StagedRecord& staged : checked.toStore) {
    records::TransactionRecord record = staged.record;
    const Result<int32_t> number = writer.Append(*file, record, options.allowDuplicates);
    if (!number) return fail(number.error());
    if (*number == engine::kDuplicateRefused) {
      ++outcome.duplicates;
    } else {
      outcome.stored.push_back(record);
    }
  }
}

}  // namespace

std::vector<ImportOutcome> StoreStaged(platform::FileServices& files,
                                       const std::vector<ImportPlan>& plans,
                                       const StoreOptions& options) {
  std::vector<ImportOutcome> outcomes(plans.size());
  std::vector<Checked> checked(plans.size());
  for (size_t i = 0; i < plans.size(); ++i) {
    const ImportPlan& plan = plans[i];
    ImportOutcome& outcome = outcomes[i];
    outcome.nameKey = plan.nameKey;
    outcome.group = plan.group;
    const bool fileExists = files.Exists(records::InvestmentFileName(plan.nameKey));
    if (!plan.create || fileExists) {
      outcome.refusal = OpenAndRead(files, plan.nameKey, !options.dryRun, checked[i]);
      if (outcome.refusal) continue;
    }
    DropDuplicates(*plan.group, options.allowDuplicates, checked[i], outcome);
    Resolve(*plan.group, checked[i], outcome);
    for (const StagedRecord& staged : checked[i].toStore) outcome.stored.push_back(staged.record);
  }
  if (options.dryRun) return outcomes;

  // From here `stored` holds what was written: nothing for a plan the writing never reaches.
  for (ImportOutcome& outcome : outcomes) outcome.stored.clear();
  for (size_t i = 0; i < plans.size(); ++i) {
    ImportOutcome& outcome = outcomes[i];
    if (outcome.refusal) continue;
    if (plans[i].create) {
      if (Status created = CreateInvestment(files, plans[i].nameKey, plans[i].description);
          !created) {
        outcome.writeError = created.error();
        outcome.writeErrorFile = engine::kIndexFileName;
        break;
      }
      outcome.created = true;
    }
    Write(files, plans[i], options, checked[i], outcome);
    if (outcome.writeError != 0) break;
  }
  return outcomes;
}

}  // namespace kestra::ingest

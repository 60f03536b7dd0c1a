/*
 * Stores staged groups in two passes over the plans. The first pass reads each target's live
 * records and drops records already stored. When asked, it adds an opening balance, then replays
 * stored and new records through a listing ledger to resolve splits and compare positions; a dry
 * run ends here, reporting what would be stored. The second pass creates new investments and
 * writes each plan's records, stopping at the first failure. Checked carries each plan's state
 * between the passes, and one opening date, taken from all plans together, serves every
 * investment.
 */
#include "ingest/staged_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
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
#include "values/dates.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

// A balance differs from a position when they differ in the shares' third decimal.
constexpr double kShareTolerance = 0.0005;

// For example, Round(2.34567, 3) is round(2345.67) / 1000 = 2.346.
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
// another version and a damaged one; gives its live records in key order.
Result<std::vector<records::TransactionRecord>, TargetRefusal> OpenAndRead(
    platform::FileServices& files, const std::string& nameKey, bool forWriting) {
  const std::string fileName = records::InvestmentFileName(nameKey);
  const auto refuse = [&fileName](TargetProblem problem, int code, std::string damage = "") {
    return TargetRefusal{problem, fileName, code, std::move(damage)};
  };
  std::vector<records::TransactionRecord> live;
  // A missing file carries no error code, only its problem.
  if (!files.Exists(fileName)) return refuse(TargetProblem::kNoFile, 0);
  Result<records::RecordFile> file = records::RecordFile::Open(
      files, fileName, records::FileMode::kRecords,
      forWriting ? platform::Access::kReadWrite : platform::Access::kRead,
      records::kTransactionRecordLength, platform::Disposition::kExisting);
  if (!file) return refuse(TargetProblem::kCannotOpen, file.error());
  const Result<uint64_t> length = file->Length();
  if (!length) return refuse(TargetProblem::kCannotOpen, length.error());
  // An empty file has no header to check and gives no records.
  if (*length == 0) return live;
  const Result<records::RecordHeader> header = records::ReadRecordHeader(*file, 1);
  if (!header) return refuse(TargetProblem::kCannotOpen, header.error());
  // Record 1 holds the header, whose status must be this version.
  if (header->status != records::kFileVersion) return refuse(TargetProblem::kWrongVersion, 0);
  const Result<std::optional<std::string>> damage = records::FindDamage(*file);
  if (!damage) return refuse(TargetProblem::kCannotOpen, damage.error());
  if (*damage) return refuse(TargetProblem::kDamaged, platform::kDamagedFile, **damage);
  const Result<std::vector<engine::TransactionKey>> keys = engine::LoadTransactionKeys(*file);
  if (!keys) return refuse(TargetProblem::kCannotOpen, keys.error());
  live.reserve(keys->size());
  for (const engine::TransactionKey& key : *keys) {
    Result<records::TransactionRecord> record = engine::ReadTransaction(*file, key.recordNumber);
    if (!record) return refuse(TargetProblem::kCannotOpen, record.error());
    live.push_back(std::move(*record));
  }
  return live;
}

// Rule 2: the records already stored, decided in file order.
void DropDuplicates(const ImportPlan& plan, const StoreOptions& options, Checked& checked,
                    ImportOutcome& outcome) {
  // The group's records are moved out, leaving it empty, so anything reading plan.group->records
  // must run before this.
  std::vector<StagedRecord> records = std::move(plan.group->records);
  plan.group->records.clear();
  const bool anyId = std::any_of(records.begin(), records.end(), [](const StagedRecord& staged) {
    return KeepableId(staged.downloadId);
  });
  // With duplicates allowed, or with nothing stored and no download ids, everything is kept. With
  // ids but no live records, repeated ids in the file and ids in kestra.ids are still checked.
  if (options.allowDuplicates || (checked.live.empty() && !anyId)) {
    checked.toStore = std::move(records);
    return;
  }
  const InvestmentIds* known = nullptr;
  if (options.ids != nullptr) {
    // kestra.ids is looked up by the name key without trailing blanks.
    const auto found = options.ids->investments.find(values::TrimRight(plan.nameKey));
    if (found != options.ids->investments.end()) known = &found->second;
  }
  // Per identity, the live records a record of the file may still be (rule 2): those an id of
  // kestra.ids claims and the others.
  std::unordered_map<std::string, int64_t> claimed;
  std::unordered_map<std::string, int64_t> unclaimed;
  // Each live record is counted by identity; then up to as many as kestra.ids claims move to
  // claimed. For example, three live records of identity X with two claimed leave unclaimed X at 1
  // and claimed X at 2.
  for (const records::TransactionRecord& r : checked.live) ++unclaimed[IdentityOf(r)];
  if (known != nullptr) {
    for (const auto& [identity, count] : known->claimed) {
      const auto found = unclaimed.find(identity);
      if (found == unclaimed.end()) continue;
      const int64_t moved = std::min(count, found->second);
      found->second -= moved;
      claimed[identity] += moved;
    }
  }
  // Consumes one live record of this identity from the pool, so that two file records cannot match
  // the same stored one.
  const auto take = [](std::unordered_map<std::string, int64_t>& pool,
                       const std::string& identity) {
    const auto found = pool.find(identity);
    if (found == pool.end() || found->second <= 0) return false;
    --found->second;
    return true;
  };
  std::unordered_set<std::string> idsOfFile;
  checked.toStore.reserve(records.size());
  for (StagedRecord& staged : records) {
    const std::string& id = staged.downloadId;
    const bool hasId = KeepableId(id);
    // A download id seen earlier in this file makes the record a duplicate.
    if (hasId && !idsOfFile.insert(id).second) {
      ++outcome.duplicates;
      continue;
    }
    if (hasId && known != nullptr) {
      const auto stored = known->ids.find(id);
      if (stored != known->ids.end()) {
        // Stored before, as what it was then; stored again only when its record has gone.
        if (take(claimed, stored->second) || take(unclaimed, stored->second)) {
          ++outcome.duplicates;
        } else {
          checked.toStore.push_back(std::move(staged));
        }
        continue;
      }
    }
    if (!checked.live.empty()) {
      const std::string identity = IdentityOf(staged);
      // A record with an id may match only an unclaimed live record, since claimed ones belong to
      // other ids; one without an id may take either kind.
      if (take(unclaimed, identity) || (!hasId && take(claimed, identity))) {
        ++outcome.duplicates;
        // The matched record's id is recorded, so kestra.ids learns it.
        if (hasId) outcome.idLines.push_back(StoredLine(plan.nameKey, id, identity));
        continue;
      }
    }
    checked.toStore.push_back(std::move(staged));
  }
}

// A stored date one day earlier.
int32_t DayBefore(int32_t date) {
  // The date is decoded as year * 10000 + month * 100 + day.
  const int year = date / 10000;
  const int month = date / 100 % 100;
  const int day = date % 100;
  if (day > 1) return date - 1;
  if (month == 1) return values::StoredDate(year - 1, 12, 31);
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int previous = month - 1;
  // For example, 20240301 gives month 2 of a leap year, so 20240229; Jan 1 gives Dec 31 of the
  // year before.
  return values::StoredDate(year, previous, previous == 2 && leap ? 29 : kDays[previous - 1]);
}

bool IsPrice(const records::TransactionRecord& r) {
  return KindOf(r.description, r.amount, r.price, r.shares) == Kind::kPrice;
}

// The day before the statement's first transaction (price updates aside), or before its first
// position when it has none; 0 when it has neither.
int32_t OpeningDate(const std::vector<ImportPlan>& plans) {
  // Spans every plan, so all investments share one opening date. For example, a first transaction
  // on 20240115 gives 20240114. Positions count only when no plan has a non-price record.
  int32_t first = 0;
  int32_t firstPosition = 0;
  for (const ImportPlan& plan : plans) {
    for (const StagedRecord& staged : plan.group->records) {
      if (!IsPrice(staged.record) && (first == 0 || staged.record.date < first)) {
        first = staged.record.date;
      }
    }
    for (const Position& position : plan.group->positions) {
      if (firstPosition == 0 || position.date < firstPosition) firstPosition = position.date;
    }
  }
  if (first == 0) first = firstPosition;
  return first == 0 ? 0 : DayBefore(first);
}

// Rules 3 and 4: the new records posted in date order after the stored ones.
void Resolve(const StagedGroup& group, Checked& checked, ImportOutcome& outcome) {
  // Without a split to resolve or a position to compare, posting changes nothing.
  if (group.positions.empty() &&
      std::none_of(checked.toStore.begin(), checked.toStore.end(), [](const StagedRecord& s) {
        return s.splitDenominator > 0 || s.splitPriceFromHolding;
      })) {
    return;
  }
  // Indices are sorted rather than the records, so toStore keeps file order; the stable sort keeps
  // same-day records in file order.
  std::vector<size_t> order(checked.toStore.size());
  std::iota(order.begin(), order.end(), size_t{0});
  const auto byDate = [&](size_t a, size_t b) {
    return checked.toStore[a].record.date < checked.toStore[b].record.date;
  };
  // Most files are in date order already.
  if (!std::is_sorted(order.begin(), order.end(), byDate)) {
    std::stable_sort(order.begin(), order.end(), byDate);
  }
  std::vector<Position> positions = group.positions;
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Position& a, const Position& b) { return a.date < b.date; });

  // A fresh ledger replays the stored records, then the new ones, to know the share balance and
  // last price before each new record.
  engine::ListingLedger ledger{engine::DateRange{}};
  const auto post = [&ledger](const records::TransactionRecord& r) {
    // Post takes the shares by reference, so a copy is passed, leaving the record as it is.
    double shares = r.shares;
    engine::CashFlow flow;
    (void)ledger.Post(r.date, r.description, r.amount, r.price, shares, flow);
  };
  size_t position = 0;
  // Compares each position dated before `date` with the balance so far. A position dated D is
  // compared only once everything on D has been posted, either when a later date arrives or at the
  // end.
  const auto comparePositionsBefore = [&](int32_t date) {
    for (; position < positions.size() && positions[position].date < date; ++position) {
      const double balance = ledger.accumulators().shareBalance;
      if (std::fabs(balance - positions[position].units) > kShareTolerance) {
        outcome.mismatches.push_back(PositionMismatch{positions[position].date,
                                                      positions[position].units, balance,
                                                      positions[position].price});
      }
    }
  };
  std::vector<bool> refused(checked.toStore.size(), false);
  size_t next = 0;
  // Merge: on a date, the stored records come first (the new ones get higher sequence numbers).
  size_t stored = 0;
  while (stored < checked.live.size() || next < order.size()) {
    // The <= puts stored records first on a shared date.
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
      // For example, 100 shares, a 2:1 ratio and a last price of 50 give 200 shares at 25. The
      // computed figures are written into the record to store.
      r.shares = Round(before * staged.splitNumerator / staged.splitDenominator, 3);
      r.price = Round(lastPrice * staged.splitDenominator / staged.splitNumerator, 4);
    } else if (staged.splitPriceFromHolding && r.shares > 0) {
      // For example, 100 shares held, 200 after and a last price of 50 give 50 * 100 / 200 = 25.
      r.price = Round(lastPrice * before / r.shares, 4);
    }
    // A split of a zero or negative holding (or a NaN result) is refused and never posted, so
    // later balances exclude it.
    if ((staged.splitDenominator > 0 || staged.splitPriceFromHolding) && !(r.shares > 0)) {
      outcome.unusable.push_back(
          Unusable{staged.line, "a split of a holding of no shares", group.key});
      refused[order[next++]] = true;
      continue;
    }
    post(r);
    ++next;
  }
  // Exceeds any date of eight digits, so every remaining position is compared.
  comparePositionsBefore(99999999 + 1);
  if (std::find(refused.begin(), refused.end(), true) == refused.end()) return;
  std::vector<StagedRecord> kept;
  kept.reserve(checked.toStore.size());
  // The refused records are dropped and the rest keep file order.
  for (size_t i = 0; i < checked.toStore.size(); ++i) {
    if (!refused[i]) kept.push_back(std::move(checked.toStore[i]));
  }
  checked.toStore = std::move(kept);
}

// Stores the checked records; a failure is kept in the outcome.
void Write(platform::FileServices& files, const ImportPlan& plan, Checked& checked,
           ImportOutcome& outcome) {
  const std::string fileName = records::InvestmentFileName(plan.nameKey);
  const auto fail = [&](const Status& failed) {
    outcome.ended = failed;
    outcome.failedFile = fileName;
  };
  Result<records::RecordFile> file = records::RecordFile::Open(
      files, fileName, records::FileMode::kRecords, platform::Access::kReadWrite,
      records::kTransactionRecordLength, platform::Disposition::kExisting);
  if (!file) return fail(Failure{file.error()});
  // A file that fails this check is not written, and the failure ends the import.
  if (Status sound = records::CheckBeforeWriting(*file); !sound) return fail(sound);
  engine::TransactionWriter writer;
  if (Status loaded = writer.Load(*file); !loaded) return fail(loaded);
  // The kestra.ids line of each record with a download id, by its place.
  std::vector<std::pair<size_t, std::string>> idLines;
  std::vector<records::TransactionRecord> toWrite;
  toWrite.reserve(checked.toStore.size());
  for (StagedRecord& staged : checked.toStore) {
    if (KeepableId(staged.downloadId)) {
      idLines.emplace_back(toWrite.size(),
                           StoredLine(plan.nameKey, staged.downloadId, IdentityOf(staged)));
    }
    toWrite.push_back(std::move(staged.record));
  }
  // Duplicates were decided by what each record is (rule 2): the writer's own rule, by date and
  // description, is not this import's.
  const engine::AppendCounts counts = writer.AppendAll(*file, toWrite, true);
  // Only the records the writer handled count as stored, and only their id lines are kept.
  toWrite.resize(counts.handled);
  outcome.stored = std::move(toWrite);
  for (auto& [place, line] : idLines) {
    if (place < counts.handled) outcome.idLines.push_back(std::move(line));
  }
  // A partial write keeps what was written and records the failure.
  if (!counts.ended) fail(counts.ended);
}

// Rule 5: the opening balance an investment needs, put first among the records to store.
void AddOpening(const StagedGroup& group, int32_t openingDate, Checked& checked,
                ImportOutcome& outcome) {
  for (const records::TransactionRecord& r : checked.live) {
    // An investment that already has a non-price record on or before the opening date needs no
    // opening balance.
    if (r.date <= openingDate && !IsPrice(r)) return;
  }
  // The trial resolves a copy with a scratch outcome, so the real records and outcome are
  // untouched; the real Resolve follows after this.
  Checked trial = checked;
  ImportOutcome scratch;
  Resolve(group, trial, scratch);
  if (scratch.mismatches.empty()) return;
  // Positions are compared in date order, so this is the earliest mismatch.
  const PositionMismatch& first = scratch.mismatches.front();
  // In millionths of a share, as the journals count them.
  const double missing = Round(first.units - first.balance, 6);
  // Only a shortfall calls for an opening purchase; a surplus is left to the mismatch report.
  if (missing <= 0) return;
  // Without a position price the shortfall cannot be valued, which the outcome reports.
  if (!(first.price > 0)) {
    outcome.openingWithoutPrice = true;
    return;
  }
  StagedRecord opening;
  opening.record.date = openingDate;
  opening.record.description = kOpeningDescription;
  // For example, 10 missing shares at 12.345 give 123.45 at 12.345. Three shares at 1.001 give
  // 3.00 at 1.0, since the unit price is taken back from the rounded amount.
  opening.record.amount = Round(missing * first.price, 2);
  // A value that rounds to zero cents adds no opening.
  if (!(opening.record.amount > 0)) return;
  opening.record.price = opening.record.amount / missing;
  outcome.opening = opening.record;
  // Its date is before every new record, so it comes first in date order too.
  checked.toStore.insert(checked.toStore.begin(), std::move(opening));
}

}  // namespace

std::vector<ImportOutcome> StoreStaged(platform::FileServices& files,
                                       const std::vector<ImportPlan>& plans,
                                       const StoreOptions& options) {
  std::vector<ImportOutcome> outcomes(plans.size());
  std::vector<Checked> checked(plans.size());
  // This is computed before any DropDuplicates, which empties the groups' records that OpeningDate
  // reads.
  const int32_t openingDate = options.openingBalances ? OpeningDate(plans) : 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    const ImportPlan& plan = plans[i];
    ImportOutcome& outcome = outcomes[i];
    outcome.nameKey = plan.nameKey;
    outcome.group = plan.group;
    const bool fileExists = files.Exists(records::InvestmentFileName(plan.nameKey));
    if (!plan.create || fileExists) {
      // The file is opened for writing unless this is a dry run, so a target that cannot be
      // written is refused now, before anything is stored.
      auto live = OpenAndRead(files, plan.nameKey, !options.dryRun);
      if (!live) {
        // A refused plan is skipped here and in the writing pass.
        outcome.refusal = live.failure();
        continue;
      }
      checked[i].live = std::move(*live);
    }
    DropDuplicates(plan, options, checked[i], outcome);
    if (openingDate != 0) AddOpening(*plan.group, openingDate, checked[i], outcome);
    Resolve(*plan.group, checked[i], outcome);
    // A new investment that would get only price updates, or no records at all, is not created.
    if (plan.create && !fileExists &&
        std::all_of(checked[i].toStore.begin(), checked[i].toStore.end(),
                    [](const StagedRecord& staged) { return IsPrice(staged.record); })) {
      outcome.receivesNothing = true;
      checked[i].toStore.clear();
    }
    if (options.dryRun) {
      for (const StagedRecord& staged : checked[i].toStore) outcome.stored.push_back(staged.record);
    }
  }
  if (options.dryRun) return outcomes;

  // From here `stored` holds what was written: nothing for a plan the writing never reaches.
  for (size_t i = 0; i < plans.size(); ++i) {
    ImportOutcome& outcome = outcomes[i];
    if (outcome.refusal || outcome.receivesNothing) continue;
    if (plans[i].create) {
      if (Status created = CreateInvestment(files, plans[i].nameKey, plans[i].description);
          !created) {
        outcome.ended = created;
        outcome.failedFile = engine::kIndexFileName;
        // A failed creation stops all later plans, whose stored records stay empty.
        break;
      }
      outcome.created = true;
    }
    Write(files, plans[i], checked[i], outcome);
    // A write failure likewise stops the remaining plans.
    if (!outcome.ended) break;
  }
  return outcomes;
}

}  // namespace kestra::ingest

// Storing staged records (staged.h) in investments, all or nothing per file: every target is
// opened and checked, every record resolved and its fate decided before the first byte is
// written; then each investment's new records are stored through the one transaction writer
// (engine/transaction_writer.h: sequence numbers, the free list, writes grouped), in file order.
//
// Per investment, before writing:
//   1. the file must exist (or be made, for a new investment), be of this version and sound
//      (records/record_file_check.h); otherwise its records are skipped and the target refused;
//   2. unless duplicates are allowed, a record is already stored when kestra.ids (download_ids.h)
//      holds its download id for the investment, or the file gave that id before; and when a
//      live record is the same transaction (IdentityOf, staged.h: date, kind and figures, not
//      the description): each live record stands for one record of the file, so that two equal
//      transactions of one day are both stored once and a download that overlaps an earlier one
//      stores only what is new. A record with a download id is matched only with live records
//      no id of kestra.ids claims (those stored without one: by hand, from a CSV, or before
//      kestra kept ids); a record without one, with any live record;
//   3. the records to store are posted in date order after the stored ones, as the listing
//      posts them (engine/listing_ledger.h), to give a split by ratio its new balance and
//      restated price, and to compare each position of a statement with the share balance at
//      its date;
//   4. a split that would leave no shares cannot be used;
//   5. with opening balances, an investment with no transaction on or before the day before the
//      statement's first transaction gets, that day, a purchase of the shares its first
//      position holds beyond its balance, at the position's price, so that it then holds what
//      the statement says;
//   6. a new investment is made only when it gets a transaction (price updates alone do not
//      make one).
// A dry run does all of this without writing, and opens every file for reading only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ingest/download_ids.h"
#include "ingest/staged.h"
#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::ingest {

// One group of staged records going into one investment.
struct ImportPlan {
  // Its records are taken by StoreStaged (moved, not copied: an import may hold millions); its
  // other fields stay.
  StagedGroup* group = nullptr;
  std::string nameKey;      // the investment's name key, 8 characters
  bool create = false;      // a new investment: its index entry and file are made first
  std::string description;  // of a new investment
};

enum class TargetProblem { kNoFile, kCannotOpen, kWrongVersion, kDamaged };

struct TargetRefusal {
  TargetProblem problem = TargetProblem::kCannotOpen;
  std::string fileName;
  int code = 0;  // kCannotOpen: the error code
  std::string damage;
};

struct PositionMismatch {
  int32_t date = 0;
  double units = 0;    // as the statement holds them
  double balance = 0;  // kestra's share balance at that date, after the import
  double price = 0;    // the position's price (0: none given)
};

struct ImportOutcome {
  std::string nameKey;
  const StagedGroup* group = nullptr;
  std::optional<TargetRefusal> refusal;            // nothing was stored
  std::vector<records::TransactionRecord> stored;  // (dry run: would be) stored, in order
  int64_t duplicates = 0;
  std::vector<Unusable> unusable;  // found while resolving (splits)
  std::vector<PositionMismatch> mismatches;
  bool created = false;
  Status ended;            // a write failed: the records before it are stored, none after
  std::string failedFile;  // the file whose write failed
  // The kestra.ids lines of what was stored (or found stored) with a download id.
  std::vector<std::string> idLines;
  std::optional<records::TransactionRecord> opening;  // the opening balance (rule 5)
  bool openingWithoutPrice = false;  // one was needed, but the position gives no price
  bool receivesNothing = false;      // a new investment not made (rule 6)
};

struct StoreOptions {
  bool allowDuplicates = false;
  bool dryRun = false;
  const DownloadIds* ids = nullptr;  // what kestra.ids holds (none: nothing)
  bool openingBalances = false;
};

// The description of an opening balance.
inline constexpr const char* kOpeningDescription = "Opening";

// Checks every plan, then (unless a dry run) stores; an outcome per plan, in plan order. A
// write failure stops the writing there.
std::vector<ImportOutcome> StoreStaged(platform::FileServices& files,
                                       const std::vector<ImportPlan>& plans,
                                       const StoreOptions& options);

}  // namespace kestra::ingest

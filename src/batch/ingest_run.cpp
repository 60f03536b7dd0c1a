/*
 * Carries out the steps shared by kestra's two import commands, as IngestRun's methods, together
 * with the file-reading and message helpers they use. OpenDirectoryForImport must run first. It
 * takes the lock (except for a dry run), opens the data and, when asked, kestra.ids. Plan then
 * collects each staged group under an investment name key, merging groups that share a key. Finish
 * hands every plan to StoreStaged, tells the unusable lines, prints a dry run's CSV and the
 * per-investment summaries, and writes kestra.ids last. Every problem it tells sets kWrongData,
 * which Finish returns.
 */
#include "batch/ingest_run.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_directory.h"
#include "ingest/csv_fields.h"
#include "ingest/csv_reading.h"
#include "ingest/download_ids.h"
#include "ingest/investment_creation.h"
#include "ingest/staged_import.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/csv_text.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// Share counts are printed with three decimals, rounded by printf: 12.5 gives "12.500".
std::string Shares(double shares) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", shares);
  return text;
}

// A count with its thousands marked: 100,000.
std::string Grouped(int64_t n) {
  // Commas go in every three digits from the right, stopping at index 1 for negatives so none
  // follows the sign. Example: 1234567 gets commas at index 4 and then index 1, giving 1,234,567;
  // -123456 gives -123,456.
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > (n < 0 ? 1 : 0); at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

}  // namespace

const char* const kIngestFooter =
    "Nothing is stored until the whole file has been read and every investment checked; a "
    "line\nthat cannot be used is told with its line number and stored nowhere. A transaction "
    "already\nstored (same date, kind, amount, price and shares; for OFX, same FITID, kept in "
    "kestra.ids)\nis a duplicate; two equal ones of a day in the file are both stored. Standard "
    "output gets\na line per investment: the records stored, the duplicates dropped, the "
    "lines unusable\n(with --dry-run, first the records that would be stored, as kestra's "
    "CSV). Exit status: 0\ndone, duplicates dropped included; 1 a wrong command line; 2 "
    "something refused: the file\n(not readable, not of a layout kestra reads, malformed, "
    "nothing stored), an unusable line,\nan unknown investment or security, a damaged file, "
    "or another program changing the data.";

// Both options are flags that only set their bool when present.
void IngestFlags::AddTo(CLI::App& command) {
  command.add_flag("--allow-duplicates", allowDuplicates,
                   "Store records that are (same date, kind, amount, price and shares, or same "
                   "download id) records the investment already has");
  command.add_flag("--dry-run", dryRun,
                   "Read and check everything, print what would be stored, change nothing");
}

// Makes a phrase such as "1 record was skipped" or "3 records were skipped".
std::string Records(int64_t n, std::string_view verb) {
  return Count(n, "record", "records") + (n == 1 ? " was " : " were ") + std::string(verb);
}

// How far a long download's reading is, on standard error when that is a terminal: one line
// written over, ended when all is read; nothing otherwise.
std::function<void(int64_t, int64_t)> ReadingProgress(BatchEnvironment& env,
                                                      const std::string& file) {
  // An empty function, meaning no progress is shown, when env.err is not the process's std::cerr
  // or standard error is not a terminal.
  if (&env.err != &std::cerr || isatty(STDERR_FILENO) == 0) return {};
  // `file` is copied because the callback runs after this function returns; `env` must outlive it.
  return [&env, file](int64_t read, int64_t total) {
    const std::string line =
        "Reading " + file + ": " + Grouped(read) + " of " + Grouped(total) + " transactions";
    // '\r' overwrites the previous line; the newline comes only when read equals total, leaving
    // the final count visible.
    env.err << '\r' << line << (read == total ? "\n" : "") << std::flush;
  };
}

// The whole of a file the user names, or the refusal that says it cannot be read.
Result<std::string, Refusal> ReadWholeFile(platform::FileServices& files, const std::string& name) {
  // Every failure carries kWrongData together with its message.
  const auto cannot = [&name](const std::string& why) {
    return Refusal{kWrongData, "Can't access " + name + why};
  };
  if (!files.Exists(name)) return cannot(": No such file.");
  // Only a directory holds an entry "."; reading one would only say that access is denied.
  if (files.Exists(name + "/.")) return cannot(": it is a directory, not a file.");
  auto file = files.Open(name, platform::Access::kRead, platform::Disposition::kExisting);
  if (!file) return cannot(" (error" + platform::ErrorNumberAndWords(file.error()) + ")");
  std::string bytes;
  // The reported length is only a reservation hint; if it fails, the file is still read.
  if (const Result<uint64_t> length = (*file)->Length(); length) bytes.reserve(*length);
  char buffer[1 << 16];
  // Reads 64 KiB at a time by offset until a read returns zero bytes. Any read error discards the
  // bytes read so far.
  for (uint64_t at = 0;;) {
    const Result<size_t> n = (*file)->ReadAt(at, buffer);
    if (!n) return cannot(" (error" + platform::ErrorNumberAndWords(n.error()) + ")");
    if (*n == 0) break;
    bytes.append(buffer, *n);
    at += *n;
  }
  return bytes;
}

// The file the import reads, whole; the refusal once told why there is none to read.
Result<std::string, Told> ReadImportFile(platform::FileServices& files, const std::string& name,
                                         std::ostream& err) {
  auto bytes = ReadWholeFile(files, name);
  // The message is told here and only its code is returned in Told, so callers return the status
  // without printing it again.
  if (!bytes) {
    Tell(err, bytes.failure().message);
    return Told{bytes.failure().code};
  }
  // An empty file is refused even though it was read without error, because it holds nothing to
  // stage.
  if (bytes->empty()) {
    Tell(err, "Nothing was imported: " + name + " is refused, it is empty.");
    return Told{kWrongData};
  }
  return std::move(*bytes);
}

bool IngestRun::OpenDirectoryForImport(bool withIds) {
  // Every real import takes the lock. If LockForImport fails, this returns false at once, with
  // nothing told here.
  if (!dryRun_) {
    auto locked = LockForImport(env_);
    if (!locked) return false;
    // lock_ keeps the lock for the IngestRun's lifetime, through storing and writing kestra.ids.
    lock_ = std::move(*locked);
  }
  auto opened = OpenData(env_);
  if (!opened) return false;
  directory_.emplace(std::move(opened->directory));
  // Only OFX asks for ids. Without them, InvestmentOfSecurity finds nothing, and Finish neither
  // passes nor writes ids.
  if (!withIds) return true;
  Result<ingest::DownloadIds> ids = ingest::ReadDownloadIds(env_.files);
  if (!ids) {
    Tell(env_.err, "Nothing was imported: can't access " +
                       std::string(ingest::kDownloadIdsFileName) + " (error" +
                       platform::ErrorNumberAndWords(ids.error()) + ").");
    return false;
  }
  ids_.emplace(std::move(*ids));
  // Lines of kestra.ids that can't be understood are only warned about; they never stop the
  // import.
  for (const int64_t line : ids_->strangeLines) {
    Tell(env_.err, std::string(ingest::kDownloadIdsFileName) + " line " + std::to_string(line) +
                       " is not a line kestra writes; it was left as it is.");
  }
  return true;
}

std::optional<std::string> IngestRun::InvestmentOfSecurity(const std::string& security) const {
  // A security counts as unknown without ids, without an entry in kestra.ids, or when its recorded
  // investment is no longer found.
  if (!ids_) return std::nullopt;
  const auto known = ids_->securities.find(security);
  if (known == ids_->securities.end()) return std::nullopt;
  auto found = directory_->Find(known->second);
  if (!found) return std::nullopt;
  return found->name;
}

std::string IngestRun::NewName(const std::string& name) const {
  // A candidate is taken if the index has it, if its lookup fails for any other reason than not
  // being in the index, or if a plan of this run already uses its name key.
  return ingest::UniqueName(name, [this](std::string_view candidate) {
    auto found = directory_->Find(candidate);
    if (found || found.failure().problem != engine::Problem::kNotInIndex) return true;
    const std::string key = records::NameKey(candidate);
    return std::any_of(plans_.begin(), plans_.end(),
                       [&key](const ingest::ImportPlan& plan) { return plan.nameKey == key; });
  });
}

void IngestRun::Plan(ingest::StagedGroup& group, const std::string& nameKey, bool create,
                     const std::string& description, PlanNote note) {
  // plans_, notes_ and merged_ stay parallel, one entry per name key. A repeated key moves its
  // records into the earlier group and keeps that group's create flag, description and note.
  for (size_t i = 0; i < merged_.size(); ++i) {
    if (plans_[i].nameKey != nameKey) continue;
    ingest::StagedGroup& into = merged_[i];
    into.records.insert(into.records.end(), std::make_move_iterator(group.records.begin()),
                        std::make_move_iterator(group.records.end()));
    into.positions.insert(into.positions.end(), group.positions.begin(), group.positions.end());
    into.unusable += group.unusable;
    return;
  }
  // The group pointer stays null until Finish, because merged_ may reallocate as plans are added.
  plans_.push_back(ingest::ImportPlan{nullptr, nameKey, create, description});
  notes_.push_back(std::move(note));
  merged_.push_back(std::move(group));
}

int IngestRun::Finish(const ingest::Staging& staging, std::string_view passedOne,
                      std::string_view passedMany, bool openingBalances) {
  // Set first, because TellUnusable reads it for the staged lines and for the outcomes' lines
  // alike.
  linesAreBytes_ = staging.linesAreBytes;
  for (const ingest::Unusable& unusable : staging.unusable) TellUnusable(unusable);
  // merged_ is final at this point, so the pointers into it stay valid through StoreStaged.
  for (size_t i = 0; i < plans_.size(); ++i) plans_[i].group = &merged_[i];
  ingest::StoreOptions options{allowDuplicates_, dryRun_, ids_ ? &*ids_ : nullptr, openingBalances};
  const std::vector<ingest::ImportOutcome> outcomes =
      ingest::StoreStaged(env_.files, plans_, options);
  for (const ingest::ImportOutcome& outcome : outcomes) {
    for (const ingest::Unusable& unusable : outcome.unusable) TellUnusable(unusable);
  }
  // A dry run prints the records it would store as kestra CSV, each line led by the investment
  // name with its padding trimmed; refused targets are left out.
  if (dryRun_) {
    env_.out << ingest::kExportHeading << "\n";
    for (const ingest::ImportOutcome& outcome : outcomes) {
      if (outcome.refusal) continue;
      for (const records::TransactionRecord& record : outcome.stored) {
        env_.out << values::QuotedCsvField(values::TrimRight(outcome.nameKey)) << ","
                 << ingest::RecordCsvFields(record) << "\n";
      }
    }
    env_.out << "\n";
  }
  // Outcomes are matched to plans_ and notes_ by index, here and in KeepIds.
  for (size_t i = 0; i < outcomes.size(); ++i) Summarize(plans_[i], notes_[i], outcomes[i]);
  if (staging.passedOver != 0) {
    env_.out << Count(staging.passedOver, passedOne, passedMany) << " passed over\n";
  }
  if (staging.unconverted != 0) {
    env_.out << Count(staging.unconverted, "character", "characters")
             << " had no code page 437 form and " << (staging.unconverted == 1 ? "was" : "were")
             << " replaced\n";
  }
  for (const std::string& note : staging.notes) env_.out << file_ << ": " << note << "\n";
  // kestra.ids is written only after the records, and only for a real OFX import.
  if (!dryRun_ && ids_) KeepIds(outcomes);
  return status_;
}

void IngestRun::TellUnusable(const ingest::Unusable& unusable) {
  const std::string where = unusable.line > 0 ? file_ + (linesAreBytes_ ? " byte " : " line ") +
                                                    std::to_string(unusable.line)
                                              : file_;
  Tell(env_.err, where + ": " + unusable.reason + "; it was not stored.");
  status_ = kWrongData;
}

void IngestRun::Summarize(const ingest::ImportPlan& plan, const PlanNote& note,
                          const ingest::ImportOutcome& outcome) {
  const std::string name = values::TrimRight(plan.nameKey);
  if (outcome.refusal) {
    TellRefusal(name, *outcome.refusal, static_cast<int64_t>(plan.group->records.size()));
    status_ = kWrongData;
  }
  // An error status in `ended` names the failed file; the summary line for this outcome is still
  // printed.
  if (!outcome.ended) {
    Tell(env_.err, "The file " + outcome.failedFile + " cannot be read or written (error" +
                       platform::ErrorNumberAndWords(outcome.ended.error()) +
                       "); the import stopped there.");
    status_ = kWrongData;
  }
  // Adds the lines that were unusable when staged to those StoreStaged rejected.
  const int64_t unusable = plan.group->unusable + static_cast<int64_t>(outcome.unusable.size());
  const std::string forSecurity = note.madeFor.empty() ? "" : " for " + note.madeFor;
  env_.out << name << ": ";
  // Example lines: "ABC: skipped, 0 duplicates, 0 unusable", or "ABC: made, 5 stored, 1 duplicate,
  // 0 unusable".
  if (outcome.refusal) {
    env_.out << "skipped, ";
  } else if (outcome.receivesNothing) {
    env_.out << "not made" << forSecurity << ", no transaction to store, ";
  } else {
    if (outcome.created) env_.out << "made" << forSecurity << ", ";
    if (note.needsCreate) {
      env_.out << "needs --create or --target" << forSecurity << ", ";
    } else if (plan.create && dryRun_) {
      env_.out << "to be made" << forSecurity << ", ";
    }
    env_.out << static_cast<int64_t>(outcome.stored.size())
             << (dryRun_ ? " to store, " : " stored, ");
  }
  env_.out << Count(outcome.duplicates, "duplicate", "duplicates") << ", " << unusable
           << " unusable\n";
  if (outcome.opening) {
    const records::TransactionRecord& opening = *outcome.opening;
    // Shares are derived as amount / price: 1500 at a price of 12 gives 125.000.
    env_.out << name << ": an opening balance of " << Shares(opening.amount / opening.price)
             << " shares at " << ingest::ShortestText(opening.price) << " on "
             << values::IsoDateText(opening.date) << (dryRun_ ? " to store first\n" : "\n");
  }
  if (outcome.openingWithoutPrice) {
    Tell(env_.err, name +
                       ": the statement gives no price for its position, so no opening "
                       "balance was made.");
  }
  // Position mismatches are only warned about; the exit status stays as it is.
  for (const ingest::PositionMismatch& mismatch : outcome.mismatches) {
    Tell(env_.err, name + ": the statement holds " + ingest::ShortestText(mismatch.units) +
                       " units on " + values::IsoDateText(mismatch.date) +
                       "; the share balance then is " + Shares(mismatch.balance) + ".");
  }
}

// Collects every outcome's id lines, plus a security line for each investment created for a
// security with an id, and adds them in one call.
void IngestRun::KeepIds(const std::vector<ingest::ImportOutcome>& outcomes) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const ingest::ImportOutcome& outcome = outcomes[i];
    lines.insert(lines.end(), outcome.idLines.begin(), outcome.idLines.end());
    if (outcome.created && !notes_[i].security.empty()) {
      lines.push_back(ingest::SecurityLine(notes_[i].security, outcome.nameKey));
    }
  }
  // On failure the records remain stored, but the run ends with kWrongData.
  if (Status kept = ingest::AddToDownloadIds(env_.files, *ids_, lines); !kept) {
    Tell(env_.err, "The records were stored, but " + std::string(ingest::kDownloadIdsFileName) +
                       " could not be written (error" +
                       platform::ErrorNumberAndWords(kept.error()) +
                       "); the next import knows them by what they are.");
    status_ = kWrongData;
  }
}

void IngestRun::TellRefusal(const std::string& name, const ingest::TargetRefusal& refusal,
                            int64_t records) {
  // kDamaged alone uses its own opening sentence; kWrongVersion passes this prefix to
  // WrongVersionMessage.
  const std::string skipped = "The " + Count(records, "record", "records") + " for " + name +
                              (records == 1 ? " was" : " were") + " not stored: ";
  switch (refusal.problem) {
    case ingest::TargetProblem::kNoFile:
      Tell(env_.err, skipped + "there is no file " + refusal.fileName + ".");
      break;
    case ingest::TargetProblem::kCannotOpen:
      Tell(env_.err, skipped + "can't access " + refusal.fileName + " (error" +
                         platform::ErrorNumberAndWords(refusal.code) + ").");
      break;
    case ingest::TargetProblem::kWrongVersion:
      Tell(env_.err, records::WrongVersionMessage(name, skipped + "the file "));
      break;
    case ingest::TargetProblem::kDamaged:
      Tell(env_.err, "The records for " + name + " were not stored.  " +
                         records::DamageMessage(refusal.fileName, refusal.damage));
      break;
  }
}

}  // namespace kestra::batch

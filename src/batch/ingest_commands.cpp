// kestra import-ofx and kestra import-csv: a file read whole into staged records (src/ingest),
// every target found and checked, then each investment's records stored by the one writer; or,
// for a dry run, printed.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "ingest/csv_fields.h"
#include "ingest/csv_reading.h"
#include "ingest/download_ids.h"
#include "ingest/import_rules.h"
#include "ingest/investment_creation.h"
#include "ingest/ofx_reading.h"
#include "ingest/staged_import.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/cp437.h"
#include "values/csv_text.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// Joins a count to the singular or plural word: 1 gives "1 record", while 0 and 2 give "0 records"
// and "2 records".
std::string Count(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Makes a phrase such as "1 record was skipped" or "3 records were skipped" from a count and a
// past participle.
std::string Records(int64_t n, std::string_view verb) {
  return Count(n, "record", "records") + (n == 1 ? " was " : " were ") + std::string(verb);
}

// Share counts are printed with three decimals, rounded by printf: 12.5 gives "12.500".
std::string Shares(double shares) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", shares);
  return text;
}

// A count with its thousands marked: 100,000.
std::string Grouped(int64_t n) {
  // Commas go in every three digits, counting from the right. The loop stops at index 1 for a
  // negative number, so no comma follows the minus sign. For 1234567 (7 digits), commas go in at
  // index 4 and then index 1, giving 1,234,567. For -123456, index 4 gives -123,456, and index 1
  // fails the test.
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > (n < 0 ? 1 : 0); at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// How far a long download's reading is, on standard error when that is a terminal: one line
// written over, ended when all is read; nothing otherwise.
std::function<void(int64_t, int64_t)> ReadingProgress(BatchEnvironment& env,
                                                      const std::string& file) {
  // An empty function, meaning no progress is shown, is returned when env.err is any stream other
  // than the process's std::cerr, or when standard error is not a terminal. Redirected error
  // output therefore never gets carriage returns.
  if (&env.err != &std::cerr || isatty(STDERR_FILENO) == 0) return {};
  // `file` is copied into the lambda because the callback is called after this function has
  // returned. `env` is held by reference and must outlive the callback.
  return [&env, file](int64_t read, int64_t total) {
    const std::string line =
        "Reading " + file + ": " + Grouped(read) + " of " + Grouped(total) + " transactions";
    // The '\r' moves back to the start of the line, so each call overwrites the one before. The
    // newline is written only when read equals total, which leaves the final count on screen.
    env.err << '\r' << line << (read == total ? "\n" : "") << std::flush;
  };
}

// The whole of a file the user names, or the message that says it cannot be read.
std::variant<std::string, std::string> ReadWholeFile(platform::FileServices& files,
                                                     const std::string& name) {
  using Outcome = std::variant<std::string, std::string>;
  // Both alternatives of the variant are std::string, so in_place_index is needed to choose one:
  // index 1 is the message, index 0 is the file's bytes.
  const auto cannot = [&name](std::string why) {
    return Outcome(std::in_place_index<1>, "Can't access " + name + why);
  };
  if (!files.Exists(name)) return cannot(": No such file.");
  // Only a directory holds an entry "."; reading one would only say that access is denied.
  if (files.Exists(name + "/.")) return cannot(": it is a directory, not a file.");
  auto file = files.Open(name, platform::Access::kRead, platform::Disposition::kExisting);
  if (!file) return cannot(" (error" + platform::ErrorNumberAndWords(file.error()) + ")");
  std::string bytes;
  // Reserving the reported length avoids regrowing the string. If the length can't be had, the
  // file is still read, only with reallocation.
  if (const Result<uint64_t> length = (*file)->Length(); length) bytes.reserve(*length);
  char buffer[1 << 16];
  // Reads 64 KiB at a time, by offset, until a read returns zero bytes. A read error anywhere
  // discards what was read and returns only the message.
  for (uint64_t at = 0;;) {
    const Result<size_t> n = (*file)->ReadAt(at, buffer);
    if (!n) return cannot(" (error" + platform::ErrorNumberAndWords(n.error()) + ")");
    if (*n == 0) break;
    bytes.append(buffer, *n);
    at += *n;
  }
  return Outcome(std::in_place_index<0>, std::move(bytes));
}

// The file the import reads, whole; nullopt once told why there is none to read.
std::optional<std::string> ReadImportFile(platform::FileServices& files, const std::string& name,
                                          std::ostream& err) {
  auto bytes = ReadWholeFile(files, name);
  if (bytes.index() == 1) {
    Tell(err, std::get<1>(bytes));
    return std::nullopt;
  }
  // An empty file is refused on its own, with an import-specific message, because it holds nothing
  // to stage. A read failure is told above with the message as it stands.
  if (std::get<0>(bytes).empty()) {
    Tell(err, "Nothing was imported: " + name + " is refused, it is empty.");
    return std::nullopt;
  }
  return std::move(std::get<0>(bytes));
}

// What the summary says of an investment beside its counts.
struct PlanNote {
  std::string madeFor;       // the security a new investment is made for, as the user knows it
  std::string security;      // its id, kept in kestra.ids once the investment is made
  bool needsCreate = false;  // a dry run without --create: it would need --create or --target
};

// What is common to both commands once the file is read: the targets found, the records
// stored or shown, the summary and the exit status.
class IngestRun {
 public:
  IngestRun(BatchEnvironment& env, std::string file, bool allowDuplicates, bool dryRun)
      : env_(env), file_(std::move(file)), allowDuplicates_(allowDuplicates), dryRun_(dryRun) {}

  // The directory's lock (not for a dry run), its index and, for a download, kestra.ids; false
  // once told why not.
  bool OpenDirectoryForImport(bool withIds) {
    // The lock is taken only for a real import, and only when the index file exists. With no index
    // file, no lock is taken, and OpenDirectory alone decides what follows.
    if (!dryRun_ && env_.files.Exists(engine::kIndexFileName)) {
      // lock_ holds the lock for the lifetime of the IngestRun, so it is still held while Finish
      // stores the records and writes kestra.ids.
      lock_.emplace(env_.files.LockForWriting("kestra"));
      if (!lock_->MayWrite()) {
        Tell(env_.err, "Nothing was imported.  " + lock_->RefusalText());
        return false;
      }
    }
    auto opened = OpenDirectory(env_.files);
    // OpenDirectory yields either the directory or a message; the message is told and the import
    // stops before anything is read.
    if (auto* message = std::get_if<std::string>(&opened)) {
      Tell(env_.err, *message);
      return false;
    }
    directory_.emplace(std::move(std::get<engine::DataDirectory>(opened)));
    // Only the OFX command asks for kestra.ids. For CSV, ids_ stays empty, so InvestmentOfSecurity
    // finds nothing and Finish keeps no ids.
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

  const engine::DataDirectory& directory() const { return *directory_; }

  // The investment kestra.ids says a security's records went to, if it is still in the index.
  std::optional<std::string> InvestmentOfSecurity(const std::string& security) const {
    // A security counts as unknown when there are no ids, when kestra.ids has no entry for it, or
    // when the investment it names can no longer be found. The caller then chooses a target
    // another way.
    if (!ids_) return std::nullopt;
    const auto known = ids_->securities.find(security);
    if (known == ids_->securities.end()) return std::nullopt;
    auto found = directory_->Find(known->second);
    if (!found) return std::nullopt;
    return found->name;
  }

  // A name for a new investment: `name`, or numbered when the index or this import has it.
  std::string NewName(const std::string& name) const {
    // UniqueName asks this predicate whether a candidate is taken. A candidate is taken if the
    // index has it, if the lookup fails for any reason other than not being in the index, or if a
    // plan already made in this run uses its name key. This keeps two new investments of one
    // import from getting the same name.
    return ingest::UniqueName(name, [this](std::string_view candidate) {
      auto found = directory_->Find(candidate);
      if (found || found.failure().problem != engine::Problem::kNotInIndex) return true;
      const std::string key = records::NameKey(candidate);
      return std::any_of(plans_.begin(), plans_.end(),
                         [&key](const ingest::ImportPlan& plan) { return plan.nameKey == key; });
    });
  }

  // The run carries on: later groups are still planned and stored, but the exit status becomes
  // kWrongData.
  void Refused() { status_ = kWrongData; }

  // A group goes into the investment of `nameKey` (records of one investment are merged). Its
  // records are moved, not copied: a file may hold millions.
  void Plan(ingest::StagedGroup& group, const std::string& nameKey, bool create,
            const std::string& description, PlanNote note = {}) {
    // plans_, notes_ and merged_ are parallel vectors with one entry per distinct name key. A
    // later group with the same key is appended to the earlier group's records, positions and
    // unusable count. It keeps the first group's create flag, description and note.
    for (size_t i = 0; i < merged_.size(); ++i) {
      if (plans_[i].nameKey != nameKey) continue;
      ingest::StagedGroup& into = merged_[i];
      into.records.insert(into.records.end(), std::make_move_iterator(group.records.begin()),
                          std::make_move_iterator(group.records.end()));
      into.positions.insert(into.positions.end(), group.positions.begin(), group.positions.end());
      into.unusable += group.unusable;
      return;
    }
    // The group pointer stays null for now, because merged_ may still reallocate as more plans are
    // added. Finish sets the pointer once planning is over.
    plans_.push_back(ingest::ImportPlan{nullptr, nameKey, create, description});
    notes_.push_back(std::move(note));
    // The caller's group is moved from and must not be read afterwards.
    merged_.push_back(std::move(group));
  }

  // The staging's unusable lines are told, then the plans checked and stored (or shown).
  int Finish(const ingest::Staging& staging, std::string_view passedOne,
             std::string_view passedMany, bool openingBalances = false) {
    // Set first, because TellUnusable reads it both here and for the outcomes below, to say "byte"
    // rather than "line".
    linesAreBytes_ = staging.linesAreBytes;
    for (const ingest::Unusable& unusable : staging.unusable) TellUnusable(unusable);
    // merged_ no longer grows at this point, so each plan can safely point at its merged group.
    // StoreStaged reads the records through these pointers.
    for (size_t i = 0; i < plans_.size(); ++i) plans_[i].group = &merged_[i];
    ingest::StoreOptions options{allowDuplicates_, dryRun_, ids_ ? &*ids_ : nullptr,
                                 openingBalances};
    // Outcomes are matched to plans_ and notes_ by index, both in Summarize and in KeepIds.
    const std::vector<ingest::ImportOutcome> outcomes =
        ingest::StoreStaged(env_.files, plans_, options);
    for (const ingest::ImportOutcome& outcome : outcomes) {
      for (const ingest::Unusable& unusable : outcome.unusable) TellUnusable(unusable);
    }
    // A dry run first prints the records it would store, in kestra's export CSV layout. Each line
    // begins with the investment name with its trailing padding trimmed. Refused targets print
    // nothing.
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
    // One summary line per outcome. The figures for passed-over rows and replaced characters
    // follow, once for the whole file.
    for (size_t i = 0; i < outcomes.size(); ++i) Summarize(plans_[i], notes_[i], outcomes[i]);
    // The wording comes from the caller: cash-only transactions for OFX, actions skipped by rules
    // for CSV.
    if (staging.passedOver != 0) {
      env_.out << Count(staging.passedOver, passedOne, passedMany) << " passed over\n";
    }
    if (staging.unconverted != 0) {
      env_.out << Count(staging.unconverted, "character", "characters")
               << " had no code page 437 form and " << (staging.unconverted == 1 ? "was" : "were")
               << " replaced\n";
    }
    for (const std::string& note : staging.notes) env_.out << file_ << ": " << note << "\n";
    // kestra.ids is written only after the records, and only for a real OFX import, which is the
    // only kind that has ids_.
    if (!dryRun_ && ids_) KeepIds(outcomes);
    // kDone unless some step set kWrongData: a refused group, an unusable line, a refused target,
    // a write error or a failure to keep the ids.
    return status_;
  }

 private:
  void TellUnusable(const ingest::Unusable& unusable) {
    const std::string where = unusable.line > 0 ? file_ + (linesAreBytes_ ? " byte " : " line ") +
                                                      std::to_string(unusable.line)
                                                : file_;
    Tell(env_.err, where + ": " + unusable.reason + "; it was not stored.");
    // Any unusable line, whether staged or found while storing, makes the exit status kWrongData.
    status_ = kWrongData;
  }

  void Summarize(const ingest::ImportPlan& plan, const PlanNote& note,
                 const ingest::ImportOutcome& outcome) {
    const std::string name = values::TrimRight(plan.nameKey);
    // A refusal reports the size of the whole merged group, so records from several staged groups
    // of one investment are counted together.
    if (outcome.refusal) {
      TellRefusal(name, *outcome.refusal, static_cast<int64_t>(plan.group->records.size()));
      status_ = kWrongData;
    }
    // A write error names the file that failed. The summary line below is still printed for this
    // outcome.
    if (outcome.writeError != 0) {
      Tell(env_.err, "The file " + outcome.writeErrorFile + " cannot be read or written (error" +
                         platform::ErrorNumberAndWords(outcome.writeError) +
                         "); the import stopped there.");
      status_ = kWrongData;
    }
    // Adds the lines already unusable when staged to those StoreStaged rejected for this
    // investment.
    const int64_t unusable = plan.group->unusable + static_cast<int64_t>(outcome.unusable.size());
    const std::string forSecurity = note.madeFor.empty() ? "" : " for " + note.madeFor;
    env_.out << name << ": ";
    // One line per investment. Examples: "ABC: skipped, 0 duplicates, 0 unusable" for a refusal,
    // and "ABC: to be made for ABC (123), 5 to store, 1 duplicate, 0 unusable" for a planned
    // creation in a dry run.
    if (outcome.refusal) {
      env_.out << "skipped, ";
    } else if (outcome.receivesNothing) {
      env_.out << "not made" << forSecurity << ", no transaction to store, ";
    } else {
      if (outcome.created) env_.out << "made" << forSecurity << ", ";
      // needsCreate is set only for a dry run without --create, so it takes the place of "to be
      // made" in the summary.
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
      // The opening balance's shares are derived as amount / price: an amount of 1500 at a price
      // of 12 prints as 125.000 shares.
      env_.out << name << ": an opening balance of " << Shares(opening.amount / opening.price)
               << " shares at " << ingest::ShortestText(opening.price) << " on "
               << values::IsoDateText(opening.date) << (dryRun_ ? " to store first\n" : "\n");
    }
    if (outcome.openingWithoutPrice) {
      Tell(env_.err, name +
                         ": the statement gives no price for its position, so no opening "
                         "balance was made.");
    }
    // A mismatch between the statement's holding and the computed share balance is only warned
    // about; it doesn't change the exit status.
    for (const ingest::PositionMismatch& mismatch : outcome.mismatches) {
      Tell(env_.err, name + ": the statement holds " + ingest::ShortestText(mismatch.units) +
                         " units on " + values::IsoDateText(mismatch.date) +
                         "; the share balance then is " + Shares(mismatch.balance) + ".");
    }
  }

  // kestra.ids gets the download ids of what was stored and the securities' new investments,
  // after the records themselves.
  void KeepIds(const std::vector<ingest::ImportOutcome>& outcomes) {
    // Gathers every outcome's id lines, plus a security line for each investment that was created
    // for a security with a known id, and adds them all in one call.
    std::vector<std::string> lines;
    for (size_t i = 0; i < outcomes.size(); ++i) {
      const ingest::ImportOutcome& outcome = outcomes[i];
      lines.insert(lines.end(), outcome.idLines.begin(), outcome.idLines.end());
      if (outcome.created && !notes_[i].security.empty()) {
        lines.push_back(ingest::SecurityLine(notes_[i].security, outcome.nameKey));
      }
    }
    // On failure the records stay stored, but the run ends with kWrongData. The message warns
    // that, without the ids, later imports must match transactions by their contents.
    if (Status kept = ingest::AddToDownloadIds(env_.files, *ids_, lines); !kept) {
      Tell(env_.err, "The records were stored, but " + std::string(ingest::kDownloadIdsFileName) +
                         " could not be written (error" +
                         platform::ErrorNumberAndWords(kept.error()) +
                         "); the next import knows them by what they are.");
      status_ = kWrongData;
    }
  }

  // Every case but kDamaged begins with the "The N records for NAME were not stored:" prefix.
  // kWrongVersion passes that prefix to WrongVersionMessage to build the whole sentence.
  void TellRefusal(const std::string& name, const ingest::TargetRefusal& refusal, int64_t records) {
    const std::string skipped = "The " + Count(records, "record", "records") + " for " + name +
                                (records == 1 ? " was" : " were") + " not stored: ";
    switch (refusal.problem) {
      case ingest::TargetProblem::kNoFile:
        Tell(env_.err, skipped + "there is no file " + refusal.fileName + ".");
        break;
      case ingest::TargetProblem::kCannotOpen:
        Tell(env_.err, skipped + "can't access " + refusal.fileName + " (error" +
                           platform::ErrorNumberAndWords(refusal.error) + ").");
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

  BatchEnvironment& env_;
  std::string file_;
  bool allowDuplicates_;
  bool dryRun_;
  std::optional<platform::DirectoryLock> lock_;
  // Set by OpenDirectoryForImport. The other methods dereference it, so that call must come first
  // and must succeed.
  std::optional<engine::DataDirectory> directory_;
  // Parallel to plans_ and notes_: entry i holds the records that plan i stores.
  std::vector<ingest::StagedGroup> merged_;
  std::vector<ingest::ImportPlan> plans_;
  std::vector<PlanNote> notes_;
  // Present only for OFX imports; it decides whether ids are looked up, passed to StoreStaged and
  // written back.
  std::optional<ingest::DownloadIds> ids_;
  bool linesAreBytes_ = false;  // the file is one line: positions in it are bytes
  int status_ = kDone;
};

}  // namespace

int RunImportOfx(const OfxImportRequest& request, BatchEnvironment& env) {
  // A file name that EndsInDat accepts is refused as a command-line error before the directory is
  // opened.
  if (records::EndsInDat(request.file)) {
    Tell(env.err, "Illegal pathname: " + request.file);
    return kWrongCommandLine;
  }
  IngestRun run(env, request.file, request.allowDuplicates, request.dryRun);
  // The directory, its lock and kestra.ids are opened before the file is read. A locked or
  // unreadable directory therefore refuses without a long read.
  if (!run.OpenDirectoryForImport(true)) return kWrongData;
  const std::optional<std::string> bytes = ReadImportFile(env.files, request.file, env.err);
  if (!bytes) return kWrongData;
  ingest::OfxReadingOptions options;
  options.progress = ReadingProgress(env, request.file);
  ingest::OfxReading reading = ingest::ReadOfx(*bytes, options);
  if (!reading.refusal.empty()) {
    Tell(env.err,
         "Nothing was imported: " + request.file + " is refused, " + reading.refusal + ".");
    return kWrongData;
  }
  for (ingest::StagedGroup& group : reading.staging.groups) {
    // The first alias serves as the ticker; a group without aliases has an empty ticker.
    const std::string ticker = group.aliases.empty() ? "" : group.aliases.front();
    std::optional<std::string> target;
    // Targets are matched case-blind against both the security id and the ticker. When several
    // match, the last one in request.targets wins.
    for (const auto& [security, name] : request.targets) {
      if (values::UpperAscii(security) == values::UpperAscii(group.key) ||
          (!ticker.empty() && values::UpperAscii(security) == values::UpperAscii(ticker))) {
        target = name;
      }
    }
    // The label is "TICKER (id)" when the security has a ticker, and the bare id otherwise.
    const std::string label = (ticker.empty() ? group.key : ticker + " (" + group.key + ")");
    const int64_t records = static_cast<int64_t>(group.records.size());
    // The investment: --target's, else the one kestra.ids says the security went to, else the
    // one named as the ticker when the ticker is a whole name. A new one is named from the
    // ticker, or from the security's id when it has no ticker (as many plans' funds have not).
    std::string typed;
    if (target) {
      typed = *target;
    } else if (const auto known = run.InvestmentOfSecurity(group.key)) {
      run.Plan(group, *known, false, "");
      continue;
    } else {
      typed = ingest::NameFromTicker(ticker);
      // With no usable ticker, the id is tried. If neither gives a name, the group is refused, and
      // the message shows the --target form that would store it.
      if (typed.empty()) typed = ingest::NameFromTicker(group.key);
      if (typed.empty()) {
        Tell(env.err, "The security " + label + " has no ticker or id of letters or digits: its " +
                          Records(records, "skipped") + "; --target " + group.key +
                          "=NAME stores them.");
        run.Refused();
        continue;
      }
    }
    auto found = run.directory().Find(typed);
    // An existing investment is used when --target named it, or when its name equals the
    // upper-cased ticker. A name derived from the id alone doesn't attach to an investment that
    // already has it; it is numbered below instead.
    if (found && (target || values::UpperAscii(ticker) == typed)) {
      run.Plan(group, found->name, false, "");
      continue;
    }
    // A new investment: --target's name, or one made from the ticker that nothing has yet.
    if (!target) typed = run.NewName(typed);
    // Reaching here with --target means the lookup failed. The name is legal only if it failed
    // because the name is not in the index. Without --target, any non-empty name is legal.
    const bool legal =
        !typed.empty() && (!target || found.failure().problem == engine::Problem::kNotInIndex);
    const std::string nameKey = records::NameKey(typed);
    // A dry run plans the creation even without --create, so the summary can say "needs --create
    // or --target". The note carries the label, the security id for kestra.ids and that flag.
    if (legal && (request.create || request.dryRun)) {
      run.Plan(group, nameKey, true, group.description,
               PlanNote{label, group.key, !request.create});
      continue;
    }
    // An illegal name is reported as such. --create is offered as a remedy only for a legal name
    // that is missing from the index.
    std::string why =
        legal ? "there is no investment " + values::TrimRight(nameKey) + " in kestra.dat"
              : typed + " is not a name an investment can have";
    std::string message = "The security " + label;
    if (!group.description.empty()) message += ", " + values::Cp437ToUtf8(group.description);
    message += ", was skipped: " + why;
    message += " (" + Count(records, "record", "records");
    message += "; --target SECURITY=NAME names its investment";
    if (legal) message += ", --create makes one";
    Tell(env.err, message + ").");
    run.Refused();
  }
  // Cash-only transactions were passed over while reading, and Finish reports how many with this
  // wording.
  return run.Finish(reading.staging, "transaction of cash only", "transactions of cash only",
                    request.openingBalances);
}

int RunImportCsv(const CsvImportRequest& request, BatchEnvironment& env) {
  // The braced list holds a null pointer when there is no rules file, and the check skips it.
  for (const std::string* name : {&request.file, request.rules ? &*request.rules : nullptr}) {
    if (name != nullptr && records::EndsInDat(*name)) {
      Tell(env.err, "Illegal pathname: " + *name);
      return kWrongCommandLine;
    }
  }
  IngestRun run(env, request.file, request.allowDuplicates, request.dryRun);
  if (!run.OpenDirectoryForImport(false)) return kWrongData;
  std::optional<std::string> intoKey;
  bool makeInto = false;
  // --into sends every row to one investment. That is an existing investment, or, with --create, a
  // new one if the lookup failed only for not being in the index. Any other case is reported by
  // FindInvestment, whose int status is returned.
  if (request.into) {
    auto found = run.directory().Find(*request.into);
    if (found) {
      intoKey = found->name;
    } else if (request.create && found.failure().problem == engine::Problem::kNotInIndex) {
      intoKey = records::NameKey(*request.into);
      makeInto = true;
    } else {
      return std::get<int>(FindInvestment(run.directory(), *request.into, env.err));
    }
  }
  std::optional<ingest::ImportRules> rules;
  // The rules file is read and parsed before the data file, so a bad rules file stops the import
  // before the larger read.
  if (request.rules) {
    auto text = ReadWholeFile(env.files, *request.rules);
    if (text.index() == 1) {
      Tell(env.err, std::get<1>(text));
      return kWrongData;
    }
    auto read = ingest::ReadRules(ingest::SplitLines(std::get<0>(text)));
    if (const auto* error = std::get_if<ingest::RulesError>(&read)) {
      Tell(env.err, "Nothing was imported: the rules file " + *request.rules +
                        (error->line > 0 ? " line " + std::to_string(error->line) : "") + ": " +
                        error->reason + ".");
      return kWrongData;
    }
    rules = std::get<ingest::ImportRules>(read);
  }
  const std::optional<std::string> bytes = ReadImportFile(env.files, request.file, env.err);
  if (!bytes) return kWrongData;
  ingest::CsvOptions options;
  options.into = request.into;
  options.rules = rules ? &*rules : nullptr;
  ingest::CsvReading reading = ingest::ReadCsv(ingest::SplitLines(*bytes), options);
  // ReadCsv marks price histories and files read by rules as needing --into. The message says
  // which of the two the file is.
  if (reading.needsInto) {
    Tell(env.err, request.file +
                      (reading.layout == ingest::CsvLayout::kPriceHistory ? " is a price history"
                                                                          : " is read by rules") +
                      ": --into NAME says which investment it goes to.");
    return kWrongCommandLine;
  }
  if (!reading.refusal.empty()) {
    Tell(env.err,
         "Nothing was imported: " + request.file + " is refused, " + reading.refusal + ".");
    return kWrongData;
  }
  for (ingest::StagedGroup& group : reading.staging.groups) {
    // With --into, every group is planned under the one key, and Plan merges them into a single
    // group.
    if (intoKey) {
      run.Plan(group, *intoKey, makeInto, makeInto ? *request.into : "");
      continue;
    }
    auto found = run.directory().Find(group.key);
    if (found) {
      run.Plan(group, found->name, false, "");
      continue;
    }
    // legal: the lookup failed only because the name is not in the index, so an investment could
    // be made under it.
    const bool legal = found.failure().problem == engine::Problem::kNotInIndex;
    if (request.create || request.dryRun) {
      // A name the file gives is kept (rows of one investment in other cases go together); one
      // no investment can have is made into one.
      const std::string name = legal ? group.key : run.NewName(ingest::NameFromTicker(group.key));
      if (!name.empty()) {
        PlanNote note;
        if (!legal) note.madeFor = group.key;
        // In a dry run without --create, the creation is still planned, so the records are shown,
        // but the summary says that --create is needed.
        note.needsCreate = !request.create;
        run.Plan(group, records::NameKey(name), true, group.key, note);
        continue;
      }
    }
    // --create is offered only when the name is legal. When the derived name was empty, the group
    // is refused here as well.
    Tell(env.err, "There is no investment " + group.key + " in kestra.dat: its " +
                      Records(static_cast<int64_t>(group.records.size()), "skipped") +
                      (legal ? "; --create makes it." : "."));
    run.Refused();
  }
  // Rows for investments other than the one read are only counted; they don't change the status.
  if (reading.otherInvestments != 0) {
    env.out << Count(reading.otherInvestments, "row", "rows") << " of other investments left out\n";
  }
  return run.Finish(reading.staging, "line of an action the rules skip",
                    "lines of actions the rules skip");
}

}  // namespace kestra::batch

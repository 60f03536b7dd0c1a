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
#include "ingest/import_rules.h"
#include "ingest/ofx_reading.h"
#include "ingest/staged_import.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/cp437.h"
#include "values/dates.h"

namespace kestra::batch {

namespace {

std::string TrimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string Count(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string Shares(double shares) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", shares);
  return text;
}

// A count with its thousands marked: 100,000.
std::string Grouped(int64_t n) {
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
  if (&env.err != &std::cerr || isatty(STDERR_FILENO) == 0) return {};
  return [&env, file](int64_t read, int64_t total) {
    const std::string line =
        "Reading " + file + ": " + Grouped(read) + " of " + Grouped(total) + " transactions";
    env.err << '\r' << line << (read == total ? "\n" : "") << std::flush;
  };
}

// The whole of a file the user names, or the message that says it cannot be read.
std::variant<std::string, std::string> ReadWholeFile(platform::FileServices& files,
                                                     const std::string& name) {
  using Outcome = std::variant<std::string, std::string>;
  const auto cannot = [&name](std::string why) {
    return Outcome(std::in_place_index<1>, "Can't access " + name + why);
  };
  if (!files.Exists(name)) return cannot("");
  auto file = files.Open(name, platform::Access::kRead, platform::Disposition::kExisting);
  if (!file) return cannot(" (error" + platform::ErrorNumberAndWords(file.error()) + ")");
  std::string bytes;
  char buffer[1 << 16];
  for (uint64_t at = 0;;) {
    const Result<size_t> n = (*file)->ReadAt(at, buffer);
    if (!n) return cannot(" (error" + platform::ErrorNumberAndWords(n.error()) + ")");
    if (*n == 0) break;
    bytes.append(buffer, *n);
    at += *n;
  }
  return Outcome(std::in_place_index<0>, std::move(bytes));
}

// What is common to both commands once the file is read: the targets found, the records
// stored or shown, the summary and the exit status.
class IngestRun {
 public:
  IngestRun(BatchEnvironment& env, std::string file, bool allowDuplicates, bool dryRun)
      : env_(env), file_(std::move(file)), allowDuplicates_(allowDuplicates), dryRun_(dryRun) {}

  // The directory's lock (not for a dry run) and its index; false once told why not.
  bool OpenDirectoryForImport() {
    if (!dryRun_ && env_.files.Exists(engine::kIndexFileName)) {
      lock_.emplace(env_.files.LockForWriting("kestra"));
      if (!lock_->MayWrite()) {
        Tell(env_.err, "Nothing was imported.  " + lock_->RefusalText());
        return false;
      }
    }
    auto opened = OpenDirectory(env_.files);
    if (auto* message = std::get_if<std::string>(&opened)) {
      Tell(env_.err, *message);
      return false;
    }
    directory_.emplace(std::move(std::get<engine::DataDirectory>(opened)));
    return true;
  }

  const engine::DataDirectory& directory() const { return *directory_; }

  void Refused() { status_ = kWrongData; }

  // A group goes into the investment of `nameKey` (records of one investment are merged).
  void Plan(const ingest::StagedGroup& group, const std::string& nameKey, bool create,
            const std::string& description) {
    for (size_t i = 0; i < merged_.size(); ++i) {
      if (plans_[i].nameKey != nameKey) continue;
      ingest::StagedGroup& into = merged_[i];
      into.records.insert(into.records.end(), group.records.begin(), group.records.end());
      into.positions.insert(into.positions.end(), group.positions.begin(), group.positions.end());
      into.unusable += group.unusable;
      return;
    }
    merged_.push_back(group);
    plans_.push_back(ingest::ImportPlan{nullptr, nameKey, create, description});
  }

  // The staging's unusable lines are told, then the plans checked and stored (or shown).
  int Finish(const ingest::Staging& staging, std::string_view passedOne,
             std::string_view passedMany) {
    linesAreBytes_ = staging.linesAreBytes;
    for (const ingest::Unusable& unusable : staging.unusable) TellUnusable(unusable);
    for (size_t i = 0; i < plans_.size(); ++i) plans_[i].group = &merged_[i];
    const std::vector<ingest::ImportOutcome> outcomes =
        ingest::StoreStaged(env_.files, plans_, {allowDuplicates_, dryRun_});
    for (const ingest::ImportOutcome& outcome : outcomes) {
      for (const ingest::Unusable& unusable : outcome.unusable) TellUnusable(unusable);
    }
    if (dryRun_) {
      env_.out << ingest::kExportHeading << "\n";
      for (const ingest::ImportOutcome& outcome : outcomes) {
        if (outcome.refusal) continue;
        for (const records::TransactionRecord& record : outcome.stored) {
          env_.out << TrimmedRight(outcome.nameKey) << "," << ingest::RecordCsvFields(record)
                   << "\n";
        }
      }
      env_.out << "\n";
    }
    for (size_t i = 0; i < outcomes.size(); ++i) Summarize(plans_[i], outcomes[i]);
    if (staging.passedOver != 0) {
      env_.out << Count(staging.passedOver, passedOne, passedMany) << " passed over\n";
    }
    for (const std::string& note : staging.notes) env_.out << file_ << ": " << note << "\n";
    return status_;
  }

 private:
  void TellUnusable(const ingest::Unusable& unusable) {
    const std::string where = unusable.line > 0 ? file_ + (linesAreBytes_ ? " byte " : " line ") +
                                                      std::to_string(unusable.line)
                                                : file_;
    Tell(env_.err, where + ": " + unusable.reason + "; it was not stored.");
    status_ = kWrongData;
  }

  void Summarize(const ingest::ImportPlan& plan, const ingest::ImportOutcome& outcome) {
    const std::string name = TrimmedRight(plan.nameKey);
    if (outcome.refusal) {
      TellRefusal(name, *outcome.refusal, static_cast<int64_t>(plan.group->records.size()));
      status_ = kWrongData;
    }
    if (outcome.writeError != 0) {
      Tell(env_.err, "The file " + outcome.writeErrorFile + " cannot be read or written (error" +
                         platform::ErrorNumberAndWords(outcome.writeError) +
                         "); the import stopped there.");
      status_ = kWrongData;
    }
    const int64_t unusable = plan.group->unusable + static_cast<int64_t>(outcome.unusable.size());
    env_.out << name << ": ";
    if (outcome.refusal) {
      env_.out << "skipped, ";
    } else {
      if (outcome.created) env_.out << "made, ";
      if (plan.create && dryRun_) env_.out << "to be made, ";
      env_.out << static_cast<int64_t>(outcome.stored.size())
               << (dryRun_ ? " to store, " : " stored, ");
    }
    env_.out << Count(outcome.duplicates, "duplicate", "duplicates") << ", " << unusable
             << " unusable\n";
    for (const ingest::PositionMismatch& mismatch : outcome.mismatches) {
      Tell(env_.err, name + ": the statement holds " + ingest::ShortestText(mismatch.units) +
                         " units on " + values::IsoDateText(mismatch.date) +
                         "; the share balance then is " + Shares(mismatch.balance) + ".");
    }
  }

  void TellRefusal(const std::string& name, const ingest::TargetRefusal& refusal, int64_t records) {
    const std::string skipped =
        "The " + Count(records, "record", "records") + " for " + name + " were not stored: ";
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
  std::optional<engine::DataDirectory> directory_;
  std::vector<ingest::StagedGroup> merged_;
  std::vector<ingest::ImportPlan> plans_;
  bool linesAreBytes_ = false;  // the file is one line: positions in it are bytes
  int status_ = kDone;
};

}  // namespace

int RunImportOfx(const OfxImportRequest& request, BatchEnvironment& env) {
  if (records::EndsInDat(request.file)) {
    Tell(env.err, "Illegal pathname: " + request.file);
    return kWrongCommandLine;
  }
  IngestRun run(env, request.file, request.allowDuplicates, request.dryRun);
  if (!run.OpenDirectoryForImport()) return kWrongData;
  auto bytes = ReadWholeFile(env.files, request.file);
  if (bytes.index() == 1) {
    Tell(env.err, std::get<1>(bytes));
    return kWrongData;
  }
  ingest::OfxReadingOptions options;
  options.progress = ReadingProgress(env, request.file);
  const ingest::OfxReading reading = ingest::ReadOfx(std::get<0>(bytes), options);
  if (!reading.refusal.empty()) {
    Tell(env.err,
         "Nothing was imported: " + request.file + " is refused, " + reading.refusal + ".");
    return kWrongData;
  }
  for (const ingest::StagedGroup& group : reading.staging.groups) {
    const std::string ticker = group.aliases.empty() ? "" : group.aliases.front();
    std::optional<std::string> target;
    for (const auto& [security, name] : request.targets) {
      if (Upper(security) == Upper(group.key) ||
          (!ticker.empty() && Upper(security) == Upper(ticker))) {
        target = name;
      }
    }
    const std::string label = (ticker.empty() ? group.key : ticker + " (" + group.key + ")");
    const std::string typed = target.value_or(ticker);
    if (typed.empty()) {
      Tell(env.err, "The security " + label + " has no ticker: its " +
                        Count(static_cast<int64_t>(group.records.size()), "record", "records") +
                        " were skipped; --target " + group.key + "=NAME stores them.");
      run.Refused();
      continue;
    }
    auto found = run.directory().Find(typed);
    if (found) {
      run.Plan(group, found->name, false, "");
      continue;
    }
    const std::string nameKey = records::NameKey(typed);
    const bool legal = found.failure().problem == engine::Problem::kNotInIndex;
    if (request.create && !target && legal) {
      run.Plan(group, nameKey, true, group.description);
      continue;
    }
    std::string why = legal ? "there is no investment " + TrimmedRight(nameKey) + " in kestra.dat"
                            : typed + " is not a name an investment can have";
    std::string message = "The security " + label;
    if (!group.description.empty()) message += ", " + values::Cp437ToUtf8(group.description);
    message += ", was skipped: " + why;
    message += " (" + Count(static_cast<int64_t>(group.records.size()), "record", "records");
    message += "; --target SECURITY=NAME names its investment";
    if (!target) message += ", --create makes one";
    Tell(env.err, message + ").");
    run.Refused();
  }
  return run.Finish(reading.staging, "transaction of cash only", "transactions of cash only");
}

int RunImportCsv(const CsvImportRequest& request, BatchEnvironment& env) {
  for (const std::string* name : {&request.file, request.rules ? &*request.rules : nullptr}) {
    if (name != nullptr && records::EndsInDat(*name)) {
      Tell(env.err, "Illegal pathname: " + *name);
      return kWrongCommandLine;
    }
  }
  IngestRun run(env, request.file, request.allowDuplicates, request.dryRun);
  if (!run.OpenDirectoryForImport()) return kWrongData;
  std::optional<std::string> intoKey;
  if (request.into) {
    auto found = FindInvestment(run.directory(), *request.into, env.err);
    if (const int* status = std::get_if<int>(&found)) return *status;
    intoKey = std::get<engine::IndexEntry>(found).name;
  }
  std::optional<ingest::ImportRules> rules;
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
  auto bytes = ReadWholeFile(env.files, request.file);
  if (bytes.index() == 1) {
    Tell(env.err, std::get<1>(bytes));
    return kWrongData;
  }
  ingest::CsvOptions options;
  options.into = request.into;
  options.rules = rules ? &*rules : nullptr;
  const ingest::CsvReading reading =
      ingest::ReadCsv(ingest::SplitLines(std::get<0>(bytes)), options);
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
  for (const ingest::StagedGroup& group : reading.staging.groups) {
    if (intoKey) {
      run.Plan(group, *intoKey, false, "");
      continue;
    }
    auto found = run.directory().Find(group.key);
    if (found) {
      run.Plan(group, found->name, false, "");
      continue;
    }
    Tell(env.err, "There is no investment " + group.key + " in kestra.dat: its " +
                      Count(static_cast<int64_t>(group.records.size()), "record", "records") +
                      " were skipped.");
    run.Refused();
  }
  if (reading.otherInvestments != 0) {
    env.out << Count(reading.otherInvestments, "row", "rows") << " of other investments left out\n";
  }
  return run.Finish(reading.staging, "line of an action the rules skip",
                    "lines of actions the rules skip");
}

}  // namespace kestra::batch

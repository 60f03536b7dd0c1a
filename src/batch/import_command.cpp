// kestra import: the import's core driven by the command line's table of targets in place of
// the block dialog.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "engine/quotation_import.h"
#include "engine/quotation_lines.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// A line that begins with the word import is a module import to the formatter.
namespace quotes = ::kestra::engine;

std::string Count(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

class CommandLineDecider final : public engine::BlockDecider {
 public:
  CommandLineDecider(const ImportRequest& request, const engine::DataDirectory& directory,
                     platform::FileServices& files, std::ostream& out, std::ostream& err)
      : request_(request), directory_(directory), files_(files), out_(out), err_(err) {}

  engine::BlockDecision Decide(const engine::BlockHeader& header,
                               const engine::TargetRefusal* refusal) override {
    const std::string symbol = values::Trimmed(header.symbol);
    if (refusal != nullptr) {
      TellRefusal(symbol, *refusal);
      refused_ = true;
      return {engine::BlockChoice::kSkip, ""};
    }
    if (std::find(request_.skipped.begin(), request_.skipped.end(), symbol) !=
        request_.skipped.end()) {
      return {engine::BlockChoice::kSkip, ""};
    }
    target_ = engine::OfferedTargetName(header.symbol);
    for (const auto& [mapped, name] : request_.targets) {
      if (mapped == symbol) target_ = name;
    }
    // The import would create the file of an investment that has lost it; a batch command
    // writes only into files that exist.
    if (auto found = directory_.Find(target_)) {
      const std::string file = records::InvestmentFileName(found->name);
      if (!files_.Exists(file)) {
        Tell(err_, "The block of " + symbol + " was skipped: there is no file " + file + ".");
        refused_ = true;
        return {engine::BlockChoice::kSkip, ""};
      }
    }
    return {engine::BlockChoice::kImport, target_};
  }

  void BlockFinished(const engine::BlockCounts& counts) override {
    out_ << values::Trimmed(counts.header.symbol) << ": ";
    if (counts.choice == engine::BlockChoice::kImport) {
      out_ << Count(counts.stored, "record", "records") << " stored in "
           << values::Trimmed(counts.target) << ", "
           << Count(counts.duplicates, "duplicate", "duplicates") << " dropped";
    } else {
      out_ << "skipped, " << Count(counts.read, "record", "records") << " read";
    }
    if (counts.unusable != 0) {
      out_ << ", " << Count(counts.unusable, "line", "lines") << " with numbers that cannot be "
           << "stored left out";
    }
    out_ << "\n";
  }

  // A target was refused: that block was skipped.
  bool refused() const { return refused_; }

 private:
  void TellRefusal(const std::string& symbol, const engine::TargetRefusal& refusal) {
    const std::string block = "The block of " + symbol + " was skipped: ";
    switch (refusal.problem) {
      case engine::TargetProblem::kNotAnInvestment:
        Tell(err_,
             block + "there is no investment " + values::Trimmed(target_) + " in kestra.dat.");
        break;
      case engine::TargetProblem::kCannotOpen:
        Tell(err_, block + "can't access " + refusal.fileName + " (error" +
                       platform::ErrorNumberAndWords(refusal.error) + ").");
        break;
      case engine::TargetProblem::kDamaged:
        Tell(err_, "The block of " + symbol + " was skipped.  " +
                       records::DamageMessage(refusal.fileName, refusal.damage));
        break;
      case engine::TargetProblem::kWrongVersion:
        Tell(err_,
             records::WrongVersionMessage(values::Trimmed(refusal.nameKey), block + "the file "));
        break;
    }
  }

  const ImportRequest& request_;
  const engine::DataDirectory& directory_;
  platform::FileServices& files_;
  std::ostream& out_;
  std::ostream& err_;
  std::string target_;
  bool refused_ = false;
};  // namespace

}  // namespace

int RunImport(const ImportRequest& request, BatchEnvironment& env) {
  if (records::EndsInDat(request.source)) {
    Tell(env.err, "Illegal pathname: " + request.source);
    return kWrongCommandLine;
  }
  // The import writes: it waits for no one, and is turned away while another program writes.
  // Without an index there is nothing to write to, and nothing is made, a lock file included.
  std::optional<platform::DirectoryLock> lock;
  if (env.files.Exists(engine::kIndexFileName)) {
    lock.emplace(env.files.LockForWriting("kestra"));
    if (!lock->MayWrite()) {
      Tell(env.err, "Nothing was imported.  " + lock->RefusalText());
      return kWrongData;
    }
  }
  auto opened = OpenDirectory(env.files);
  if (auto* message = std::get_if<std::string>(&opened)) {
    Tell(env.err, *message);
    return kWrongData;
  }
  const engine::DataDirectory& directory = std::get<engine::DataDirectory>(opened);
  // The import opens the source for input, which would create a missing one.
  if (!env.files.Exists(request.source)) {
    Tell(env.err, "Can't access " + request.source);
    return kWrongData;
  }

  CommandLineDecider decider(request, directory, env.files, env.out, env.err);
  const quotes::ImportOptions options{request.skipPreamble, request.allowDuplicates};
  const quotes::ImportOutcome outcome = quotes::ImportQuotations(
      env.files, quotes::LookupIn(directory), request.source, options, decider);
  int status = kDone;
  if (!outcome.sourceOpened) {
    Tell(env.err, "Can't access " + request.source);
    status = kWrongData;
  } else if (outcome.error != 0) {
    Tell(env.err, "The file " + outcome.errorFile + " cannot be read or written (error" +
                      platform::ErrorNumberAndWords(outcome.error) + ").");
    status = kWrongData;
  } else if (outcome.endedInsideBlock) {
    Tell(env.err, "The file " + request.source + " ends inside the block of " +
                      values::Trimmed(outcome.blocks.back().header.symbol) + "." +
                      (request.deleteSource ? "  It was not deleted." : ""));
    status = kWrongData;
  }
  if (decider.refused()) {
    if (request.deleteSource) Tell(env.err, "The file " + request.source + " was not deleted.");
    status = kWrongData;
  }
  if (request.deleteSource && outcome.Complete() && !decider.refused()) {
    (void)env.files.Delete(request.source);
  }
  return status;
}

}  // namespace kestra::batch

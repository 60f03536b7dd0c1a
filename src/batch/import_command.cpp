// kestra import: the import's core driven by the command line's table of targets in place of
// the block dialog.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_program.h"
#include "batch/batch_run.h"
#include "import/quotation_import.h"
#include "import/quotation_lines.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "shell/index_startup.h"
#include "shell/trapped_operations.h"
#include "store/investment_files.h"

namespace kestra::batch {

namespace {

// A line that begins with the word import is a module import to the formatter.
namespace quotes = ::kestra::import;

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string Count(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

class CommandLineDecider final : public quotes::BlockDecider {
 public:
  CommandLineDecider(const ImportRequest& request, BatchProgram& batch, std::ostream& out)
      : request_(request), batch_(batch), out_(out) {}

  quotes::BlockDecision Decide(const quotes::BlockHeader& header,
                               const quotes::TargetRefusal* refusal) override {
    const std::string symbol = Trimmed(header.symbol);
    if (refusal != nullptr) {
      TellRefusal(symbol, *refusal);
      refused_ = true;
      return {quotes::BlockChoice::kSkip, ""};
    }
    if (std::find(request_.skipped.begin(), request_.skipped.end(), symbol) !=
        request_.skipped.end()) {
      return {quotes::BlockChoice::kSkip, ""};
    }
    target_ = quotes::OfferedTargetName(header.symbol);
    for (const auto& [mapped, name] : request_.targets) {
      if (mapped == symbol) target_ = name;
    }
    // The import would create the file of an investment that has lost it; a batch command
    // writes only into files that exist.
    std::string key = target_;
    if (store::FindInvestment(batch_.program(), key) >= 1) {
      const std::string file = records::InvestmentFileName(key);
      if (!batch_.program().files.Exists(file)) {
        batch_.Tell("The block of " + symbol + " was skipped: there is no file " + file + ".");
        refused_ = true;
        return {quotes::BlockChoice::kSkip, ""};
      }
    }
    return {quotes::BlockChoice::kImport, target_};
  }

  void BlockFinished(const quotes::BlockCounts& counts) override {
    out_ << Trimmed(counts.header.symbol) << ": ";
    if (counts.choice == quotes::BlockChoice::kImport) {
      out_ << Count(counts.stored, "record", "records") << " stored in " << Trimmed(counts.target)
           << ", " << Count(counts.duplicates, "duplicate", "duplicates") << " dropped";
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
  void TellRefusal(const std::string& symbol, const quotes::TargetRefusal& refusal) {
    const std::string block = "The block of " + symbol + " was skipped: ";
    switch (refusal.problem) {
      case quotes::TargetProblem::kNotAnInvestment:
        batch_.Tell(block + "there is no investment " + Trimmed(target_) + " in kestra.dat.");
        break;
      case quotes::TargetProblem::kCannotOpen:
        batch_.Tell(block + "can't access " + refusal.fileName + " (error" +
                    platform::ErrorNumberAndWords(refusal.error) + ").");
        break;
      case quotes::TargetProblem::kDamaged:
        batch_.Tell("The block of " + symbol + " was skipped.  " +
                    records::DamageMessage(refusal.fileName, refusal.damage));
        break;
      case quotes::TargetProblem::kWrongVersion:
        batch_.Tell(block + "the file " + Trimmed(refusal.nameKey) +
                    ".dat is the wrong format.  Convert your data files to version" +
                    ErrorText(records::kFileVersion) + ", using KESMEND.EXE, and try again.");
        break;
    }
  }

  const ImportRequest& request_;
  BatchProgram& batch_;
  std::ostream& out_;
  std::string target_;
  bool refused_ = false;
};  // namespace

}  // namespace

int RunImport(const ImportRequest& request, BatchEnvironment& env) {
  BatchProgram batch(env, std::nullopt);
  shell::Program& program = batch.program();
  if (records::EndsInDat(request.source)) {
    batch.Tell("Illegal pathname: " + request.source);
    return kWrongCommandLine;
  }
  // The import writes: it waits for no one, and is turned away while another program writes.
  // Without an index there is nothing to write to, and nothing is made, a lock file included.
  std::optional<platform::DirectoryLock> lock;
  if (env.files.Exists(shell::kIndexFileName)) {
    lock.emplace(env.files.LockForWriting("kestra"));
    if (!lock->MayWrite()) {
      batch.Tell("Nothing was imported.  " + lock->RefusalText());
      return kWrongData;
    }
  }
  if (!batch.OpenAndLoadIndex()) return kWrongData;
  // The import opens the source for input, which would create a missing one.
  if (!env.files.Exists(request.source)) {
    batch.Tell("Can't access " + request.source);
    return kWrongData;
  }

  CommandLineDecider decider(request, batch, env.out);
  const quotes::ImportOptions options{request.skipPreamble, request.allowDuplicates};
  const quotes::ImportOutcome outcome =
      quotes::ImportQuotations(program, request.source, options, decider);
  int status = kDone;
  if (!outcome.sourceOpened) {
    batch.Tell("Can't access " + request.source);
    status = kWrongData;
  } else if (outcome.error != 0) {
    batch.Tell("The file " + outcome.errorFile + " cannot be read or written (error" +
               platform::ErrorNumberAndWords(outcome.error) + ").");
    status = kWrongData;
  } else if (outcome.endedInsideBlock) {
    batch.Tell("The file " + request.source + " ends inside the block of " +
               Trimmed(outcome.blocks.back().header.symbol) + "." +
               (request.deleteSource ? "  It was not deleted." : ""));
    status = kWrongData;
  }
  if (decider.refused()) {
    if (request.deleteSource) batch.Tell("The file " + request.source + " was not deleted.");
    status = kWrongData;
  }
  (void)program.table.CloseAll();
  if (request.deleteSource && outcome.Complete() && !decider.refused()) {
    shell::DeleteFileQuietly(program, request.source);
  }
  return status;
}

}  // namespace kestra::batch

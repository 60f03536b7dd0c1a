/*
 * Runs a quotation import from the command line. RunImport refuses a data-file name, takes the
 * import lock, opens the data directory and checks that the source exists. It then lets
 * ImportQuotations walk the download block by block. For each block, ImportQuotations asks
 * CommandLineDecider whether to import and into which target, and reports back through
 * BlockFinished. The decider stands in for the block dialog using --skip and --target, and latches
 * any refusal. That latch, together with the outcome, sets the exit status and decides whether the
 * source may be deleted.
 */
#include "batch/import_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_directory.h"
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

// TellRefusal reports target_, the name this decider chose last. refused_ is latched by any block
// skipped for a problem, never by --skip.
class CommandLineDecider final : public engine::BlockDecider {
 public:
  CommandLineDecider(const ImportRequest& request, const engine::DataDirectory& directory,
                     platform::FileServices& files, std::ostream& out, std::ostream& err)
      : request_(request), directory_(directory), files_(files), out_(out), err_(err) {}

  engine::BlockDecision Decide(const engine::BlockHeader& header,
                               const engine::TargetRefusal* refusal) override {
    // The trimmed symbol is what the --skip entries (trimmed the same way in Read) and the
    // --target symbols are compared with.
    const std::string symbol = values::Trimmed(header.symbol);
    // A refusal skips the block and latches refused_, which later turns the status to kWrongData
    // and keeps the source.
    if (refusal != nullptr) {
      TellRefusal(symbol, *refusal);
      refused_ = true;
      return {engine::BlockChoice::kSkip, ""};
    }
    // A block named by --skip is skipped without setting refused_, so it neither fails the run nor
    // blocks --delete-source.
    if (std::find(request_.skipped.begin(), request_.skipped.end(), symbol) !=
        request_.skipped.end()) {
      return {engine::BlockChoice::kSkip, ""};
    }
    // The offered name is the default. The loop lets the last --target for this symbol win, so
    // with A=X then A=Y the block of A goes to Y.
    target_ = engine::OfferedTargetName(header.symbol);
    for (const auto& [mapped, name] : request_.targets) {
      if (mapped == symbol) target_ = name;
    }
    // The import would create the file of an investment that has lost it; a batch command
    // writes only into files that exist.
    if (auto found = directory_.Find(target_)) {
      // The file name is built from the indexed entry's name, not from the name as typed.
      const std::string file = records::InvestmentFileName(found->name);
      if (!files_.Exists(file)) {
        Tell(err_, "The block of " + symbol + " was skipped: there is no file " + file + ".");
        refused_ = true;
        return {engine::BlockChoice::kSkip, ""};
      }
    }
    return {engine::BlockChoice::kImport, target_};
  }

  // Writes one summary line per block: the stored and dropped counts for an imported block, or the
  // records read for a skipped one. A count of unusable lines is appended in either case when it
  // is not zero.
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
    // Every message starts by naming the skipped block. For a wrong version, that start is passed
    // to WrongVersionMessage as the prefix ending in "the file ".
    switch (refusal.problem) {
      case engine::TargetProblem::kNotAnInvestment:
        Tell(err_,
             block + "there is no investment " + values::Trimmed(target_) + " in kestra.dat.");
        break;
      case engine::TargetProblem::kCannotOpen:
        Tell(err_, block + "can't access " + refusal.fileName + " (error" +
                       platform::ErrorNumberAndWords(refusal.code) + ").");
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

  // The decider holds references only, so it must not outlive the request, the directory, the file
  // services or the streams. RunImport keeps all of them alive for the whole import.
  const ImportRequest& request_;
  const engine::DataDirectory& directory_;
  platform::FileServices& files_;
  std::ostream& out_;
  std::ostream& err_;
  std::string target_;
  bool refused_ = false;
};

}  // namespace

void ImportOptions::AddTo(CLI::App& command) {
  command.add_option("SOURCE", typed.source, "The quotation download")->required();
  AddRepeatedOption(command, "--target", targets,
                    "Store the block of SYMBOL (as the download spells it) in the investment NAME; "
                    "once for each such block (default: the name the block dialog offers, the "
                    "symbol with its blanks as _)",
                    "SYMBOL=NAME");
  AddRepeatedOption(command, "--skip", skipped,
                    "Read the block of SYMBOL and store nothing from it", "SYMBOL");
  // --no-preamble is bound outside typed because the request stores the opposite, skipPreamble,
  // which Read fills in.
  command.add_flag("--no-preamble", noPreamble,
                   "The source has no CIS MQdata preamble: its blocks start on the first line");
  command.add_flag("--allow-duplicates", typed.allowDuplicates,
                   "Store records equal to records the investment already has");
  command.add_flag("--delete-source", typed.deleteSource,
                   "Delete the source after every block of it was imported or skipped as asked");
}

Result<ImportRequest, Told> ImportOptions::Read(std::ostream& err) const {
  // The source and the two flags CLI binds directly are copied as typed. Only the fields that need
  // converting are filled in below.
  ImportRequest request = typed;
  request.skipPreamble = !noPreamble;
  const auto named = ReadTargets(targets, "SYMBOL=NAME", err);
  if (!named) return named.failure();
  request.targets = *named;
  for (const std::string& symbol : skipped) request.skipped.push_back(values::Trimmed(symbol));
  return request;
}

int RunImport(const ImportRequest& request, BatchEnvironment& env) {
  // The source name is refused before anything is locked or opened, so a wrong command line
  // touches no data.
  if (RefusedAsDataFile(request.source, env.err)) return kWrongCommandLine;
  // The lock lives until RunImport returns, so the whole import and any deletion of the source
  // happen under it.
  const auto lock = LockForImport(env);
  if (!lock) return lock.error();
  auto opened = OpenData(env);
  if (!opened) return opened.error();
  const engine::DataDirectory& directory = opened->directory;
  // The import opens the source for input, which would create a missing one.
  if (!env.files.Exists(request.source)) {
    Tell(env.err, "Can't access " + request.source);
    return kWrongData;
  }

  CommandLineDecider decider(request, directory, env.files, env.out, env.err);
  const quotes::ImportOptions options{request.skipPreamble, request.allowDuplicates};
  const quotes::ImportOutcome outcome = quotes::ImportQuotations(
      env.files, quotes::LookupIn(directory), request.source, options, decider);
  // Only one of these three outcomes is told, checked in this order: the source never opened, a
  // read or write error, or the source ending inside a block. A refusal below adds its own message
  // on top.
  int status = kDone;
  if (!outcome.sourceOpened) {
    Tell(env.err, "Can't access " + request.source);
    status = kWrongData;
  } else if (!outcome.ended) {
    Tell(env.err, "The file " + outcome.failedFile + " cannot be read or written (error" +
                      platform::ErrorNumberAndWords(outcome.ended.error()) + ").");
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
  // The source is deleted only when ImportQuotations reports a complete run and no block was
  // refused. The result of Delete is discarded and does not change the status.
  if (request.deleteSource && outcome.Complete() && !decider.refused()) {
    (void)env.files.Delete(request.source);
  }
  return status;
}

}  // namespace kestra::batch

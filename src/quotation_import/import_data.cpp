/*
 * Runs the import command. It asks whether to go on, then takes a source name and options from the
 * Import Data dialog. The work goes to engine::ImportQuotations, with a lookup into the session's
 * index and a DialogDecider that answers each block through a BlockDialog. A refused or unopenable
 * source sends the user back to the same dialog, with its entries kept. The first import that
 * opens the source ends the loop, and the settings change only then. At the end the session's
 * investment is dropped and every window is closed.
 */
#include "quotation_import/import_data.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/quotation_import.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "values/text.h"

namespace kestra::quotation_import {

namespace {

using shell::Program;

constexpr std::string_view kFirstQuestion =
    "This function will import data.  First, I will close all files.  If a file is currently "
    "open, you will have to reopen it when I am finished.  Should I Continue?";
constexpr std::string_view kIllegalPathname = "Illegal pathname";

// Blank names and data files are refused as sources.
bool IllegalSourceName(std::string_view name) {
  // The name is trimmed on the right before this check, so a name of only blanks counts as empty.
  return name.empty() || records::EndsInDat(name);
}

// Each block's target asked for in the block dialog, with "Working..." while its records are
// read. The dialog's window stays open while a refused name is typed again.
class DialogDecider final : public engine::BlockDecider {
 public:
  explicit DialogDecider(Program& program) : program_(program) {}

  engine::BlockDecision Decide(const engine::BlockHeader& header,
                               const engine::TargetRefusal* refusal) override {
    // A null refusal marks a new block, so a fresh dialog replaces the last one. A refusal means
    // the name just given was turned down: the alert shows over the same dialog, whose field still
    // holds the refused text for the user to correct.
    if (refusal == nullptr) {
      dialog_.emplace(program_, header.symbol);
    } else {
      ShowRefusal(*refusal);
    }
    const int button = dialog_->Run();
    // Cancel closes the dialog at once and returns no target. With any other button the dialog
    // stays open until BlockFinished, and both OK and Skip carry the field's text.
    if (button == kBlockCancel) {
      dialog_.reset();
      return {engine::BlockChoice::kCancel, ""};
    }
    return {button == kBlockOk ? engine::BlockChoice::kImport : engine::BlockChoice::kSkip,
            dialog_->TargetText()};
  }

  void RecordsStarting(const engine::BlockHeader&) override {
    // The message opens over the block dialog, which stays open while the records are read.
    working_.emplace(program_, "Working...");
  }

  void BlockFinished(const engine::BlockCounts&) override {
    // The message goes before the dialog, the reverse of the order in which they were opened.
    working_.reset();
    dialog_.reset();
  }

 private:
  void ShowRefusal(const engine::TargetRefusal& refusal) {
    switch (refusal.problem) {
      case engine::TargetProblem::kNotAnInvestment:
        shell::ShowAlert(program_, kIllegalPathname);
        break;
      case engine::TargetProblem::kCannotOpen:
        shell::ShowAlert(program_, "Can't access " + refusal.fileName);
        break;
      case engine::TargetProblem::kDamaged:
        shell::ShowAlert(program_, records::DamageMessage(refusal.fileName, refusal.damage));
        break;
      case engine::TargetProblem::kWrongVersion:
        // The key is trimmed on the right before it is named in the message.
        shell::ShowAlert(program_,
                         records::WrongVersionMessage(values::TrimRight(refusal.nameKey)));
        break;
    }
  }

  Program& program_;
  std::optional<BlockDialog> dialog_;
  std::optional<shell::WorkingMessage> working_;
};

// What the user must know about an import that did not read the whole source.
void ReportEnd(Program& program, const engine::ImportOutcome& outcome,
               const ImportSettings& settings) {
  // A read or write failure takes the place of the unfinished-block alert, so at most one alert is
  // shown.
  if (!outcome.ended) {
    shell::ShowAlert(program, "The file " + outcome.failedFile +
                                  " cannot be read or written (error" +
                                  platform::ErrorNumberAndWords(outcome.ended.error()) + ").");
  } else if (outcome.endedInsideBlock) {
    // This needs outcome.blocks to hold at least one block whenever endedInsideBlock is set.
    // Example: source QUOTES.TXT cut short in the block of IBM, with deletion asked, gives "The
    // file QUOTES.TXT ends inside the block of IBM.  It was not deleted."
    shell::ShowAlert(program, "The file " + settings.sourceName + " ends inside the block of " +
                                  outcome.blocks.back().header.symbol + "." +
                                  (settings.deleteSource ? "  It was not deleted." : ""));
  }
}

}  // namespace

void ImportData(Program& program) {
  // The settings live in the program's memory, so each use of the command offers the choices made
  // last time in this run.
  ImportData(program, program.memory.Of<ImportSettings>());
}

void ImportData(Program& program, ImportSettings& settings) {
  // Any answer but OK (button 1) returns here, before the dialog, and leaves files and windows as
  // they were.
  if (shell::ShowAlert(program, kFirstQuestion, "OK", "Cancel") != 1) return;
  {
    // The dialog lives in this inner scope, so its window is gone before CloseAll runs below.
    ImportDialog dialog(program, settings);
    // The dialog keeps what the user typed, so a name rejected on one pass can be edited on the
    // next.
    while (dialog.Run() == kImportOk) {
      settings.sourceName = values::TrimRight(dialog.SourceText());
      if (IllegalSourceName(settings.sourceName)) {
        shell::ShowAlert(program, kIllegalPathname);
        continue;
      }
      const engine::ImportOptions options{dialog.IsChecked(kCisBox),
                                          dialog.IsChecked(kDuplicatesBox)};
      DialogDecider decider(program);
      // The index as it is now: the import looks names up before it writes anything.
      const bool indexRead = program.session.directory && program.session.directory->ReadIndex();
      // The name is passed by reference and comes back in its NameKey form. A lookup succeeds only
      // when the index was read and Find succeeds, so with no directory every lookup fails.
      const engine::InvestmentLookup lookup = [&program, indexRead](std::string& name) {
        name = records::NameKey(name);
        return indexRead && program.session.directory->Find(name).ok();
      };
      const engine::ImportOutcome outcome =
          engine::ImportQuotations(program.files, lookup, settings.sourceName, options, decider);
      // An unopened source changes no setting and returns the user to the dialog.
      if (!outcome.sourceOpened) {
        shell::ShowAlert(program, "Can't access " + settings.sourceName);
        continue;
      }
      // The options are stored only once the source has opened, so a failed attempt keeps the
      // earlier settings.
      settings.cisMqdata = options.skipPreamble;
      settings.allowDuplicates = options.allowDuplicates;
      settings.deleteSource = dialog.IsChecked(kDeleteBox);
      ReportEnd(program, outcome, settings);
      // Deletion needs both the checked box and a Complete() outcome.
      if (settings.deleteSource && outcome.Complete()) {
        shell::DeleteFileQuietly(program, settings.sourceName);
      }
      break;
    }
  }
  // This runs however the loop ended, Cancel included.
  program.session.investment.reset();
  program.ui.windows().CloseAll();
}

}  // namespace kestra::quotation_import

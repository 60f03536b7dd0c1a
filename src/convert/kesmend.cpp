/*
 * Runs the whole conversion: asks the user to confirm, takes the directory write lock, reads the
 * index's version from its first record, then converts the index and each investment file it names
 * through PlanConversion and CarryOut. When the index is missing or already current, the old
 * index's backup decides whether a stopped run is resumed. Every exit from Run goes through End,
 * Aborting or Fail, each of which closes the file table; only Fail leaves out the closing banner.
 * The Console wrapper tracks an open line so an error message starts on a fresh one.
 */
#include "convert/kesmend.h"

#include <optional>
#include <string>
#include <vector>

#include "convert/convert_open.h"
#include "convert/error_text.h"
#include "convert/file_conversion.h"
#include "convert/file_info.h"
#include "convert/old_formats.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::convert {
namespace {

constexpr const char* kIndexName = "kestra.dat";
constexpr const char* kIndexBackup = "kestra.bak";

// The console, remembering whether the last line was left open, so that a message that ends the
// program starts on a line of its own.
class Console final : public platform::MessageSink {
 public:
  explicit Console(platform::MessageSink& out) : out_(out) {}
  void Write(std::string_view text) override {
    out_.Write(text);
    // An empty write leaves the flag as it was, since nothing changed on screen.
    if (!text.empty()) lineOpen_ = text.back() != '\n';
  }
  void StartLine() {
    // Goes through this object's own Write, so the flag returns to closed.
    if (lineOpen_) Write("\n");
  }

 private:
  platform::MessageSink& out_;
  bool lineOpen_ = false;
};

std::string VersionText() {
  return values::NumberText(records::kFileVersion, values::Precision::kSingle);
}

void PrintHelp(Console& console) {
  console.WriteLine("If you truly still need to convert your files to version" + VersionText() +
                    ", yet you have");
  static const char* const kLines[] = {
      "followed the instructions carefully, the following steps might help:",
      "1.  Delete 'Kestra.dat' if it exists.",
      "2.  Run your *old* version of 'Kestra.exe'.",
      "3.  For each of your investment files, pick the 'Open investment file' option",
      "    from the menu.",
      "4.  Enter the file name and description for each of your investment files as",
      "    if they were new.  Don't worry, the program will recognize that they",
      "    already exist, and will not damage them.  It will have the important",
      "    effect, however, of recreating 'Kestra.dat'.",
      "5.  Exit 'Kestra.exe'.",
      "6.  Re-run this program (Kesmend.exe).",
      "7.  If this does not remedy your problem, you'll have to delete your old",
      "    files, and re-input them with your new version of 'Kestra.exe'.",
  };
  for (const char* line : kLines) console.WriteLine(line);
}

// A file name the index may name: one in the current directory that the system can spell.
bool IsPlainFileName(std::string_view name) {
  // A slash would reach another directory and a NUL cannot be passed in a C string; anything else
  // counts as plain, an empty name included.
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

class Kesmend {
 public:
  Kesmend(platform::FileServices& files, KeySource& keys, platform::MessageSink& out)
      : files_(files), keys_(keys), console_(out), table_(files) {}

  int Run() {
    console_.WriteLine("This program will rename all your Quillfund data files with");
    console_.WriteLine(
        "the extension '.BAK'.  Then, it will re-format those data files created with");
    console_.WriteLine("version 3.0, or any version of 4.X to version" + VersionText() +
                       ".  If this is NOT what you want");
    console_.WriteLine("to do, press 'N' now.  Continue (Y/N)? ");
    // Keys pressed before the question appeared are dropped so that only an answer to it counts.
    keys_.DiscardTypedAhead();
    const std::optional<char> key = keys_.ReadKey();
    // No key at all (end of input or a read error) compares unequal to both letters, so it aborts
    // like any answer but Y.
    if (key != 'Y' && key != 'y') {
      console_.WriteLine("Aborted.");
      return End(kExitAborted);
    }
    console_.WriteLine("");

    // Nothing is converted while another program may be writing the same files.
    lock_.emplace(files_.LockForWriting("kesmend"));
    // The lock stays in lock_ for the rest of the object's life, so it covers every conversion
    // step below.
    if (!lock_->MayWrite()) {
      console_.WriteLine(lock_->RefusalText());
      return End(kExitFailed);
    }

    if (!FileExists(files_, kIndexName)) {
      // Only the old index's backup: a run stopped between its two renames.
      if (auto version = OldVersionOf(kIndexBackup)) return Convert(*version, true);
      return Aborting("Kestra.dat is not available in the current directory.  Aborting.");
    }
    // Only the first int16 of record 1 is examined, and the 3.0 index record length is used to
    // read it.
    auto handle = OpenRecordFile(table_, kNewSlot, kIndexName, "R", "R", kIndexRecordLength30);
    if (!handle) return Fail(handle.error(), kIndexName);
    // A not-found result comes back as a handle rather than a Failure, so it is turned into the
    // error here.
    if (*handle == kNotFoundHandle) return Fail(platform::kFileNotFound, kIndexName);
    auto length = table_.Length(kNewSlot);
    if (!length) return Fail(length.error(), kIndexName);
    // An empty file has no record 1; it aborts with the help text instead of failing with an I/O
    // error.
    if (*length == 0) return Aborting("No data in Kestra.dat!  Aborting.");
    std::vector<char> header(kIndexRecordLength30);
    if (Status read = table_.ReadRecord(kNewSlot, 1, header); !read) {
      return Fail(read.error(), kIndexName);
    }
    switch (ClassifyVersion(records::GetInt16(header, 0))) {
      case VersionVerdict::kVersion30:
        return Convert(OldVersion::k30, false);
      case VersionVerdict::kVersion4x:
        return Convert(OldVersion::k4x, false);
      case VersionVerdict::kCurrent:
        return ConvertedIndexFound();
      case VersionVerdict::kUnknown:
        break;
    }
    return Aborting("I can't recognize the version of file 'Kestra.dat'.  Aborting.");
  }

 private:
  // The index is already current. With its old version beside it as the backup, investment
  // files a stopped run did not reach are converted now; otherwise there is nothing to do.
  int ConvertedIndexFound() {
    if (auto version = OldVersionOf(kIndexBackup)) {
      (void)table_.CloseAll();
      // The index is still open in kNewSlot from Run; all slots are closed first, and the backup
      // is read through kOldSlot.
      auto names = ReadOldIndexNames(table_, kIndexBackup, *version);
      if (!names) return Fail(names.error(), kIndexBackup);
      for (const std::string& name : *names) {
        // One investment file left unfinished is enough to resume the whole run; Convert then
        // plans every file again and passes over those already done.
        if (IsLeftUnfinished(records::InvestmentFileName(name))) return Convert(*version, true);
      }
    }
    return Aborting("Kestra.dat appears to have been already converted.  Aborting.");
  }

  // Whether a stopped run left work on the investment file `file`.
  bool IsLeftUnfinished(const std::string& file) {
    // Names the main loop would not convert do not count, matching the skip in Convert.
    if (!IsPlainFileName(file)) return false;
    // kOld, kBackupOnly and kBackupInTheWay all count as unfinished, so a backup in the way is
    // left for Convert to report.
    switch (InspectFile(files_, file, true)) {
      case FileState::kConverted:
      case FileState::kCurrent:
      case FileState::kMissing:
        return false;
      default:
        return true;
    }
  }

  // The old version of a file whose first bytes are an old index's version number.
  std::optional<OldVersion> OldVersionOf(std::string_view name) {
    // FileExists is checked first, so a directory or an unreadable file gives nothing rather than
    // a read failure.
    if (!FileExists(files_, name)) return std::nullopt;
    const Result<int16_t> word = ReadVersionWord(files_, name);
    // Any read failure, including a file shorter than two bytes, means no old version.
    if (!word) return std::nullopt;
    switch (ClassifyVersion(*word)) {
      case VersionVerdict::kVersion30:
        return OldVersion::k30;
      case VersionVerdict::kVersion4x:
        return OldVersion::k4x;
      // A current or unrecognised version word also gives nothing.
      default:
        return std::nullopt;
    }
  }

  // Run may have left the index open in kNewSlot, so every slot is closed before planning, because
  // CarryOut reads through kOldSlot and renames the index.
  int Convert(OldVersion version, bool resuming) {
    (void)table_.CloseAll();
    if (resuming) console_.WriteLine("An earlier run of kesmend was interrupted: finishing it.");
    console_.WriteLine(std::string("Converting version ") +
                       (version == OldVersion::k30 ? "3.0" : "4.X") + " to" +
                       values::PrintedNumber(records::kFileVersion, values::Precision::kSingle));

    // The index goes first because its names list the investment files; an index found already
    // converted still yields names, read from its backup.
    const FilePlan indexPlan =
        PlanConversion(table_, kIndexName, FileKind::kIndex, version, resuming);
    ReportFindings(indexPlan);
    console_.Write("Re-formating Kestra.dat");
    console_.Write(" ");
    const Result<ConversionOutcome, ConversionFailure> index =
        CarryOut(table_, console_, indexPlan);
    if (!index) return Fail(index.failure(), kIndexName);
    // Unlike a missing investment file, a missing index ends the run.
    if (index->kind == ConversionOutcome::Kind::kMissing) {
      return Fail(platform::kFileNotFound, kIndexName);
    }
    console_.WriteLine(ResultText(*index));

    // Files are handled in the index's record order, and the first failure stops the loop, leaving
    // later files untouched.
    for (const std::string& name : index->names) {
      const std::string file = records::InvestmentFileName(name);
      const std::string progress = "Re-formating " + name + ".dat" + " ";
      // A name reaching outside the current directory cannot be one of the data files.
      Result<ConversionOutcome, ConversionFailure> investment =
          ConversionOutcome{ConversionOutcome::Kind::kMissing, {}};
      // A name that is not plain keeps the preset kMissing outcome and is reported as not found
      // without touching the disk.
      if (IsPlainFileName(file)) {
        const FilePlan plan =
            PlanConversion(table_, file, FileKind::kInvestment, version, resuming);
        ReportFindings(plan);
        console_.Write(progress);
        investment = CarryOut(table_, console_, plan);
      } else {
        console_.Write(progress);
      }
      if (!investment) return Fail(investment.failure(), file);
      if (investment->kind == ConversionOutcome::Kind::kMissing) {
        console_.WriteLine(" Can't find it");
        continue;
      }
      console_.WriteLine(ResultText(*investment));
    }
    console_.WriteLine(
        "Finished.  When you are sure the new files are OK, you may delete the old files.");
    return End(kExitFinished);
  }

  // kMissing is handled before this is called, so every other outcome here is a kConverted one.
  static const char* ResultText(const ConversionOutcome& outcome) {
    return outcome.kind == ConversionOutcome::Kind::kAlreadyConverted ? " Already converted."
                                                                      : " Done.";
  }

  // What a stopped run left, said before the file's progress line.
  void ReportFindings(const FilePlan& plan) {
    // A plan that stopped on a failure is reported by CarryOut as that failure, not here.
    if (!plan.ended) return;
    if (plan.state == FileState::kBackupOnly) {
      console_.WriteLine("Found " + plan.backup + " but no " + plan.name + ".");
    }
    if (!plan.scratchFound) return;
    switch (plan.scratchCopy) {
      case ScratchCopy::kUnfinished:
        console_.WriteLine("Found " + plan.scratch + ", an unfinished copy: removing it.");
        break;
      case ScratchCopy::kComplete:
        console_.WriteLine("Found " + plan.scratch + ", a complete new copy: using it.");
        break;
      case ScratchCopy::kForeign:
        // A foreign scratch file is explained by the note on CarryOut's failure instead.
        break;
    }
  }

  int Aborting(std::string_view message) {
    console_.WriteLine(message);
    PrintHelp(console_);
    return End(kExitAborted);
  }

  // Normal and aborted ends both print the banner; Fail leaves it out.
  int End(int status) {
    (void)table_.CloseAll();
    console_.WriteLine("End of Kesmend.exe");
    return status;
  }

  // A failure ends the run with its message and nothing after it.
  int Fail(int code, std::string_view name) {
    (void)table_.CloseAll();
    // Progress dots leave a line open; StartLine ends it so the error message stands on its own
    // line.
    console_.StartLine();
    console_.WriteLine(ErrorText(code) + ": " + std::string(name));
    return kExitFailed;
  }

  int Fail(const ConversionFailure& failure, std::string_view name) {
    (void)table_.CloseAll();
    console_.StartLine();
    std::string message = ErrorText(failure.code) + ": " + failure.failedName;
    // The old data's place is named only when it differs from the file being converted, for
    // example FUND.bak after FUND.dat has been renamed.
    if (failure.keptIn != name) message += " (the old data are in " + failure.keptIn + ")";
    console_.WriteLine(message);
    if (!failure.note.empty()) console_.WriteLine(failure.note);
    return kExitFailed;
  }

  platform::FileServices& files_;
  KeySource& keys_;
  Console console_;
  std::optional<platform::DirectoryLock> lock_;  // held until the run ends, files closed
  // Declared after lock_, so it is destroyed first and its files are closed before the lock is
  // released.
  records::FileTable table_;
};

}  // namespace

int RunKesmend(platform::FileServices& files, KeySource& keys, platform::MessageSink& console) {
  // Each call builds a fresh Kesmend, so no state carries over between runs, and the lock is
  // released when it is destroyed on return.
  return Kesmend(files, keys, console).Run();
}

}  // namespace kestra::convert

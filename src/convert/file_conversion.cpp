#include "convert/file_conversion.h"

#include <array>
#include <memory>
#include <optional>

#include "platform/error_codes.h"
#include "records/block_writer.h"
#include "records/record_layouts.h"

namespace kestra::convert {
namespace {

ConversionOutcome WithKind(ConversionOutcome::Kind kind) {
  ConversionOutcome outcome;
  outcome.kind = kind;
  return outcome;
}

ConversionFailure Failed(int code, std::string failedName, std::string keptIn) {
  return ConversionFailure{code, std::move(failedName), std::move(keptIn), ""};
}

// Refuses a file under the scratch name that the converter did not make.
ConversionFailure ScratchInTheWay(const FilePlan& plan, const std::string& keptIn) {
  ConversionFailure refused = Failed(platform::kFileAlreadyExists, plan.scratch, keptIn);
  refused.note = "kesmend writes its new copy of " + plan.name +
                 " under that name, and that file is not one it made: move it away, then "
                 "run kesmend again.";
  return refused;
}

// Writes the new file from the old one open in kOldSlot under the scratch name, durably. The
// name must be free: a file that appeared there meanwhile is refused, never overwritten.
// `made` tells whether the scratch file is the one this call created.
Status WriteScratch(records::FileTable& table, platform::MessageSink& sink, const FilePlan& plan,
                    std::vector<std::string>& names, bool& made) {
  platform::FileServices& files = table.files();
  auto created =
      files.Open(plan.scratch, platform::Access::kReadWrite, platform::Disposition::kCreate);
  if (!created) return Failure{created.error()};
  std::unique_ptr<platform::File> scratch = std::move(*created);
  auto length = scratch->Length();
  if (!length) return Failure{length.error()};
  if (*length != 0) return Failure{platform::kFileAlreadyExists};
  made = true;
  records::BlockWriter writer(*scratch);
  auto append = [&](std::span<const char> bytes) { return writer.Append(bytes); };
  if (Status written = ReformatOldFile(table, plan.kind, plan.version, append, &sink, &names);
      !written) {
    return written;
  }
  if (Status written = writer.Flush(); !written) return written;
  return scratch->Sync();
}

}  // namespace

std::string BackupName(std::string_view name) {
  const size_t dot = name.find('.');
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + ".bak";
}

std::string ScratchName(std::string_view name) {
  return std::string(name) + ".converting";
}

Result<int16_t> ReadVersionWord(platform::FileServices& files, std::string_view name) {
  auto opened = files.Open(name, platform::Access::kRead, platform::Disposition::kExisting);
  if (!opened) return Failure{opened.error()};
  std::array<char, 2> word{};
  auto read = (*opened)->ReadAt(0, word);
  if (!read) return Failure{read.error()};
  if (*read != word.size()) return Failure{platform::kInputPastEnd};
  return records::GetInt16(word, 0);
}

namespace {

bool HasCurrentVersion(platform::FileServices& files, std::string_view name) {
  const Result<int16_t> word = ReadVersionWord(files, name);
  return word && *word == records::kFileVersion;
}

}  // namespace

FileState InspectFile(platform::FileServices& files, std::string_view name, bool resuming) {
  const bool hasName = files.Exists(name);
  const bool hasBackup = files.Exists(BackupName(name));
  if (hasName && hasBackup) {
    return resuming && HasCurrentVersion(files, name) ? FileState::kConverted
                                                      : FileState::kBackupInTheWay;
  }
  if (hasName)
    return resuming && HasCurrentVersion(files, name) ? FileState::kCurrent : FileState::kOld;
  return resuming && hasBackup ? FileState::kBackupOnly : FileState::kMissing;
}

FilePlan PlanConversion(records::FileTable& table, std::string_view name, FileKind kind,
                        OldVersion version, bool resuming) {
  platform::FileServices& files = table.files();
  FilePlan plan;
  plan.name = std::string(name);
  plan.backup = BackupName(name);
  plan.scratch = ScratchName(name);
  plan.kind = kind;
  plan.version = version;
  plan.state = InspectFile(files, name, resuming);
  if (plan.state != FileState::kOld && plan.state != FileState::kBackupOnly) return plan;
  plan.scratchFound = files.Exists(plan.scratch);
  if (!plan.scratchFound) return plan;

  const std::string& source = plan.state == FileState::kOld ? plan.name : plan.backup;
  auto opened = OpenOldFile(table, source, kind, version);
  if (!opened || !*opened) {
    plan.ended = Failure{opened ? platform::kFileNotFound : opened.error()};
    plan.failedName = source;
    return plan;
  }
  auto judged = JudgeScratchCopy(table, kind, version, plan.scratch);
  (void)table.Close(kOldSlot);
  if (!judged) {
    plan.ended = Failure{judged.error()};
    plan.failedName = plan.scratch;
    return plan;
  }
  plan.scratchCopy = *judged;
  return plan;
}

Result<std::vector<std::string>> ReadOldIndexNames(records::FileTable& table, std::string_view name,
                                                   OldVersion version) {
  auto opened = OpenOldFile(table, name, FileKind::kIndex, version);
  if (!opened) return Failure{opened.error()};
  if (!*opened) return Failure{platform::kFileNotFound};
  std::vector<std::string> names;
  auto ignore = [](std::span<const char>) { return Status{}; };
  const Status read = ReformatOldFile(table, FileKind::kIndex, version, ignore, nullptr, &names);
  (void)table.Close(kOldSlot);
  if (!read) return Failure{read.error()};
  return names;
}

namespace {

// The outcome of a file that needs no conversion (missing, in the way, converted before), or
// nothing when it is to be converted.
std::optional<Result<ConversionOutcome, ConversionFailure>> OutcomeWithoutConversion(
    records::FileTable& table, const FilePlan& plan) {
  switch (plan.state) {
    case FileState::kMissing:
      return WithKind(ConversionOutcome::Kind::kMissing);
    case FileState::kBackupInTheWay:
      // The rename to the backup name would be refused; refuse before anything is written.
      return Failed(platform::kFileAlreadyExists, plan.backup, plan.name);
    case FileState::kConverted:
    case FileState::kCurrent: {
      ConversionOutcome done = WithKind(ConversionOutcome::Kind::kAlreadyConverted);
      if (plan.kind == FileKind::kIndex && plan.state == FileState::kConverted) {
        auto names = ReadOldIndexNames(table, plan.backup, plan.version);
        if (!names) return Failed(names.error(), plan.backup, plan.backup);
        done.names = std::move(*names);
      }
      return done;
    }
    case FileState::kOld:
    case FileState::kBackupOnly:
      break;
  }
  return std::nullopt;
}

}  // namespace

Result<ConversionOutcome, ConversionFailure> CarryOut(records::FileTable& table,
                                                      platform::MessageSink& sink,
                                                      const FilePlan& plan) {
  platform::FileServices& files = table.files();
  const bool fromBackup = plan.state == FileState::kBackupOnly;
  const std::string& source = fromBackup ? plan.backup : plan.name;
  if (!plan.ended) return Failed(plan.ended.error(), plan.failedName, source);
  if (auto done = OutcomeWithoutConversion(table, plan)) return std::move(*done);

  if (plan.scratchFound && plan.scratchCopy == ScratchCopy::kForeign) {
    return ScratchInTheWay(plan, source);
  }
  if (plan.scratchFound && plan.scratchCopy == ScratchCopy::kUnfinished) {
    if (Status removed = files.Delete(plan.scratch); !removed) {
      return Failed(removed.error(), plan.scratch, source);
    }
  }

  // A whole copy left by an earlier run is used as it is; otherwise the copy is written now.
  const bool useFound = plan.scratchFound && plan.scratchCopy == ScratchCopy::kComplete;
  bool scratchIsOurs = useFound;
  // A failure removes the scratch file if it is the converter's own.
  auto fail = [&](int code, const std::string& failedName) {
    (void)table.Close(kOldSlot);
    if (scratchIsOurs) (void)files.Delete(plan.scratch);
    return Failed(code, failedName, source);
  };
  ConversionOutcome outcome;
  auto opened = OpenOldFile(table, source, plan.kind, plan.version);
  if (!opened) return fail(opened.error(), source);
  if (!*opened) return WithKind(ConversionOutcome::Kind::kMissing);
  if (useFound) {
    // The copy is whole; only the index's names are still to be read.
    if (plan.kind == FileKind::kIndex) {
      auto ignore = [](std::span<const char>) { return Status{}; };
      if (Status read =
              ReformatOldFile(table, plan.kind, plan.version, ignore, nullptr, &outcome.names);
          !read) {
        return fail(read.error(), source);
      }
    }
  } else if (Status written = WriteScratch(table, sink, plan, outcome.names, scratchIsOurs);
             !written) {
    // A file that appeared under the scratch name meanwhile is left alone.
    if (!scratchIsOurs && written.error() == platform::kFileAlreadyExists) {
      (void)table.Close(kOldSlot);
      return ScratchInTheWay(plan, source);
    }
    return fail(written.error(), source);
  }
  (void)table.Close(kOldSlot);

  if (!fromBackup) {
    if (Status renamed = files.Rename(plan.name, plan.backup); !renamed) {
      return fail(renamed.error(), plan.name);
    }
  }
  if (Status renamed = files.Rename(plan.scratch, plan.name); !renamed) {
    // The old data are the backup now; put them back under their name if the system lets us.
    const bool restored = !fromBackup && files.Rename(plan.backup, plan.name).ok();
    (void)files.Delete(plan.scratch);
    return Failed(renamed.error(), plan.name, restored ? plan.name : plan.backup);
  }
  return outcome;
}

}  // namespace kestra::convert

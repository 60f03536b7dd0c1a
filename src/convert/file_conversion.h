// Converting one old record file in place, keeping the old one as its backup.
//
// No interruption or failed operation may leave the user with neither the old file nor a
// complete new one, so the work is ordered:
//  1. The new file is written beside the old one under a scratch name and made durable. Until
//     then the old file is untouched; a failure removes the scratch file and changes nothing.
//  2. The old file is renamed to its backup name (a rename never replaces a file, so an
//     existing backup refuses it, with the old file still in place).
//  3. The scratch file takes the old file's name. Between 2 and 3 the old data are the backup;
//     if 3 fails, the backup is renamed back.
// So the name holds either the old data or the complete new file, and the old data are always
// under the name or under the backup name.
//
// A run stopped at any point therefore leaves each file in one of these states, which the next
// run finishes (name / backup / scratch; "old" is the old version, "new" the current one):
//   old  / -    / -         not started                  convert
//   old  / -    / partial   stopped in 1                 remove the scratch, convert
//   old  / -    / complete  stopped before 2             use the scratch: steps 2 and 3
//   -    / old  / complete  stopped between 2 and 3      use the scratch: step 3
//   -    / old  / partial   stopped in 1 (from backup)   remove the scratch, convert the backup
//   -    / old  / -         3 and its undo both failed   convert the backup: steps 1 and 3
//   new  / old  / -         done                         nothing
// A scratch that is neither the beginning nor the whole of the new file is not the converter's:
// it is never overwritten or removed, and the file is refused. Finishing a stopped run is
// "resuming"; only then do a backup without its file and a current-version file count as above,
// otherwise a backup beside its file is in the way and a missing file is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/file_reformat.h"
#include "convert/old_formats.h"
#include "convert/scratch_copy.h"
#include "platform/message_sink.h"
#include "records/file_table.h"
#include "values/result.h"

namespace kestra::convert {

// The backup name of a file: its name up to and including the first "." followed by "bak"
// (FUND.dat gives FUND.bak, kestra.dat kestra.bak).
std::string BackupName(std::string_view name);

// The name the new file is written under before it takes the file's name.
std::string ScratchName(std::string_view name);

enum class FileState {
  kOld,             // the old file has its name and there is no backup: convert it
  kBackupOnly,      // resuming: only the backup holds the old data: convert it
  kConverted,       // resuming: a current-version file has the name, the old one the backup
  kCurrent,         // resuming: a current-version file has the name and there is no backup
  kBackupInTheWay,  // a backup exists beside a file not known to be converted
  kMissing,         // no file of that name (nor, resuming, a backup)
};

// Where the file `name` stands, from what is on disk; reads at most the first bytes of the file.
FileState InspectFile(platform::FileServices& files, std::string_view name, bool resuming);

// The int16 a record file starts with (its version in every current file); the failure to read
// it, kInputPastEnd when the file is shorter.
Result<int16_t> ReadVersionWord(platform::FileServices& files, std::string_view name);

struct FilePlan {
  std::string name;
  std::string backup;
  std::string scratch;
  FileKind kind = FileKind::kInvestment;
  OldVersion version = OldVersion::k30;
  FileState state = FileState::kMissing;
  bool scratchFound = false;
  ScratchCopy scratchCopy = ScratchCopy::kUnfinished;  // when scratchFound
  Status ended;            // ok, or the failure to read that stopped the planning
  std::string failedName;  // the file that failure concerns
};

// Looks at the file `name` of `kind` and at a scratch file left beside it; changes nothing.
FilePlan PlanConversion(records::FileTable& table, std::string_view name, FileKind kind,
                        OldVersion version, bool resuming);

struct ConversionOutcome {
  enum class Kind {
    kConverted,         // the new file has the name, the old one the backup name
    kAlreadyConverted,  // nothing to do
    kMissing,           // there is no file of that name; nothing was touched
  };
  Kind kind = Kind::kConverted;
  std::vector<std::string> names;  // kIndex: the name field of each live record, in order
};

// Why nothing was converted.
struct ConversionFailure {
  int code = 0;
  std::string failedName;  // the file concerned (the file in the way, if any)
  std::string keptIn;      // where the old data are (the name, or the backup name when they are
                           // there)
  std::string note;        // what the user can do, when there is more to say
};

// Carries out `plan`, reading the old file through slot 2 of `table`. One "." goes to `sink` for
// each old data record read while writing the new file.
Result<ConversionOutcome, ConversionFailure> CarryOut(records::FileTable& table,
                                                      platform::MessageSink& sink,
                                                      const FilePlan& plan);

// The names of the live records of the old index `name`, read without writing anything.
Result<std::vector<std::string>> ReadOldIndexNames(records::FileTable& table, std::string_view name,
                                                   OldVersion version);

}  // namespace kestra::convert

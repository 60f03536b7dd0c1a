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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/old_formats.h"
#include "platform/message_sink.h"
#include "records/file_table.h"

namespace kestra::convert {

enum class FileKind { kIndex, kInvestment };

struct ConversionOutcome {
  enum class Kind {
    kConverted,  // the new file has the name, the old one the backup name
    kMissing,    // there is no file of that name; nothing was touched
    kFailed,     // nothing was converted (see error, failedName, keptIn)
  };
  Kind kind = Kind::kConverted;
  int error = 0;           // kFailed: the error code
  std::string failedName;  // kFailed: the file concerned (the backup when it was in the way)
  std::string keptIn;      // kFailed: where the old data are (the name, or the backup name
                           // when they could not be put back)
  std::vector<std::string> names;  // kIndex: the name field of each live record, in order
};

// The backup name of a file: its name up to and including the first "." followed by "bak"
// (FUND.dat gives FUND.bak, kestra.dat kestra.bak).
std::string BackupName(std::string_view name);

// Converts the file `name` of `kind` from `version` into the current layout, reading it through
// slot 2 of `table`. One "." goes to `sink` for each old data record read.
ConversionOutcome ConvertRecordFile(records::FileTable& table, platform::MessageSink& sink,
                                    std::string_view name, FileKind kind, OldVersion version);

}  // namespace kestra::convert

// A file found under the name the converter writes its new copy to (NAME.dat.converting) before
// a run has made one. The new copy is written from its first byte on and made durable before
// the renames, so a copy a stopped run left behind holds the first bytes of what converting the
// same old file gives, or all of them. Such a file holds nothing that cannot be made again, so
// it can be removed or used; any other file there is someone else's and is never touched.
#pragma once

#include <string_view>

#include "convert/file_reformat.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "values/result.h"

namespace kestra::convert {

enum class ScratchCopy {
  kUnfinished,  // the first bytes of the new file (or none): remove it and write it again
  kComplete,    // exactly the new file
  kForeign,     // anything else: not the converter's to touch
};

// Compares the file `scratch` with the new file that the old file open in kOldSlot becomes.
Result<ScratchCopy> JudgeScratchCopy(records::FileTable& table, FileKind kind, OldVersion version,
                                     std::string_view scratch);

}  // namespace kestra::convert

// Packing a record file: every free record is removed, live records keep their order and move
// down to fill the gaps, and the free list ends up empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "values/result.h"

namespace kestra::records {

struct PackOutcome {
  enum class Kind { kPacked, kMissing, kEmpty };
  Kind kind = Kind::kPacked;
  int32_t recordsIn = 0;
  int32_t recordsOut = 0;
  std::vector<std::string> repairs;  // what the pack mended in a damaged file, a line each
};

// Packs the file `name` (left closed afterwards), reporting its progress to `sink`: "Rebuilding
// NAME", a dot per data record, then the counts. The packed copy is built beside the file and then
// put in its place in one atomic step, so an interruption leaves either the old file or the packed
// one. A failure to read or write is returned, with the file unchanged.
//
// A damaged file comes out sound: its free chain is rebuilt from the status words alone (that is,
// emptied, as every free record is dropped), a partial record at the end is dropped and a header
// cut short is completed with zeros. Each such repair is reported on a line of its own after the
// counts; a sound file gets none.
Result<PackOutcome> PackRecordFile(platform::FileServices& files, platform::MessageSink& sink,
                                   std::string_view name, int recordLength);

}  // namespace kestra::records

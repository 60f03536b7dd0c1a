// The import source as lines, read from a sequential file: after the preamble has been skipped,
// reading goes on with the rest of the line that ended it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/record_file.h"
#include "values/result.h"

namespace kestra::engine {

class SourceReader {
 public:
  explicit SourceReader(records::RecordFile& file) : file_(file) {}

  // Reads items up to and including the first one that starts "Data Retrieval", or to the end
  // of the file when there is none.
  Status SkipPreamble();
  // The next line without its line end, valid until the next call; nothing at the end of the
  // file.
  Result<std::optional<std::string_view>> NextLine();

 private:
  records::RecordFile& file_;
  std::string rest_;          // the rest of the line the preamble ended in
  bool restPending_ = false;  // rest_ is still to be read
};

}  // namespace kestra::engine

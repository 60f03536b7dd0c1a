// The import source as lines, read from a sequential file open in the file table: after the
// preamble has been skipped, reading goes on with the rest of the line that ended it.
#pragma once

#include <optional>
#include <string>

#include "records/file_table.h"
#include "values/result.h"

namespace kestra::import {

class SourceReader {
 public:
  SourceReader(records::FileTable& table, int slot) : table_(table), slot_(slot) {}

  // Reads items up to and including the first one that starts "Data Retrieval", or to the end
  // of the file when there is none.
  Status SkipPreamble();
  // The next line without its line end; nothing at the end of the file.
  Result<std::optional<std::string>> NextLine();

 private:
  records::FileTable& table_;
  int slot_;
  std::optional<std::string> pending_;  // the rest of the line the preamble ended in
};

}  // namespace kestra::import

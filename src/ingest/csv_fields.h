// The fields of one line of a CSV file as spreadsheets and brokers write them: fields split at
// the separator; a field in double quotes may hold the separator, and "" inside it stands for
// one quote. Blanks around an unquoted field are kept out of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::ingest {

// The fields of `line` (without its line end), or nothing when a quoted field is not closed on
// the line.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line, char separator = ',');

// The lines of a text, without their line ends (LF, CR LF or CR); a last line without an end
// counts, an empty end does not.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace kestra::ingest

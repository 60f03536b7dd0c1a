// The converter's own open routine. It opens a file into a slot of the file table as the main
// program's OpenRecordFile does (with the same fallback when the system refuses access words),
// but it catches less: a file that is not found gives the handle -1, and every other failure is
// handed back to end the program with its message.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/file_table.h"
#include "values/result.h"

namespace kestra::convert {

inline constexpr int16_t kNotFoundHandle = -1;

// The slot's handle (greater than 0) or kNotFoundHandle; a Failure for any other error.
Result<int16_t> OpenRecordFile(records::FileTable& table, int slot, std::string_view name,
                               std::string_view mode, std::string_view access, int recordLength);

}  // namespace kestra::convert

// The checks a record file passes before anything is written to it. A file that fails one is
// damaged: it is refused with a description of what is wrong, nothing is written to it, and a
// pack (File/Rebuild) repairs it.
//
// A sound file:
//  1. is empty (a new file), or holds its header record whole;
//  2. has a free-list head and links that end the chain (-1) or lie in 2 .. the record count;
//  3. has only free records (status 0) on the chain;
//  4. has a chain that visits no record twice (so it is no longer than the file).
// A free record off the chain is sound: an interrupted delete leaves one, and a pack removes it.
// A partial record at the end is sound too: readers ignore it and the next new record covers it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_file.h"
#include "values/result.h"

namespace kestra::records {

// What is wrong with a record file, or nothing when it is sound. A failure to read it is
// returned as such.
Result<std::optional<std::string>> FindDamage(RecordFile& file);

// Checks a file once per open: kDamagedFile when it is damaged (the file then holds the
// description, RecordFile::damage), a read failure as such.
Status CheckBeforeWriting(RecordFile& file);

// What a person is told of a damaged file: its name, what is wrong, that nothing was written
// and how to repair it.
std::string DamageMessage(std::string_view file, std::string_view what);

// What a person is told of an investment file of another version, `name` without trailing
// blanks: "The file NAME.dat is the wrong format.  Convert your data files to version 5, using
// KESMEND.EXE, and try again." A message that leads into it gives its own `lead`.
std::string WrongVersionMessage(std::string_view name, std::string_view lead = "The file ");

// Whether `link`, read from a file, stand in its free list: the end of the
// chain, or a data record of the file.
bool IsChainLink(int32_t link, int32_t recordCount);

}  // namespace kestra::records

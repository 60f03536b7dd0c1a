/*
 * Runs a batch command on the menu program's state. The constructor turns sound off and sets today
 * and its day number from the clock, or from --today when that is given. OpenIndex opens
 * kestra.dat into the file table's index slot and checks its version in the first record header.
 * OpenAndLoadIndex then loads the index table. FindInIndex returns the investment's position or an
 * exit status. Each failure is told on standard error.
 */
#include "batch/batch_program.h"

#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "shell/index_startup.h"
#include "store/investment_files.h"
#include "store/program_tables.h"
#include "values/dates.h"
#include "values/number_text.h"

namespace kestra::batch {

platform::DateTime BatchClock::Now() const {
  platform::DateTime now = clock_.Now();
  if (today_) {
    now.year = *today_ / 10000;
    now.month = *today_ / 100 % 100;
    now.day = *today_ % 100;
  }
  return now;
}

std::string ErrorText(int code) {
  return values::NumberText(code, values::Precision::kSingle);
}

BatchProgram::BatchProgram(BatchEnvironment& env, std::optional<int32_t> today)
    : env_(env), clock_(env.clock, today), program_(clock_, env.files, ui_) {
  program_.soundOff = true;
  const platform::DateTime now = clock_.Now();
  program_.today = values::StoredDate(now.year, now.month, now.day);
  program_.todayDay = values::DayNumber(program_.today);
}

void BatchProgram::Tell(const std::string& message) {
  env_.err << "kestra: " << message << "\n";
}

bool BatchProgram::OpenIndex() {
  records::FileTable& table = program_.table;
  if (!env_.files.Exists(shell::kIndexFileName)) {
    Tell("There is no kestra.dat in this directory.");
    return false;
  }
  table.OpenRecordFile(records::kIndexSlot, shell::kIndexFileName, "R", "R", "",
                       records::kIndexRecordLength);
  // When the open fails, the slot's handle, negated, is the error code that is told.
  if (!table.IsOpen(records::kIndexSlot)) return CannotRead(-table.Handle(records::kIndexSlot));
  auto length = table.Length(records::kIndexSlot);
  if (!length) return CannotRead(length.error());
  // An empty file has no header to check; it is accepted as an index with no investments.
  if (*length == 0) return true;  // no investments yet
  auto header = records::ReadRecordHeader(table, records::kIndexSlot, 1);
  if (!header) return CannotRead(header.error());
  if (header->status != records::kFileVersion) {
    Tell("The file 'Kestra.dat' is the wrong format.  Convert your data files to version" +
         ErrorText(records::kFileVersion) + ", using KESMEND.EXE, then try again.");
    return false;
  }
  return true;
}

bool BatchProgram::OpenAndLoadIndex() {
  if (!OpenIndex()) return false;
  if (Status loaded = store::LoadIndexTable(program_); !loaded) return CannotRead(loaded.error());
  return true;
}

std::variant<size_t, int> BatchProgram::FindInIndex(std::string& name) {
  // The name is copied first because FindInvestment takes it by non-const reference, and the
  // messages must show the name as typed.
  const std::string typed = name;
  const int found = store::FindInvestment(program_, name);
  // A result of 1 or more is the investment's position; any other value besides kNoSuchInvestment
  // is told as an illegal filename.
  if (found >= 1) return static_cast<size_t>(found);
  if (found == store::kNoSuchInvestment) {
    Tell("There is no investment " + typed + " in kestra.dat.");
    return kWrongData;
  }
  Tell("Illegal filename: " + typed);
  return kWrongCommandLine;
}

// This always returns false, so a caller can return its result directly.
bool BatchProgram::CannotRead(int code) {
  Tell("The file 'Kestra.dat' cannot be opened or read (error" +
       platform::ErrorNumberAndWords(code) + ").");
  return false;
}

}  // namespace kestra::batch

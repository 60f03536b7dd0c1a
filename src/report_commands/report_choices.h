// What the report commands remember for the rest of the run: where the last report went, the
// last report file, the date masks (entry dates; 0 and 99999999 stand for no bound) and the
// worksheet's cost-basis method. The destination dialog shows them again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/basis_ledger.h"
#include "shell/program.h"

namespace kestra::report_commands {

// Where reports go (the numbers are the ones the program keeps).
enum ReportDestination : int16_t {
  kNoDestination = 0,
  kScreenDestination = 1,
  kPrinterDestination = 2,
  kFileDestination = 4
};

struct ReportChoices {
  ReportDestination reportDestination = kScreenDestination;
  std::string reportFileName;
  int32_t beginDateMask = 0;
  int32_t endDateMask = 0;
  engine::BasisMethod costBasisMethod = engine::BasisMethod::kCostFifo;
};

inline ReportChoices& Remembered(shell::Program& program) {
  return program.memory.Of<ReportChoices>();
}
inline const ReportChoices& Remembered(const shell::Program& program) {
  return program.memory.Of<ReportChoices>();
}

}  // namespace kestra::report_commands

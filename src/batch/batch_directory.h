// What every batch command shares: its messages on standard error, today from --today, and the
// data directory opened read-only through the engine (kestra.dat is never created) with the
// messages a refusal gets. `OpenData` is the one prologue of the commands that read the data:
// today, kestra.dat, the prices typed, each refusal told.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "engine/data_directory.h"
#include "platform/clock.h"
#include "platform/directory_lock.h"
#include "values/result.h"

namespace kestra::batch {

// The clock, with today's date replaced by --today when it is given (the time stays the
// clock's).
class BatchClock final : public platform::Clock {
 public:
  BatchClock(const platform::Clock& clock, std::optional<int32_t> today)
      : clock_(clock), today_(today) {}
  platform::DateTime Now() const override;

 private:
  const platform::Clock& clock_;
  std::optional<int32_t> today_;
};

// An error code as messages print it (" 53").
std::string ErrorText(int code);

// A message on standard error, after "kestra: ".
void Tell(std::ostream& err, const std::string& message);

// A file named on the command line whose name ends in .DAT, refused as the menus refuse it:
// told ("Illegal pathname"), so that no data file is ever overwritten or read as another kind.
bool RefusedAsDataFile(const std::string& name, std::ostream& err);
bool RefusedAsDataFile(const std::optional<std::string>& name, std::ostream& err);

// A count and its noun: "1 record", "2 records".
std::string Count(int64_t n, std::string_view one, std::string_view many);

// The entry of a typed investment name, or the exit status once told (on `err`) why there is
// none: not in the index (kWrongData), or not a name at all (kWrongCommandLine).
Result<engine::IndexEntry, Told> FindInvestment(const engine::DataDirectory& directory,
                                                const std::string& typed, std::ostream& err);

// What the user is told when an investment of the index cannot be opened or read.
std::string InvestmentRefusalText(const engine::DirectoryError& error);

// What a command that reads the data starts from.
struct OpenedData {
  BatchClock clock;  // today from --today
  int32_t today;     // stored date YYYYMMDD
  engine::DataDirectory directory;
  std::map<std::string, double> prices;  // today's prices of --price NAME=P, by name key
};

// The prologue of a command that reads the data: today, kestra.dat opened read-only and the
// prices typed; or the exit status once told why not (no kestra.dat or one that cannot be read:
// kWrongData; a price for a name that is no investment, as FindInvestment).
Result<OpenedData, Told> OpenData(BatchEnvironment& env, std::optional<int32_t> today = {},
                                  const NamedPrices& prices = {});

// The directory's lock for an import: it waits for no one, and is turned away while another
// program writes. Without a kestra.dat there is nothing to write to, and no lock is taken (no
// lock file is made): the lock, none, or the refusal once told that the import is turned away.
Result<std::optional<platform::DirectoryLock>, Told> LockForImport(BatchEnvironment& env);

}  // namespace kestra::batch

// What every batch command shares: its messages on standard error, today from --today, and the
// data directory opened read-only through the engine (kestra.dat is never created) with the
// messages a refusal gets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/data_directory.h"
#include "platform/clock.h"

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

// kestra.dat opened read-only with its entries loaded, or the message that says why it cannot
// be (missing, unreadable, of another version).
std::variant<engine::DataDirectory, std::string> OpenDirectory(platform::FileServices& files);

// The entry of a typed investment name, or the exit status once told (on `err`) why there is
// none: not in the index (kWrongData), or not a name at all (kWrongCommandLine).
std::variant<engine::IndexEntry, int> FindInvestment(const engine::DataDirectory& directory,
                                                     const std::string& typed, std::ostream& err);

// What the user is told when an investment of the index cannot be opened or read.
std::string InvestmentRefusalText(const engine::DirectoryError& error);

// Today's prices given as NAME=P, by the name key of each investment; or, as FindInvestment,
// the exit status once told why a name is none.
std::variant<std::map<std::string, double>, int> PricesByInvestment(
    const engine::DataDirectory& directory,
    const std::vector<std::pair<std::string, double>>& typed, std::ostream& err);

}  // namespace kestra::batch

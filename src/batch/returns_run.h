// What kestra returns and kestra report --html share: the options of today and its prices, the
// returns worked out over periods for the investments asked, and the end of the command.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "figures/period_returns.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// --today and --price NAME=P, as the returns take them.
void AddTodayAndPrices(CLI::App& command, std::string& today, std::vector<std::string>& prices);

// --today and --price NAME=P as the returns read them: today first, then the prices; the
// refusal once the first wrong one is told.
struct TodayAndPrices {
  std::optional<int32_t> today;  // stored date YYYYMMDD
  NamedPrices prices;
};
Result<TodayAndPrices, Told> ReadTodayAndPrices(const std::string& today,
                                                const std::vector<std::string>& prices,
                                                std::ostream& err);

// --benchmark NAME, as the returns take it.
void AddBenchmarkOption(CLI::App& command, std::string& benchmark);

// The entry of the benchmark typed (nothing when none was), or the exit status once told why
// there is none.
Result<std::optional<engine::IndexEntry>, Told> FindBenchmark(
    const engine::DataDirectory& directory, const std::string& typed, std::ostream& err);

// The returns over `periods` (checked) of the investments named as typed (none: every one but
// the sample files, and the portfolio), beside `benchmark` if any. An investment that cannot be
// opened and a holding sold beyond its shares are told; a file that cannot be read ends it,
// with the exit status once told.
Result<figures::ReturnsOutcome, Told> WorkOutReturns(
    OpenedData& data, const std::vector<std::string>& names, std::string_view periods,
    const std::optional<engine::IndexEntry>& benchmark, std::ostream& err);

// The exit status once what was written has left standard output: kWrongData when an
// investment was refused, or `unsound` (figures that could not be worked out).
int FinishReturns(BatchEnvironment& env, const figures::ReturnsOutcome& outcome, bool unsound);

}  // namespace kestra::batch

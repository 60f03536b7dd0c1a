// What several commands' options share: the values typed and how they are checked (a date mask,
// today's date, a price, NAME=P, SYMBOL=NAME), and the options that more than one command takes.
// A wrong value is told on standard error, after "kestra: ", once; the reading then gives the
// refusal told, which ends the command with kWrongCommandLine.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/exit_status.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// Pairs of a name as typed and what goes with it: NAME=P, SYMBOL=NAME.
using NamedPrices = std::vector<std::pair<std::string, double>>;
using NamedTargets = std::vector<std::pair<std::string, std::string>>;

// Tells `message` on `err` and gives the refusal told (a wrong command line), for a reading to
// return.
Told Refuse(std::ostream& err, const std::string& message);

// Digits only, 1 to 8 of them.
bool AllDigits(std::string_view text);

// A price as typed: a number.
std::optional<double> ReadPrice(std::string_view text);

// --begin or --end (`option`): a valid entry date MMDDYYYY, or 0 or 99999999 for no bound;
// `untyped` when not typed; the refusal once a wrong one is told.
Result<int32_t, Told> ReadMaskOption(std::string_view option, const std::string& text,
                                     int32_t untyped, std::ostream& err);

// --today YYYYMMDD, when typed; the refusal once a wrong one is told.
Result<std::optional<int32_t>, Told> ReadTodayOption(const std::string& text, std::ostream& err);

// --price NAME=P, once for each investment; the refusal once a wrong one is told.
Result<NamedPrices, Told> ReadNamedPrices(const std::vector<std::string>& texts, std::ostream& err);

// --target KEY=NAME (KEY spelt as `form` says: SYMBOL=NAME, SECURITY=NAME), the key trimmed;
// the refusal once a wrong one is told.
Result<NamedTargets, Told> ReadTargets(const std::vector<std::string>& texts, std::string_view form,
                                       std::ostream& err);

// An option that may be given again and again, each time with one value.
void AddRepeatedOption(CLI::App& command, const std::string& name, std::vector<std::string>& texts,
                       const std::string& help, const std::string& placeholder);

// --csv, and --json that excludes it.
void AddCsvAndJsonFlags(CLI::App& command, bool& csv, bool& json, const std::string& csvHelp,
                        const std::string& jsonHelp);

}  // namespace kestra::batch

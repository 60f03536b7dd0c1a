/*
 * Turns the batch commands' command-line texts into values: dates, date masks, prices, NAME=P
 * prices and targets. Each text that cannot be read is told on standard error after "kestra: " and
 * gives kWrongCommandLine. It also adds repeated options and the --csv/--json pair to a CLI11
 * command.
 */
#include "batch/option_reading.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>

#include "engine/date_range.h"
#include "values/dates.h"
#include "values/number_reading.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// YYYYMMDD, a day of the calendar.
std::optional<int32_t> ReadToday(std::string_view text) {
  // AllDigits caps the length at 8, so this accepts exactly 8 digits. For example, 19950101 gives
  // year 1995, month 1, day 1, and the calendar must accept that day before values::ValidDate is
  // asked about its SwapDateForm.
  if (!AllDigits(text) || text.size() != 8) return std::nullopt;
  const int32_t date = std::stoi(std::string(text));
  const std::chrono::year_month_day day{std::chrono::year(date / 10000),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date % 100))};
  if (!day.ok() || !values::ValidDate(values::SwapDateForm(date))) return std::nullopt;
  return date;
}

// A date mask as the command line gives it: a valid entry date, or one of the masks that stand
// for no bound (0, 99999999).
std::optional<int32_t> ReadMask(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  const int32_t mask = std::stoi(std::string(text));
  // The two no-bound masks are accepted before ValidDate is asked; any other number must be a
  // valid entry date.
  if (mask == engine::kNoBeginMask || mask == engine::kNoEndMask || values::ValidDate(mask)) {
    return mask;
  }
  return std::nullopt;
}

}  // namespace

Told Refuse(std::ostream& err, const std::string& message) {
  err << "kestra: " << message << "\n";
  return Told{kWrongCommandLine};
}

bool AllDigits(std::string_view text) {
  // At most 8 digits keeps every value below 100000000, inside int32_t, so the std::stoi calls
  // after it cannot overflow; an empty text is not digits.
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<double> ReadPrice(std::string_view text) {
  if (!values::SpellsANumber(text)) return std::nullopt;
  return values::ReadNumber(text);
}

Result<int32_t, Told> ReadMaskOption(std::string_view option, const std::string& text,
                                     int32_t untyped, std::ostream& err) {
  // An option not typed gives the caller's default, untouched.
  if (text.empty()) return untyped;
  const std::optional<int32_t> read = ReadMask(text);
  if (!read) {
    return Refuse(err, std::string(option) + " " + text + " is not a date MMDDYYYY.");
  }
  return *read;
}

Result<std::optional<int32_t>, Told> ReadTodayOption(const std::string& text, std::ostream& err) {
  // Not typed is not an error: an empty optional, not a refusal.
  if (text.empty()) return std::optional<int32_t>();
  std::optional<int32_t> today = ReadToday(text);
  if (!today) {
    err << "kestra: --today " << text << " is not a date YYYYMMDD.\n";
    return Told{kWrongCommandLine};
  }
  return today;
}

Result<NamedPrices, Told> ReadNamedPrices(const std::vector<std::string>& texts,
                                          std::ostream& err) {
  NamedPrices prices;
  for (const std::string& text : texts) {
    // The first '=' splits: ABC=12.5 gives name ABC and price 12.5. A text with no '=' or with an
    // empty name, as in =12.5, is refused.
    const size_t equals = text.find('=');
    const std::optional<double> price =
        equals == std::string::npos ? std::nullopt : ReadPrice(text.substr(equals + 1));
    if (!price || equals == 0) {
      err << "kestra: --price " << text << " is not NAME=P.\n";
      return Told{kWrongCommandLine};
    }
    prices.emplace_back(text.substr(0, equals), *price);
  }
  return prices;
}

Result<NamedTargets, Told> ReadTargets(const std::vector<std::string>& texts, std::string_view form,
                                       std::ostream& err) {
  NamedTargets targets;
  for (const std::string& text : texts) {
    // The last '=' splits, so a name may hold '=': a=b=c gives name a=b and value c. The name is
    // stored trimmed and the value as typed, but both must be non-blank.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || values::Trimmed(text.substr(0, equals)).empty() ||
        values::Trimmed(text.substr(equals + 1)).empty()) {
      err << "kestra: --target " << text << " is not " << form << ".\n";
      return Told{kWrongCommandLine};
    }
    targets.emplace_back(values::Trimmed(text.substr(0, equals)), text.substr(equals + 1));
  }
  return targets;
}

void AddRepeatedOption(CLI::App& command, const std::string& name, std::vector<std::string>& texts,
                       const std::string& help, const std::string& placeholder) {
  // Each occurrence takes one value, and TakeAll keeps every occurrence's value in order.
  command.add_option(name, texts, help)
      ->type_name(placeholder)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void AddCsvAndJsonFlags(CLI::App& command, bool& csv, bool& json, const std::string& csvHelp,
                        const std::string& jsonHelp) {
  CLI::Option* csvFlag = command.add_flag("--csv", csv, csvHelp);
  // CLI11 refuses a command line that gives both flags.
  command.add_flag("--json", json, jsonHelp)->excludes(csvFlag);
}

}  // namespace kestra::batch

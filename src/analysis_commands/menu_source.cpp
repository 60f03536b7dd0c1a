/*
 * Opens the portfolio's investments read-only for the Analysis menu's reports and supplies today's
 * prices for them. Open closes the previous file before opening the next, so only one investment
 * is held at a time. A refused open is alerted and returned as an empty optional, so the caller
 * leaves that investment out. GivenPrice records every answer by name key, including a blank one,
 * so no investment is asked twice. Cancel stops the asking for every later investment.
 */
#include "analysis_commands/menu_source.h"

#include <cmath>

#include "analysis_commands/analysis_dialog.h"
#include "file_commands/program_tables.h"
#include "forms/report_stream.h"
#include "forms/transaction_report.h"
#include "shell/messages.h"
#include "values/number_reading.h"
#include "values/text.h"

namespace kestra::analysis_commands {

Result<std::optional<engine::InvestmentReading>> MenuSource::Open(const engine::IndexEntry& entry) {
  // The previous investment's file is released first, so a refused open leaves none held.
  open_.reset();
  auto opened = program_.session.directory->OpenInvestment(entry, engine::Access::kReadOnly);
  if (!opened) {
    const std::string name = values::TrimRight(entry.name);
    if (!file_commands::AlertedAsDamagedOrOld(program_, opened.failure(), name)) {
      shell::ShowAlert(program_,
                       forms::ReadFailureText(forms::MessageName(name), opened.failure().code));
    }
    // An empty optional, not a Failure: the investment is skipped and the report goes on.
    return std::optional<engine::InvestmentReading>();
  }
  open_.emplace(std::move(*opened));
  const Result<engine::InvestmentReading> reading = open_->LoadKeys();
  // A failure to load the keys is passed up as a Failure, unlike a refused open.
  if (!reading) return Failure{reading.error()};
  return std::optional<engine::InvestmentReading>(*reading);
}

std::optional<double> MenuSource::GivenPrice(std::string_view nameKey) const {
  const std::string key(nameKey);
  // A recorded answer is returned as it stands, even an empty one, so the question is never
  // repeated.
  if (const auto known = given_.find(key); known != given_.end()) return known->second;
  if (!askPrices_) return std::nullopt;
  AnalysisQuestions questions;
  questions.title = "Today's Price (blank: the last one)";
  questions.typed.push_back({"Price of " + values::TrimRight(key) + ":", "", 12});
  std::optional<double> price;
  for (;;) {
    // Cancel records no price for this investment and turns the asking off for the rest of the
    // report.
    if (!AskAnalysisQuestions(program_, questions)) {
      askPrices_ = false;
      break;
    }
    const std::string typed(values::TrimmedView(questions.typed[0].answer));
    if (typed.empty()) break;
    price = TypedPrice(typed);
    if (price) break;
    // A wrong answer is told and the question is asked again; the loop ends only on Cancel, a
    // blank answer or a good price.
    shell::ShowAlert(program_, "A price is a number above zero.");
  }
  given_[key] = price;
  return price;
}

std::optional<double> TypedPrice(std::string_view text) {
  if (!values::SpellsANumber(text)) return std::nullopt;
  const double price = values::ReadNumber(text);
  // For example, "0" and "-3" give nothing, as does any result that is not finite.
  if (!std::isfinite(price) || price <= 0) return std::nullopt;
  return price;
}

}  // namespace kestra::analysis_commands

/*
 * Answers the writers' questions for a batch command from the command line. UseDirectory must be
 * called before OpenForPortfolio, which opens each investment through that directory.
 * OpenForPortfolio releases the previous investment, tells a refusal and returns an empty
 * optional, and makes the entry the heading of the pages that follow.
 */
#include "batch/batch_front_end.h"

#include <utility>

#include "batch/batch_directory.h"
#include "forms/transaction_report.h"
#include "values/text.h"

namespace kestra::batch {

void BatchFrontEnd::GivePrices(std::optional<double> any, std::map<std::string, double> byName) {
  price_ = any;
  prices_ = std::move(byName);
}

forms::PageHeading BatchFrontEnd::Heading() const {
  return {"Filename: " + forms::MessageName(current_.name),
          values::TrimRight(current_.description)};
}

void BatchFrontEnd::Tell(std::string_view message) {
  batch::Tell(err_, std::string(message));
}

double BatchFrontEnd::TodaysPrice(const engine::PriceQuestion& question) {
  // Precedence: the single --price first, then a price given for this name key, then the
  // investment's last price.
  if (price_) return *price_;
  const auto given = prices_.find(question.nameKey);
  if (given != prices_.end()) return given->second;
  return question.lastPrice;
}

Result<std::optional<engine::InvestmentReading>> BatchFrontEnd::OpenForPortfolio(
    const engine::IndexEntry& entry) {
  open_.reset();
  auto opened = directory_->OpenInvestment(entry, engine::Access::kReadOnly);
  if (!opened) {
    Tell(InvestmentRefusalText(opened.failure()));
    return std::optional<engine::InvestmentReading>();
  }
  open_.emplace(std::move(*opened));
  Heads(entry);
  const Result<engine::InvestmentReading> reading = open_->LoadKeys();
  if (!reading) return Failure{reading.error()};
  return std::optional<engine::InvestmentReading>(*reading);
}

}  // namespace kestra::batch

// The engine as another program uses it: open a data directory, find an investment, list its
// transactions and print its rate. No screen and no batch command: the engine and the base
// libraries only.
//
//   list_investment DIRECTORY NAME [YYYYMMDD]
//
// A holding still held is valued at its last price, on the given day (today by default).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/data_directory.h"
#include "engine/internal_rate.h"
#include "engine/listing_run.h"
#include "engine/rate_inputs.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "values/dates.h"

namespace {

using namespace kestra;

// Prints each listed line and answers the price question with the last price.
class PrintingObserver final : public engine::ListingObserver {
 public:
  void TransactionLine(const engine::ListingLine& line) override {
    std::printf("%06d  %-9s %12.2f %10.3f %12.3f\n", line.lineDate, line.description.c_str(),
                line.amount, line.shares, line.balance);
  }
  void NoTransactions() override { std::printf("no transactions\n"); }
  void TransactionsEnded() override {}
  double TodaysPrice(const engine::PriceQuestion& question) override { return question.lastPrice; }
  void ValueToday(const engine::ListingLine& line) override {
    std::printf("value today %.2f (%.3f shares at %.2f)\n", line.value, line.balance, line.price);
  }
  void Summary(const engine::ListingSummary&) override {}
};

// Why the directory or the investment could not be opened, in words.
std::string Refusal(const engine::DirectoryError& error) {
  switch (error.problem) {
    case engine::Problem::kNoIndex:
      return "there is no kestra.dat in this directory";
    case engine::Problem::kCannotRead:
      return error.file + " could not be read (error " + std::to_string(error.code) + ")";
    case engine::Problem::kWrongVersion:
      return error.file + " is of another version: convert it with kesmend first";
    case engine::Problem::kNotInIndex:
      return "there is no investment of that name";
    case engine::Problem::kIllegalName:
      return "that is not a name an investment can have";
    case engine::Problem::kInIndex:
      return "there is an investment of that name already";
  }
  return "it could not be opened";
}

int32_t Today() {
  const platform::DateTime now = platform::SystemClock().Now();
  return values::StoredDate(now.year, now.month, now.day);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: list_investment DIRECTORY NAME [YYYYMMDD]\n");
    return 2;
  }
  platform::LocalFiles files(argv[1]);
  auto directory = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
  if (!directory.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], Refusal(directory.failure()).c_str());
    return 1;
  }
  auto entry = directory->Find(argv[2]);
  if (!entry.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], Refusal(entry.failure()).c_str());
    return 1;
  }
  auto investment = directory->OpenInvestment(*entry, engine::Access::kReadOnly);
  if (!investment.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], Refusal(investment.failure()).c_str());
    return 1;
  }
  if (const auto loaded = investment->LoadKeys(); !loaded.ok()) {
    std::fprintf(stderr, "%s: its transactions could not be read\n", argv[2]);
    return 1;
  }

  const int32_t today = argc == 4 ? std::atoi(argv[3]) : Today();
  int32_t begin = 0;
  int32_t end = engine::kNoEndMask;
  const engine::ReportDates dates{engine::ApplyDateMasks(begin, end), today,
                                  values::DayNumber(today)};
  PrintingObserver observer;
  engine::CashFlowTable table;
  const auto results = engine::RunListing(investment->Reading(), dates, table, observer);
  if (!results.ok()) {
    std::fprintf(stderr, "%s: the listing stopped (error %d)\n", argv[2], results.error());
    return 1;
  }
  engine::RateInputs rate;
  rate.table = table;
  engine::AppendTerminalValue(rate.table, *results);
  rate.endDay = results->lastDay;
  rate.guess = results->annualizedReturn;
  if (rate.endDay == 0) {
    std::printf("no rate: nothing was listed\n");
    return 0;
  }
  const float computed = engine::ComputeRate(rate);
  if (computed == engine::kRateFailed) {
    std::printf("no rate: the iteration did not settle\n");
  } else {
    std::printf("internal rate of return %.2f%% a year\n", 100.0 * computed);
  }
  return 0;
}

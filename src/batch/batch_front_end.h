// The writers' front end for the batch commands (list, combined, basis, holdings, gains): the
// writers' questions answered from the command line:
//   today's price     --price for list, NAME=P for combined; else the investment's last share
//                     price (its last non-zero price up to the end of the range)
//   what the user would be told   standard error, after "kestra: "
// Nothing is drawn and nothing is waited for.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "engine/data_directory.h"
#include "forms/report_front_end.h"
#include "platform/clock.h"

namespace kestra::batch {

class BatchFrontEnd final : public forms::ReportFrontEnd {
 public:
  BatchFrontEnd(const platform::Clock& clock, std::ostream& err) : clock_(clock), err_(err) {}

  // Today's prices given on the command line: for the one investment, and by name key.
  void GivePrices(std::optional<double> any, std::map<std::string, double> byName);
  // The directory a portfolio's investments are opened from.
  void UseDirectory(engine::DataDirectory& directory) { directory_ = &directory; }
  // The investment the next pages are headed with.
  void Heads(const engine::IndexEntry& entry) { current_ = entry; }

  platform::DateTime Now() const override { return clock_.Now(); }
  forms::PageHeading Heading() const override;
  void Tell(std::string_view message) override;
  double TodaysPrice(const engine::PriceQuestion& question) override;
  Result<std::optional<engine::InvestmentReading>> OpenForPortfolio(
      const engine::IndexEntry& entry) override;

 private:
  const platform::Clock& clock_;
  std::ostream& err_;
  std::optional<double> price_;
  std::map<std::string, double> prices_;
  engine::DataDirectory* directory_ = nullptr;
  engine::IndexEntry current_;
  std::optional<engine::InvestmentFile> open_;  // the portfolio's investment being listed
};

}  // namespace kestra::batch

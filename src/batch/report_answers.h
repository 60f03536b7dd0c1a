// What a batch report answers where the menus would wait for the user:
//   the today's-price question   the price given for the investment being listed, or else its
//                                last share price (the last non-zero price up to the end of
//                                the range), typed as the shortest text that reads back exactly
//   an alert box                 its text goes to the message stream; OK
// Anything else gets no answer: the input has ended.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/event.h"
#include "shell/program.h"

namespace kestra::batch {

struct TodaysPrices {
  std::optional<double> any;             // list: for the one investment
  std::map<std::string, double> byName;  // combined: by name key
};

class ReportAnswers {
 public:
  ReportAnswers(shell::Program& program, std::ostream& messages, TodaysPrices prices)
      : program_(program), messages_(messages), prices_(std::move(prices)) {}

  std::vector<console::Event> operator()();

 private:
  bool PriceQuestionShown() const;
  // The text of the alert box on top, or nothing when the top window is not one.
  std::optional<std::string> AlertText() const;
  // The price for the current investment.
  double TodaysPrice() const;
  double LastSharePrice() const;

  shell::Program& program_;
  std::ostream& messages_;
  TodaysPrices prices_;
};

// Keys that type a number so that it reads back as exactly that number, then Enter.
std::vector<console::Event> TypedNumber(double value);

}  // namespace kestra::batch

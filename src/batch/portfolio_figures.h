// What kestra holdings, gains and income share: the lot method and the form as typed, and the
// run: the portfolio's investments opened read-only as Combined IRR opens them (sample files
// left out unless named, a file of another version refused and told), the figures computed by
// src/figures and written to standard output in the form asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_directory.h"
#include "batch/batch_front_end.h"
#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "engine/data_directory.h"
#include "engine/lot_ledger.h"
#include "figures/holdings.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

enum class FiguresForm { kTable, kCsv, kJson };

// The figures in the form asked for, by the writers of each form.
template <typename Figures>
std::string InForm(FiguresForm form, const Figures& figures, std::string (*csv)(const Figures&),
                   std::string (*json)(const Figures&), std::string (*table)(const Figures&)) {
  switch (form) {
    case FiguresForm::kCsv:
      return csv(figures);
    case FiguresForm::kJson:
      return json(figures);
    case FiguresForm::kTable:
      break;
  }
  return table(figures);
}

// The lot method and the form of holdings and gains.
struct LotChoices {
  engine::LotMethod method = engine::LotMethod::kFifo;
  FiguresForm form = FiguresForm::kTable;
};

// --method and --csv or --json, as typed.
struct LotTexts {
  std::string method;
  bool csv = false;
  bool json = false;

  void AddTo(CLI::App& command);
  // The choices typed; the refusal once a wrong one is told.
  Result<LotChoices, Told> Read(std::ostream& err) const;
};

// A source of the portfolio's investments whose prices are those of --price NAME=P, by name key.
class TypedPricesSource : public figures::InvestmentSource {
 public:
  explicit TypedPricesSource(const std::map<std::string, double>& prices) : prices_(prices) {}
  std::optional<double> GivenPrice(std::string_view nameKey) const override;

 private:
  const std::map<std::string, double>& prices_;
};

// The investments opened through the batch front end, which tells each refusal, and priced
// today at the prices typed.
class BatchSource final : public TypedPricesSource {
 public:
  BatchSource(BatchFrontEnd& frontEnd, const std::map<std::string, double>& prices)
      : TypedPricesSource(prices), frontEnd_(frontEnd) {}
  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override;

 private:
  BatchFrontEnd& frontEnd_;
};

// The figures of the portfolio's investments as text, their problems into `problems`.
using FiguresWriter = std::function<std::string(const engine::DataDirectory& directory,
                                                int32_t today, figures::InvestmentSource& source,
                                                figures::PortfolioProblems& problems)>;

// Writes the figures on standard output. A file of another version is skipped and told, a cost
// basis the lots cannot give is told; either makes the status kWrongData after the output.
int RunPortfolioFigures(BatchEnvironment& env, std::optional<int32_t> today,
                        const NamedPrices& prices, const FiguresWriter& write);

// The investments named as typed (each once, in the index's name order), or, when none is, every
// one but the sample files; the refusal once told why a name is none (as FindInvestment).
Result<std::vector<engine::IndexEntry>, Told> ChosenInvestments(
    const engine::DataDirectory& directory, const std::vector<std::string>& names,
    std::ostream& err);

// The second half of RunPortfolioFigures, for a command that opened the data itself.
int WriteFigures(BatchEnvironment& env, OpenedData& data, const FiguresWriter& write);

}  // namespace kestra::batch

/*
 * Writes a transaction listing report, for one investment or for every investment of an index, to
 * a ReportStream, and ends it with the internal rate of return. The engine drives the listing
 * through observer callbacks: a ListingPrinter prints each investment, and for a portfolio
 * PortfolioPrinter makes a fresh one for each investment the front end opens. The listing fills
 * RateInputs. Finish then writes the rate line and the last line end, closes the stream, and
 * returns a ReportOutcome recording what failed and which file messages should name.
 */
#include "forms/transaction_report.h"

#include <memory>
#include <optional>

#include "engine/internal_rate.h"
#include "engine/rate_inputs.h"
#include "values/picture.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

// The name messages give the index file when it cannot be read.
constexpr const char* kIndexMessageName = "Kestra.dat";

// Each investment of a portfolio listed under its own header, a line end after each.
class PortfolioPrinter final : public engine::PortfolioObserver {
 public:
  PortfolioPrinter(ReportStream& out, DateMasks masks) : out_(out), masks_(masks) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    return out_.frontEnd().OpenForPortfolio(entry);
  }
  // Each call replaces, and so destroys, the previous investment's printer; the returned reference
  // stays valid only until the next call.
  engine::ListingObserver& Listing(const engine::InvestmentReading& investment) override {
    printer_ = std::make_unique<ListingPrinter>(out_, investment, masks_);
    printer_->Open();
    return *printer_;
  }
  void Listed(const engine::CashFlowTable& /*flows*/,
              const engine::ListingResults& /*results*/) override {
    out_.EndLine();
  }
  // 0 while the stream has not failed, otherwise its first write error.
  int OutputError() const override { return out_.error(); }

 private:
  ReportStream& out_;
  DateMasks masks_;
  std::unique_ptr<ListingPrinter> printer_;
};

// The rate line, without its line end.
void WriteRateLine(ReportStream& out, engine::RateInputs& rate, bool combined) {
  const ReportColors c = out.colors();
  // A file gets a quoted label with no colour change; the screen and printer get the full wording
  // in the normal colours.
  if (out.ToFile()) {
    out.Print("\"IRR:\"");
  } else {
    out.SetColor(c.fore, c.back);
    out.Print("Internal Rate of Return = ");
  }

  // "Please Wait" at the cursor while the rate is worked out, whatever the destination.
  ReportPresenter* presenter = out.presenter();
  // The waiting note brackets only the rate computation, and only when a presenter exists.
  if (presenter != nullptr) presenter->ShowWaitingNote();
  const float result = engine::ComputeRate(rate);
  if (presenter != nullptr) presenter->RemoveWaitingNote();
  out.SetColor(c.intense, c.back);

  // kRateFailed marks an iteration that found no rate; it is printed as the word Overflow instead
  // of a number.
  const bool overflow = result == engine::kRateFailed;
  const double shown = static_cast<double>(result);
  if (out.ToFile()) {
    out.Print(overflow ? ",\"Overflow\"" : values::FormatPicture("_,+###.###", shown));
    // A combined rate line ends itself here; an investment's line is ended by Finish.
    if (combined) {
      out.Print(",\" Cons.\",\"Portfol.\"");
      out.EndLine();
    }
  } else {
    out.Print(overflow ? "Overflow" : values::FormatPicture("###.###-", shown));
    if (combined) {
      out.Print(" Consolidated Portfolio");
      out.EndLine();
    }
  }
}

// The rate line when anything was listed, the last line end and the closing of the stream.
ReportOutcome Finish(ReportStream& out, engine::RateInputs& rate, bool combined,
                     ReportOutcome outcome) {
  // On the screen the rate's line is ended before the key wait, which would otherwise write
  // "Press a key to continue" over the rate; the stream carries the same text either way.
  bool lineEnded = false;
  // rate.endDay stays 0 unless something was listed, so an empty or failed listing gets no rate
  // line; a stream that has already failed skips it too.
  if (outcome.ended.ok() && !out.failed() && rate.endDay != 0) {
    WriteRateLine(out, rate, combined);
    outcome.rateWritten = !out.failed();
    if (out.ToScreen()) {
      // A combined rate line is already ended, so only a single investment's line needs ending
      // before the key wait.
      if (!combined) {
        out.EndLine();
        lineEnded = true;
      }
      if (ReportPresenter* presenter = out.presenter()) presenter->PressAnyKey();
    }
  }
  // Otherwise the report's last line end comes here, after the key wait on the screen.
  if (!lineEnded) out.EndLine();
  // written carries the first write or close failure, which the caller sees apart from ended.
  outcome.written = out.Close();
  return outcome;
}

}  // namespace

// "FUND  " gives "FUND.DAT".
std::string MessageName(std::string_view nameKey) {
  return values::TrimRight(nameKey) + ".DAT";
}

ReportOutcome WriteInvestmentReport(ReportStream& out,
                                    const Result<engine::InvestmentReading>& investment,
                                    std::string_view nameKey, const engine::ReportDates& dates,
                                    DateMasks masks) {
  engine::RateInputs rate;
  ReportOutcome outcome;
  if (!investment) {
    outcome.ended = Failure{investment.error()};
  } else {
    ListingPrinter printer(out, *investment, masks);
    printer.Open();
    const Result<engine::ListingResults> results =
        engine::RunListing(*investment, dates, rate.table, printer);
    // When the stream has failed, ended stays ok and endDay stays 0. The failure reaches the
    // caller through written, and no rate line is attempted.
    if (!out.failed()) {
      if (!results) {
        outcome.ended = Failure{results.error()};
      } else {
        // The terminal value closes the cash-flow table, and the annualized return seeds the rate
        // iteration.
        engine::AppendTerminalValue(rate.table, *results);
        rate.endDay = results->lastDay;
        rate.guess = results->annualizedReturn;
      }
    }
  }
  if (!outcome.ended.ok()) outcome.failedFile = MessageName(nameKey);
  return Finish(out, rate, false, outcome);
}

ReportOutcome WritePortfolioReport(ReportStream& out,
                                   const Result<std::vector<engine::IndexEntry>>& index,
                                   const engine::ReportDates& dates, DateMasks masks) {
  ReportOutcome outcome;
  // An unreadable index still goes through Finish, so the stream gets its line end and is closed;
  // the failed ended status keeps the rate line out.
  if (!index) {
    outcome.ended = Failure{index.error()};
    outcome.failedFile = kIndexMessageName;
    engine::RateInputs none;
    return Finish(out, none, true, outcome);
  }
  PortfolioPrinter printer(out, masks);
  engine::PortfolioRun run = engine::RunPortfolio(*index, dates, printer);
  // The run supplies the combined rate inputs and the count of refused files.
  outcome.refusedFiles = run.refusedFiles;
  outcome.ended = run.ended;
  if (!run.ended.ok()) outcome.failedFile = MessageName(run.failedNameKey);
  return Finish(out, run.rate, true, outcome);
}

}  // namespace kestra::forms

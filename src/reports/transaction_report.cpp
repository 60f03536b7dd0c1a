#include "reports/transaction_report.h"

#include <span>
#include <string>
#include <vector>

#include "reports/cash_flows.h"
#include "reports/internal_rate.h"
#include "reports/listing.h"
#include "reports/report_destination.h"
#include "store/program_tables.h"
#include "values/number_text.h"
#include "values/picture.h"

namespace kestra::reports {

namespace {

// The cash flows of the report and what the rate is computed from.
struct RateInputs {
  std::vector<CashFlow> flows;
  size_t count = 0;    // elements used
  int32_t endDay = 0;  // the rate's end day; 0: nothing was listed, no rate
  float guess = 0;     // the first guess: an annualized return of the listing
};

// Appends an investment's terminal element: minus the value it holds at the end.
void AppendTerminalValue(RateInputs& rate, const ListingResults& results) {
  if (rate.count >= rate.flows.size()) rate.flows.resize(rate.count + 1);
  CashFlow& terminal = rate.flows[rate.count++];
  terminal.amount = results.terminalValue;
  // A holding that was never valued on an end day (no out-of-pocket cost in range) stands at the
  // day of its last transaction rather than at day 0, thousands of years before any other flow.
  terminal.day = results.endDay != 0 ? results.endDay : results.lastDay;
}

std::string InvestmentFileName(const shell::Program& program) {
  std::string name = program.currentInvestment.name;
  name.erase(name.find_last_not_of(' ') + 1);
  return name + ".DAT";
}

void ShowReadFailure(shell::Program& program, int error) {
  shell::ShowAlert(program, "The file " + InvestmentFileName(program) +
                                " cannot be read or written (error" +
                                values::NumberText(error, values::Precision::kSingle) + ").");
}

// The listing of the investment open in slot 2; 0, or the error that ended it when its file
// could not be read (the stream's own failures are the stream's).
int ListOpenInvestment(ReportStream& out, RateInputs& rate) {
  shell::Program& program = out.program();
  if (Status loaded = store::LoadTransactionKeys(program); !loaded) return loaded.error();
  rate.flows.assign(program.transactionKeys->size() + 1, CashFlow{});
  rate.count = 0;
  const Result<ListingResults> results = ListTransactions(out, rate.flows, rate.count);
  if (!results) return out.failed() ? 0 : results.error();
  AppendTerminalValue(rate, *results);
  rate.endDay = results->lastDay;
  rate.guess = results->annualizedReturn;
  return 0;
}

// The rate line, without its line end. "Please Wait" is shown on the screen whatever the
// destination, at the cursor, while the rate is computed.
void WriteRateLine(ReportStream& out, RateInputs& rate, bool combined) {
  shell::Program& program = out.program();
  const shell::ColorSettings& c = program.colors;
  console::Screen& screen = program.screen();
  if (out.ToFile()) {
    out.Print("\"IRR:\"");
  } else {
    out.SetColor(c.fore, c.back);
    out.Print("Internal Rate of Return = ");
  }

  const int row = screen.cursorRow();
  const int column = screen.cursorColumn();
  screen.SetColor(c.prompt < 16 ? c.prompt + 16 : c.prompt, c.back);
  screen.Print("Please Wait");
  program.display().Present();
  float result = kRateFailed;
  (void)SafeInternalRate(rate.guess, rate.endDay, std::span(rate.flows).first(rate.count), result);
  screen.Locate(row, column);
  screen.Print(std::string(11, ' '));
  screen.Locate(row, column);
  out.SetColor(c.intense, c.back);

  const bool overflow = result == kRateFailed;
  const double shown = static_cast<double>(result);
  if (out.ToFile()) {
    out.Print(overflow ? ",\"Overflow\"" : values::FormatPicture("_,+###.###", shown));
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

}  // namespace

void TransactionReport(shell::Program& program, bool combined) {
  if (combined) return;
  std::unique_ptr<ReportStream> out = ChooseReportDestination(program, "List Trans.");
  if (!out) return;

  RateInputs rate;
  const int readError = ListOpenInvestment(*out, rate);
  // On the screen the rate's line is ended before the key wait, which would otherwise write
  // "Press a key to continue" over the rate; the stream carries the same text either way.
  bool lineEnded = false;
  if (readError == 0 && !out->failed() && rate.endDay != 0) {
    WriteRateLine(*out, rate, combined);
    if (out->ToScreen()) {
      if (!combined) {
        out->EndLine();
        lineEnded = true;
      }
      shell::PressAnyKey(program);
    }
  }
  if (!lineEnded) out->EndLine();

  const int16_t destination = out->destination();
  const Status closed = out->Close();
  if (readError != 0) {
    ShowReadFailure(program, readError);
  } else if (!closed) {
    shell::ShowAlert(program, ReportFailureText(program, destination, closed.error()));
  }
}

}  // namespace kestra::reports

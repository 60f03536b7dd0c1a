/*
 * ListingPrinter writes one investment's listing to a report stream: to the screen with colors, to
 * a file as CSV rows, or otherwise as printed text. lineCount_ counts the rows written, and Check
 * passes it, with the rule for the kind of line, to NextPageIfFull, which reprints the column
 * headings on a new page. TodaysPrice stores the screen row of its question in questionRow_, and
 * ValueToday returns to that row, so ValueToday must come after TodaysPrice.
 */
#include "forms/listing_layout.h"

#include "forms/listing_text.h"
#include "forms/page_header.h"
#include "values/number_text.h"
#include "values/picture.h"

namespace kestra::forms {

namespace {

using values::FormatPicture;

// The page checks by PageCheck: a transaction's line, the line after the transactions, the price
// question, the summary.
constexpr PageRule kListingPages[] = {{PageRule::kAtRows, 45, true},
                                      {PageRule::kAtRows, 45},
                                      {PageRule::kFromRows, 44},
                                      {PageRule::kBeforeTotals, 40}};

}  // namespace

ListingPrinter::ListingPrinter(ReportStream& out, const engine::InvestmentReading& investment,
                               DateMasks masks)
    : out_(out),
      colors_(out.colors()),
      nameKey_(investment.nameKey),
      description_(investment.description),
      masks_(masks) {}

void ListingPrinter::Open() {
  // Resetting the page number restarts page counting for each listing.
  out_.pageNumber = 0;
  ReportPresenter* presenter = out_.presenter();
  if (out_.ToScreen()) {
    PrintPageHeader(out_);
    ColumnHeadings();
    if (presenter != nullptr) presenter->ScrollBelowCursor();
    out_.SetColor(colors_.intense, colors_.back);
  } else if (out_.ToFile()) {
    out_.Print(CsvHeadingLines(FileDateLine(out_.frontEnd().Now()), nameKey_, description_,
                               masks_.begin, masks_.end));
  }
  // Any report not shown on the screen moves the presenter below its working message, including a
  // file report.
  if (!out_.ToScreen() && presenter != nullptr) presenter->MoveBelowWorkingMessage();
}

void ListingPrinter::ColumnHeadings() {
  const ReportColors& c = colors_;
  out_.SetColor(c.intense, c.back);
  out_.Print("Date mask:");
  out_.Print(values::PrintedNumber(masks_.begin, values::Precision::kDouble));
  out_.Print("to");
  out_.Print(values::PrintedNumber(masks_.end, values::Precision::kDouble));
  out_.SetColor(c.column, c.back);
  out_.Tab(33);
  out_.Print("Share -------Balance-------");
  out_.Print(" Return on Investment");
  out_.EndLine();
  out_.Print(" Date  Desc         Amount      Price     Shares      Value");
  out_.Tab(63);
  out_.Print("Per  Cumul Avg Ann");
  out_.EndLine();
  out_.EndLine();
  out_.SetColor(c.fore, c.back);
}

void ListingPrinter::Check(PageCheck check) {
  // Each check picks its rule by its value less one, in the order of kListingPages.
  NextPageIfFull(
      out_, kListingPages[static_cast<int>(check) - 1], [this] { ColumnHeadings(); }, lineCount_);
}

void ListingPrinter::PrintFigures(const engine::ReturnFigures& figures) {
  if (engine::FigureShown(figures.period)) out_.Print(PrintedPeriod(*figures.period));
  if (engine::FigureShown(figures.cumul)) {
    out_.Tab(67);
    out_.Print(PrintedCumulOrAvgAnn(*figures.cumul));
  }
  if (engine::FigureShown(figures.avgAnn)) {
    out_.Tab(74);
    out_.Print(PrintedCumulOrAvgAnn(*figures.avgAnn));
  }
}

void ListingPrinter::TransactionLine(const engine::ListingLine& line) {
  // The line is counted before the check, so the page break sees the row about to be written.
  ++lineCount_;
  Check(PageCheck::kTransaction);
  if (out_.ToFile()) {
    // File output gets a CSV row and skips the colors and figures.
    out_.PrintWith([&line](std::string& text) { AppendCsvTransactionRow(text, line); });
    return;
  }
  out_.SetColor(colors_.intense, colors_.back);
  out_.Print(PrintedTransactionFields(line));
  PrintFigures(line.figures);
  out_.EndLine();
}

void ListingPrinter::EmptyLineAfterTransactions() {
  ++lineCount_;
  Check(PageCheck::kAfterTransactions);
  const ReportColors& c = colors_;
  out_.SetColor(c.intense, c.back);
  out_.EndLine();
  out_.SetColor(c.fore, c.back);
}

void ListingPrinter::TransactionsEnded() {
  EmptyLineAfterTransactions();
  out_.frontEnd().Finished();
}

void ListingPrinter::NoTransactions() {
  out_.frontEnd().Tell("No transactions available");
}

double ListingPrinter::TodaysPrice(const engine::PriceQuestion& question) {
  ReportPresenter* presenter = out_.presenter();
  // The row is read before the question is asked, so ValueToday can return to it later.
  const int row = presenter != nullptr ? presenter->PriceQuestionRow() : 0;
  // The question takes two rows of the page.
  lineCount_ += 2;
  Check(PageCheck::kQuestion);
  const double price = out_.frontEnd().TodaysPrice(question);
  questionRow_ = row;
  if (presenter == nullptr) return price;
  presenter->ReturnToPriceQuestion(row);
  out_.SetColor(colors_.intense, colors_.back);
  // A report that went elsewhere leaves no trace of the question on the screen.
  if (!out_.ToScreen()) presenter->ClearPriceQuestion(row);
  return price;
}

void ListingPrinter::ValueToday(const engine::ListingLine& line) {
  ReportPresenter* presenter = out_.presenter();
  if (presenter != nullptr) presenter->ReturnToPriceQuestion(questionRow_);
  if (out_.ToFile()) {
    out_.Print(CsvValueTodayRows(line));
    return;
  }
  out_.Print(PrintedValueTodayFields(line));
  PrintFigures(line.figures);
  out_.EndLine();
  // On the screen, the rest of the question below the line is cleared; printed output gets a blank
  // line instead.
  if (out_.ToScreen()) {
    // What is left of the question below the line.
    if (presenter != nullptr) presenter->ClearRestOfPriceQuestion();
  } else {
    out_.EndLine();
  }
}

void ListingPrinter::LabelAndValue(std::string_view label, const std::string& value) {
  const ReportColors& c = colors_;
  out_.SetColor(c.fore, c.back);
  out_.Print(label);
  out_.SetColor(c.intense, c.back);
  out_.Print(value);
}

void ListingPrinter::Summary(const engine::ListingSummary& s) {
  Check(PageCheck::kSummary);
  if (out_.ToFile()) {
    out_.Print(CsvSummaryRows(s));
    return;
  }
  LabelAndValue("Out of pocket costs = ", FormatPicture("$$,###,###.##", s.outOfPocketCost));
  LabelAndValue(", Total purchases = ", FormatPicture("$$,###,###.##", s.totalPurchases));
  out_.EndLine();
  LabelAndValue("Cash distributions = ", FormatPicture("$$,###,###.##-", s.cashDistributions));
  LabelAndValue(", Sales = ", FormatPicture("$$,###,###.##-", s.salesTotal));
  out_.EndLine();
  LabelAndValue("Realized + Unrealized Gain = ", FormatPicture("$$,###,###.##-", s.gain));
  out_.EndLine();
  // The split note is only shown when the history holds a split.
  if (s.splitSeen) {
    out_.SetColor(colors_.intense, colors_.back);
    out_.Tab(11);
    out_.Print(kSplitNote);
    out_.EndLine();
  }
  constexpr const char* kPrice = "#,###,###.##";
  LabelAndValue(" Low Buy price = ", FormatPicture(kPrice, s.buy.low));
  LabelAndValue(", High = ", FormatPicture(kPrice, s.buy.high));
  // An average is printed only when the summary holds one.
  if (s.averageBuy) LabelAndValue(", Average = ", FormatPicture(kPrice, *s.averageBuy));
  out_.EndLine();
  LabelAndValue("Low Sell price = ", FormatPicture(kPrice, s.sell.low));
  LabelAndValue(", High = ", FormatPicture(kPrice, s.sell.high));
  if (s.averageSell) LabelAndValue(", Average = ", FormatPicture(kPrice, *s.averageSell));
  out_.EndLine();
}

}  // namespace kestra::forms

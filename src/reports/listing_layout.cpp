/*
 * Lays out the transaction listing for the screen, the printer or a CSV file. The listing calls
 * Open, then TransactionLine for each line, then EmptyLineAfterTransactions, AskTodaysPrice,
 * ValueTodayLine and Summary. Most of these first add their lines to lineCount_ and call Check,
 * which starts a new page and repeats the column headings when the destination's limit is reached.
 * For a file no page limit is due, and rows are written as CSV.
 */
#include "reports/listing_layout.h"

#include "reports/listing_text.h"
#include "reports/page_header.h"
#include "shell/line_input.h"
#include "values/number_text.h"
#include "values/picture.h"

namespace kestra::reports {

namespace {

using values::FormatPicture;

constexpr int kRowsAboveListing = 7;  // the page header and the column headings
const std::string kBlankRow(79, ' ');

}  // namespace

// The prompt and the typing always appear on the screen, whatever the report's destination;
// afterwards the normal colour is restored.
std::string PromptForText(shell::Program& program, std::string_view text) {
  console::Screen& screen = program.screen();
  const shell::ColorSettings& c = program.colors;
  screen.SetColor(c.prompt, c.back);
  screen.Print(text);
  screen.Print(": ");
  screen.SetColor(c.intense, c.back);
  std::string typed = shell::ReadLine(program);
  screen.SetColor(c.fore, c.back);
  return typed;
}

ListingPrinter::ListingPrinter(ReportStream& out) : out_(out), program_(out.program()) {}

void ListingPrinter::Open() {
  const shell::ColorSettings& c = program_.colors;
  if (out_.ToScreen()) {
    PrintPageHeader(out_);
    ColumnHeadings();
    console::Screen& screen = program_.screen();
    // The scrolling window starts below the headings, so the headings stay in view while the lines
    // scroll.
    screen.SetTextWindow(screen.cursorRow(), screen.lines());
    out_.SetColor(c.intense, c.back);
  } else if (out_.ToFile()) {
    const platform::DateTime now = program_.clock.Now();
    // The CSV heading joins the date, the program title and the time with two spaces.
    const std::string dateTime =
        platform::DateString(now) + "  " + shell::ProgramTitle() + "  " + platform::TimeString(now);
    out_.Print(CsvHeadingLines(dateTime, program_.currentInvestment.name,
                               program_.currentInvestment.description, program_.beginDateMask,
                               program_.endDateMask));
  }
}

void ListingPrinter::ColumnHeadings() {
  const shell::ColorSettings& c = program_.colors;
  out_.SetColor(c.intense, c.back);
  out_.Print("Date mask:");
  out_.Print(values::PrintedNumber(program_.beginDateMask, values::Precision::kDouble));
  out_.Print("to");
  out_.Print(values::PrintedNumber(program_.endDateMask, values::Precision::kDouble));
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
  bool due = false;
  if (out_.ToScreen()) {
    // On screen a page holds screenLines less seven: with 25 lines, 18. A transaction breaks at
    // exactly 18, the question at 18 or more, and the summary above 9, keeping nine rows for it.
    const int rows = program_.screenLines - kRowsAboveListing;
    switch (check) {
      case PageCheck::kTransaction:
      case PageCheck::kAfterTransactions:
        due = lineCount_ == rows;
        break;
      case PageCheck::kQuestion:
        due = lineCount_ >= rows;
        break;
      case PageCheck::kSummary:
        due = lineCount_ > rows - 9;
        break;
    }
  } else if (out_.ToPrinter()) {
    switch (check) {
      case PageCheck::kTransaction:
        // A printed page holds 45 lines. While pageNumber is still 0 the first transaction also
        // starts a page, so page one gets its header.
        due = program_.pageNumber == 0 || lineCount_ >= 45;
        break;
      case PageCheck::kAfterTransactions:
        due = lineCount_ >= 45;
        break;
      case PageCheck::kQuestion:
        due = lineCount_ >= 44;
        break;
      case PageCheck::kSummary:
        due = lineCount_ >= 40;
        break;
    }
  }
  if (due)
    NextReportPage(
        out_, [this] { ColumnHeadings(); }, lineCount_);
}

void ListingPrinter::PrintFigures(const ReturnFigures& figures) {
  // Each figure prints only when FigureShown allows it, Cumul at column 67 and Avg Ann at 74.
  if (FigureShown(figures.period)) out_.Print(PrintedPeriod(*figures.period));
  if (FigureShown(figures.cumul)) {
    out_.Tab(67);
    out_.Print(PrintedCumulOrAvgAnn(*figures.cumul));
  }
  if (FigureShown(figures.avgAnn)) {
    out_.Tab(74);
    out_.Print(PrintedCumulOrAvgAnn(*figures.avgAnn));
  }
}

void ListingPrinter::TransactionLine(const ListingLine& line) {
  // Counted before Check, so the limits include the line about to be written.
  ++lineCount_;
  Check(PageCheck::kTransaction);
  // A file gets the whole line as one CSV row, with no colour.
  if (out_.ToFile()) {
    out_.Print(CsvTransactionRow(line));
    return;
  }
  out_.SetColor(program_.colors.intense, program_.colors.back);
  out_.Print(PrintedTransactionFields(line));
  PrintFigures(line.figures);
  out_.EndLine();
}

void ListingPrinter::EmptyLineAfterTransactions() {
  ++lineCount_;
  Check(PageCheck::kAfterTransactions);
  const shell::ColorSettings& c = program_.colors;
  out_.SetColor(c.intense, c.back);
  out_.EndLine();
  out_.SetColor(c.fore, c.back);
}

std::string ListingPrinter::AskTodaysPrice(int row) {
  // The question's two lines are counted before the check.
  lineCount_ += 2;
  Check(PageCheck::kQuestion);
  console::Screen& screen = program_.screen();
  const shell::ColorSettings& c = program_.colors;
  screen.SetColor(c.prompt, c.back);
  screen.Print("To calculate your return on investment if you were");
  screen.NewLine();
  const std::string typed =
      PromptForText(program_, "to liquidate today, input today's share price");
  // The cursor goes back to the question's top row so that the value line is written over it.
  screen.Locate(row, 1);
  out_.SetColor(c.intense, c.back);
  if (!out_.ToScreen()) {
    // The report went elsewhere: the question leaves no trace on the screen.
    screen.Print(kBlankRow);
    screen.Locate(row + 1, 1);
    screen.Print(kBlankRow);
    screen.Locate(row, 1);
  }
  return typed;
}

void ListingPrinter::ValueTodayLine(const ListingLine& line, int row) {
  program_.screen().Locate(row, 1);
  if (out_.ToFile()) {
    out_.Print(CsvValueTodayRows(line));
    return;
  }
  out_.Print(PrintedValueTodayFields(line));
  PrintFigures(line.figures);
  out_.EndLine();
  if (out_.ToScreen()) {
    // On the screen this blanks the question's second row; elsewhere an empty line follows
    // instead.
    program_.screen().Print(kBlankRow);  // what is left of the question below the line
  } else {
    out_.EndLine();
  }
}

void ListingPrinter::LabelAndValue(std::string_view label, const std::string& value) {
  const shell::ColorSettings& c = program_.colors;
  out_.SetColor(c.fore, c.back);
  out_.Print(label);
  out_.SetColor(c.intense, c.back);
  out_.Print(value);
}

void ListingPrinter::Summary(const ListingSummary& s) {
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
  if (s.splitSeen) {
    out_.SetColor(program_.colors.intense, program_.colors.back);
    out_.Tab(11);
    out_.Print(kSplitNote);
    out_.EndLine();
  }
  constexpr const char* kPrice = "#,###,###.##";
  LabelAndValue(" Low Buy price = ", FormatPicture(kPrice, s.buy.low));
  LabelAndValue(", High = ", FormatPicture(kPrice, s.buy.high));
  // The average prints only when the summary holds one, while the low and high always print.
  if (s.averageBuy) LabelAndValue(", Average = ", FormatPicture(kPrice, *s.averageBuy));
  out_.EndLine();
  LabelAndValue("Low Sell price = ", FormatPicture(kPrice, s.sell.low));
  LabelAndValue(", High = ", FormatPicture(kPrice, s.sell.high));
  if (s.averageSell) LabelAndValue(", Average = ", FormatPicture(kPrice, *s.averageSell));
  out_.EndLine();
}

}  // namespace kestra::reports

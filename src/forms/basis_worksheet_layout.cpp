/*
 * Formats the worksheet in its report and comma-separated forms and drives the output through
 * WorksheetPrinter, which holds the stream, a copy of its colours and the running line count. The
 * free functions build single rows and the file heading as strings. The printer's steps print
 * them, set colours and tab to columns. Most printing steps add the lines they are about to write
 * to lineCount_ before making their page check, so the check sees a count that includes them. The
 * PageCheck enum values 1 to 4 index kWorksheetPages in that order, and ColumnHeadings is the
 * callback that repeats the headings after a break.
 */
#include "forms/basis_worksheet_layout.h"

#include <optional>

#include "forms/page_header.h"
#include "values/csv_text.h"
#include "values/dates.h"
#include "values/number_text.h"
#include "values/picture.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

using values::FormatPicture;

// CSV rows, the heading and the totals carry their own CR LF inside the text they print.
constexpr char kCrLf[] = "\r\n";
// The page checks by PageCheck: a row, the remaining basis heading, a remaining lot, the totals.
constexpr PageRule kWorksheetPages[] = {{PageRule::kAtRows, 45, true},
                                        {PageRule::kFromRows, 42},
                                        {PageRule::kAtRows, 45},
                                        {PageRule::kBeforeTotals, 40}};
// Six pieces of nine characters make 54, exactly the 48-character padded title plus the six of
// "Share ".
constexpr size_t kHeadingPiece = 9;
constexpr size_t kHeadingPieces = 6;
constexpr size_t kTitleWidth = 48;  // "Basis Worksheet: " and the method name, padded

// Dollars and shares in the remaining basis and the totals.
constexpr const char* kDollars = "$$,###,###.##-";
constexpr const char* kShares = "#,###,###.###-";

// Wraps the text in double quotes as it stands; Quoted("") gives an empty CSV field.
std::string Quoted(std::string_view text) {
  return '"' + std::string(text) + '"';
}

// The stored date's form is swapped before it is shortened to the number that the "######"
// pictures print.
int32_t PrintedDate(int32_t storedDate) {
  return values::ShortDate(values::SwapDateForm(storedDate));
}

std::string WorksheetTitle(std::string_view methodName) {
  return "Basis Worksheet: " + std::string(methodName);
}

}  // namespace

// The seven blanks match the width of "###### ", so rows without a date keep every later column
// aligned.
std::string PrintedBasisRow(const engine::BasisRow& row) {
  std::string text =
      ShowsDate(row) ? FormatPicture("###### ", PrintedDate(row.date)) : std::string(7, ' ');
  text += values::Padded(row.description, 9) + ' ';
  text += FormatPicture("####,###.##-", row.amount);
  text += FormatPicture("####,###.###-", row.shares);
  text += FormatPicture("####,###.##-", row.basis);
  text += FormatPicture("####,###.##- &  &", {row.gain, row.term, row.mark});
  return text;
}

// Yields nine fields: date, description, amount, shares, an empty Adjust field, basis, gain, term
// and mark, one under each heading column.
std::string CsvBasisRow(const engine::BasisRow& row) {
  // A row without a date still gets an empty quoted field, so the field count stays at nine.
  std::string text =
      ShowsDate(row) ? FormatPicture("######_,", PrintedDate(row.date)) : Quoted("") + ",";
  text += Quoted(row.description);
  text += FormatPicture("_,+#######.##_,+#######.###_,", {row.amount, row.shares});
  text += Quoted("");
  text += FormatPicture("_,+#######.##_,+#######.##_,", {row.basis, row.gain});
  text += Quoted(row.term) + "," + Quoted(row.mark) + kCrLf;
  return text;
}

std::string CsvWorksheetHeadingLines(const std::string& dateTime, std::string_view name,
                                     std::string_view description, std::string_view methodName) {
  using values::WrittenLine;
  const std::string paddedName = values::Padded(name, 8);
  const std::string paddedDescription = values::Padded(description, 52);
  std::string text =
      WrittenLine({dateTime}) + WrittenLine({"File:", paddedName, " Desc: ", paddedDescription});
  text += kCrLf;
  // The method name starts at character 17 and the title is padded to 48, so "Share " occupies
  // characters 48 to 53. The last piece, characters 45 to 53, is therefore three blanks of padding
  // followed by "Share ".
  const std::string title = values::Padded(WorksheetTitle(methodName), kTitleWidth) + "Share ";
  for (size_t piece = 0; piece < kHeadingPieces; ++piece) {
    text += Quoted(values::Padded(title.substr(piece * kHeadingPiece), kHeadingPiece)) + ",";
  }
  // These three fields continue the line of the six pieces, making nine fields on it.
  text += WrittenLine({" Capital", "Hold", "Round"});
  text += WrittenLine({"    Date", "Desc", "  Amount", "  Shares", "  Adjust", "   Basis",
                       "    Gain", "Term", "Adjust"});
  text += kCrLf;
  return text;
}

WorksheetPrinter::WorksheetPrinter(ReportStream& out, engine::BasisMethod method,
                                   const engine::InvestmentReading& investment)
    : out_(out),
      colors_(out.colors()),
      nameKey_(investment.nameKey),
      description_(investment.description),
      methodName_(engine::BasisMethodName(method)) {}

void WorksheetPrinter::Fore() {
  out_.SetColor(colors_.fore, colors_.back);
}

void WorksheetPrinter::Intense() {
  out_.SetColor(colors_.intense, colors_.back);
}

// Resetting pageNumber to 0 makes the printer's first row check break at once, so the first
// printed row starts page 1. On the screen, rows are then written in the intense colour below the
// scrolling window.
void WorksheetPrinter::Open() {
  out_.pageNumber = 0;
  if (out_.ToScreen()) {
    PrintPageHeader(out_);
    ColumnHeadings();
    if (ReportPresenter* presenter = out_.presenter()) presenter->ScrollBelowCursor();
    Intense();
  } else if (out_.ToFile()) {
    out_.Print(CsvWorksheetHeadingLines(FileDateLine(out_.frontEnd().Now()), nameKey_, description_,
                                        methodName_));
  }
}

// Also runs after every page break through Check. It ends in the plain colour, so the caller sets
// the colour that rows need.
void WorksheetPrinter::ColumnHeadings() {
  const ReportColors& c = colors_;
  Intense();
  out_.Print(WorksheetTitle(methodName_));
  out_.SetColor(c.column, c.back);
  out_.Tab(49);
  out_.Print("Share     Capital  Hold   Round");
  out_.EndLine();
  out_.Print(" Date  Desc           Amount       Shares       Basis        Gain  Term   Adjust");
  out_.EndLine();
  out_.EndLine();
  Fore();
}

// The enum starts at 1, hence the minus one; kRow maps to the first rule.
void WorksheetPrinter::Check(PageCheck check) {
  NextPageIfFull(
      out_, kWorksheetPages[static_cast<int>(check) - 1], [this] { ColumnHeadings(); }, lineCount_);
}

// The count is raised before the check, so the check decides whether this row still fits on the
// page.
void WorksheetPrinter::Row(const engine::BasisRow& row) {
  ++lineCount_;
  Check(PageCheck::kRow);
  Intense();
  // A file row already ends in CR LF, so no EndLine follows it.
  if (out_.ToFile()) {
    out_.Print(CsvBasisRow(row));
    return;
  }
  out_.Print(PrintedBasisRow(row));
  out_.EndLine();
}

void WorksheetPrinter::UnmatchedSale() {
  // In the file form the message is reduced to a single quoted "Error" field.
  out_.Print(out_.ToFile() ? Quoted("Error")
                           : "Error: # shares sold exceeds # shares bought.  Aborting.");
  out_.EndLine();
}

void WorksheetPrinter::RemainingBasis(const engine::RemainingBasis& remaining) {
  const ReportColors& c = colors_;
  // Three lines: a blank line, the heading line and a blank line after it, all counted before the
  // check so the heading is never left alone at a page foot.
  lineCount_ += 3;
  Check(PageCheck::kRemainingHeading);
  out_.SetColor(c.column, c.back);
  out_.EndLine();
  if (out_.ToFile()) {
    out_.Print(Quoted("Remaining") + "," + Quoted(" Basis:"));
  } else {
    out_.Tab(8);
    out_.Print("----------------------------Remaining Basis----------------------------");
  }
  out_.EndLine();
  out_.EndLine();

  for (const engine::RemainingLot& lot : remaining.lots) {
    ++lineCount_;
    // File lots skip the page check, since a file never breaks. Their text has no CR LF, so
    // EndLine ends the line instead.
    if (out_.ToFile()) {
      out_.Print(FormatPicture("######_,", PrintedDate(lot.date)) + Quoted("") +
                 FormatPicture("_,+#######.###_,", lot.shares) + Quoted(" shares @") +
                 FormatPicture("_,+#######.##_,", lot.cost) + Quoted("cost/shr") + "," +
                 Quoted(lot.longTerm ? "long term" : "short trm"));
      out_.EndLine();
      continue;
    }
    Check(PageCheck::kRemainingLot);
    Intense();
    out_.Print(FormatPicture("######", PrintedDate(lot.date)));
    out_.Tab(18);
    out_.Print(FormatPicture(kShares, lot.shares));
    Fore();
    out_.Print(" shares @ ");
    Intense();
    out_.Print(FormatPicture(kDollars, lot.cost));
    Fore();
    out_.Print(" cost/share, ");
    out_.Print(lot.longTerm ? "long term." : "short term.");
    out_.EndLine();
  }
}

void WorksheetPrinter::Totals(const engine::BasisTotals& t) {
  // The totals' lines are not added to the count; instead, rule 4 breaks at a lower count, leaving
  // room for them.
  Check(PageCheck::kTotals);
  Fore();
  out_.EndLine();
  if (out_.ToFile()) {
    // The first line holds the share total and the total basis, the second line holds the averages
    // present, and the third holds the fees.
    std::string text = "," + Quoted("") + "," + Quoted("Total: ") +
                       FormatPicture("_,+#######.###_,", t.shares) + Quoted(" shares @") +
                       FormatPicture("_,+#######.##", t.basis) + kCrLf;
    // Each average only where it has shares; the line may be empty or end with a comma.
    if (t.averageCost)
      text += Quoted("Avg cost:") + FormatPicture("_,+#######.##_,", *t.averageCost);
    if (t.longAverage)
      text += Quoted("Long trm:") + FormatPicture("_,+#######.##_,", *t.longAverage);
    if (t.shortAverage)
      text += Quoted("Shrt trm:") + FormatPicture("_,+#######.##", *t.shortAverage);
    text += kCrLf;
    // Service charges are in dollars and share fees in shares, hence the different decimal places
    // in the two pictures.
    text += Quoted("Add Fees:") + FormatPicture("_,+#######.##_,", t.serviceCharges) +
            Quoted("Ag. Shrs:") + FormatPicture("_,+#######.###_,", t.shareFees) +
            Quoted(" Shares") + kCrLf;
    out_.Print(text);
    return;
  }

  // Label in `fore`, value in `intense`.
  const auto labelAndValue = [this](std::string_view label, const std::string& value) {
    Fore();
    out_.Print(label);
    Intense();
    out_.Print(value);
  };
  // An average without shares is the plain number 0.
  const auto average = [](const std::optional<double>& value) {
    return value ? FormatPicture(kDollars, *value)
                 : values::PrintedNumber(0, values::Precision::kSingle);
  };
  // The first totals line starts at column 11.
  out_.Tab(11);
  labelAndValue("Total: ", FormatPicture(kShares, t.shares));
  labelAndValue(" shares @ ", FormatPicture(kDollars, t.basis));
  Fore();
  out_.Print(" total basis.");
  out_.EndLine();
  labelAndValue("Avg cost/share: ", average(t.averageCost));
  labelAndValue(", Long Term: ", average(t.longAverage));
  labelAndValue(", Short: ", average(t.shortAverage));
  out_.EndLine();
  labelAndValue("Additional cost service fees: ", FormatPicture(kDollars, t.serviceCharges));
  out_.EndLine();
  labelAndValue(" Fees charged against shares: ", FormatPicture(kShares, t.shareFees));
  out_.Print(" Shares");
  out_.EndLine();
}

// Adds nothing to the line count and makes no page check. The same lines and tabs go to every
// form.
void WorksheetPrinter::Notes(bool splitSeen) {
  out_.EndLine();
  // The split note appears only when the ledger reported a split during the run.
  if (splitSeen) {
    out_.Tab(13);
    out_.Print("Buy prices have been restated because of a share split.");
    out_.EndLine();
  }
  out_.Tab(9);
  out_.Print("Remember to adjust for service charges, commissions, loads, etc.");
  out_.EndLine();
  out_.EndLine();
}

}  // namespace kestra::forms

#include "analysis_commands/analysis_reports.h"

#include <memory>
#include <string>

#include "analysis_commands/analysis_dialog.h"
#include "analysis_commands/menu_source.h"
#include "engine/rate_inputs.h"
#include "figures/holdings.h"
#include "figures/income.h"
#include "figures/period_returns.h"
#include "figures/periods.h"
#include "figures/realized_gains.h"
#include "file_commands/program_tables.h"
#include "forms/export_run.h"
#include "forms/gains_forms.h"
#include "forms/holdings_forms.h"
#include "forms/html_report.h"
#include "forms/income_forms.h"
#include "forms/plain_report.h"
#include "forms/returns_forms.h"
#include "forms/transaction_report.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_destination.h"
#include "report_commands/screen_report.h"
#include "shell/messages.h"
#include "values/dates.h"
#include "values/number_reading.h"
#include "values/text.h"

namespace kestra::analysis_commands {

namespace {

// What the Analysis commands remember for the rest of the run.
struct AnalysisChoices {
  engine::LotMethod method = engine::LotMethod::kFifo;
  std::string year;
  std::string periods{figures::kDefaultPeriods};
  bool askPrices = false;
  std::string pageFile = "kestra.htm";
  std::string incomeYear;
  std::string benchmark;
  int exportForm = 0;
  std::string exportFile = "kestra.csv";
};

AnalysisChoices& Remembered(shell::Program& program) {
  return program.memory.Of<AnalysisChoices>();
}

// The index read afresh, as the reports read it; false once a failure to read it is told.
bool IndexRead(shell::Program& program) {
  const Status loaded = file_commands::LoadIndexTable(program);
  if (!loaded) shell::ShowAlert(program, forms::ReadFailureText("Kestra.dat", loaded.error()));
  return loaded.ok();
}

const std::vector<engine::IndexEntry>& Index(const shell::Program& program) {
  return program.session.directory->index();
}

constexpr std::string_view kNotAYear = "A year has four digits.";

// A year typed: four digits.
std::optional<int> YearTyped(std::string_view text) {
  if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return static_cast<int>(values::ReadNumber(text));
}

// A year typed, into `year`; false once told it is none.
bool TakeYear(shell::Program& program, std::string_view text, std::optional<int>& year) {
  year = YearTyped(text);
  if (!year) shell::ShowAlert(program, kNotAYear);
  return year.has_value();
}

// The questions asked, the price choice kept for next time when offered; false when cancelled.
bool AskKeepingPrices(shell::Program& program, AnalysisQuestions& questions) {
  if (!AskAnalysisQuestions(program, questions)) return false;
  if (questions.offerPrices) Remembered(program).askPrices = questions.askPrices;
  return true;
}

// Asks (`ask`, false when cancelled) until `taken` takes the first typed answer, trimmed and
// kept in `kept` each time; `taken` tells why it does not. False when cancelled.
template <typename Ask, typename Taken>
bool AskUntilTaken(AnalysisQuestions& questions, std::string& kept, Ask ask, Taken taken) {
  for (;;) {
    if (!ask()) return false;
    kept = std::string(values::TrimmedView(questions.typed[0].answer));
    if (taken(kept)) return true;
  }
}

// The dialog asked until `taken` takes its typed answer.
template <typename Taken>
bool AskUntilTaken(shell::Program& program, AnalysisQuestions& questions, std::string& kept,
                   Taken taken) {
  return AskUntilTaken(
      questions, kept, [&] { return AskKeepingPrices(program, questions); }, taken);
}

// The questions of `title`: one answer typed after `label`, the remembered `kept` offered, and
// the "Ask today's prices" box, as last answered, when `offerPrices`.
AnalysisQuestions TypedQuestions(const shell::Program& program, std::string_view title,
                                 std::string_view label, const std::string& kept, int maxLength,
                                 bool offerPrices) {
  AnalysisQuestions questions;
  questions.title = std::string(title);
  questions.typed.push_back({std::string(label), kept, maxLength});
  questions.offerPrices = offerPrices;
  questions.askPrices = offerPrices && program.memory.Of<AnalysisChoices>().askPrices;
  return questions;
}

// The problems met while the figures were worked out, told once the report is done.
void TellProblems(shell::Program& program, const figures::PortfolioProblems& problems) {
  if (!problems.ended.ok()) {
    shell::ShowAlert(program, forms::ReadFailureText(forms::MessageName(problems.failedNameKey),
                                                     problems.ended.error()));
  }
  for (const figures::LotProblem& problem : problems.lots) {
    shell::ShowAlert(program, forms::LotProblemText(problem) + ": its cost basis is n/a.");
  }
}

// A form sent where the user chooses; a failure to write it told.
void SendForm(shell::Program& program, std::string_view title, const std::string& text,
              int headingLines) {
  std::unique_ptr<report_commands::ScreenReport> report = report_commands::ChooseReportDestination(
      program, title, report_commands::DestinationVariant::kUndated);
  if (!report) return;
  const forms::Destination destination = report->stream().destination();
  report_commands::TellWriteFailure(program, destination,
                                    forms::WritePlainReport(report->stream(), text, headingLines));
}

// The figures `compute` works out from the index read afresh, sent where the user chooses as
// `text` gives them (unless reading a file failed), then the problems met told.
template <typename Figures, typename Compute>
void SendFigures(shell::Program& program, bool askPrices, Compute compute,
                 std::string (*text)(const Figures&), std::string_view title, int headingLines) {
  if (!IndexRead(program)) return;
  MenuSource source(program, askPrices);
  const Figures figures = compute(source);
  if (figures.problems.ended.ok()) SendForm(program, title, text(figures), headingLines);
  TellProblems(program, figures.problems);
}

constexpr engine::LotMethod kMethods[] = {engine::LotMethod::kFifo, engine::LotMethod::kLifo,
                                          engine::LotMethod::kHifo, engine::LotMethod::kAverage};

// The lot method (and the other questions) asked with the remembered answers; nothing when
// cancelled.
std::optional<engine::LotMethod> AskMethod(shell::Program& program, std::string_view title,
                                           AnalysisQuestions& questions) {
  AnalysisChoices& remembered = Remembered(program);
  questions.title = std::string(title);
  questions.choices = {"FIFO: first in, first out", "LIFO: last in, first out",
                       "HIFO: highest cost first", "Average cost"};
  questions.chosen = static_cast<int>(remembered.method);
  if (!AskKeepingPrices(program, questions)) return std::nullopt;
  remembered.method = kMethods[questions.chosen];
  return remembered.method;
}

// The investments and the portfolio, as kestra returns asks for them without names.
figures::ReturnsAsked PortfolioAsked(const shell::Program& program,
                                     std::vector<figures::Period> periods) {
  figures::ReturnsAsked asked;
  asked.today = program.session.today;
  asked.periods = std::move(periods);
  asked.investments = figures::PortfolioInvestments(Index(program));
  asked.portfolio = true;
  return asked;
}

constexpr std::string_view kBenchmarkLabel = "Benchmark (blank: none):";

// The benchmark typed (blank: none), remembered; nothing once told that it is no investment.
std::optional<std::optional<engine::IndexEntry>> BenchmarkTyped(shell::Program& program,
                                                                std::string_view typed) {
  const std::string name(values::TrimmedView(typed));
  Remembered(program).benchmark = name;
  if (name.empty()) return std::optional<engine::IndexEntry>();
  auto found = program.session.directory->Find(name);
  if (found) return std::optional<engine::IndexEntry>(*found);
  shell::ShowAlert(program, found.failure().problem == engine::Problem::kNotInIndex
                                ? "The benchmark " + name + " is not an investment in kestra.dat."
                                : "Illegal filename: " + name);
  return std::nullopt;
}

// The benchmark's question after the dialog's first answer, the last one typed offered.
void AddBenchmarkQuestion(AnalysisQuestions& questions, const std::string& kept) {
  questions.typed.push_back(
      {std::string(kBenchmarkLabel), kept, static_cast<int>(records::kNameLength)});
}

// The benchmark's name as the forms show it; empty for none.
std::string BenchmarkName(const std::optional<engine::IndexEntry>& benchmark) {
  return benchmark ? values::TrimRight(benchmark->name) : "";
}

// The returns' own problems: a file that could not be read, holdings sold beyond their shares.
bool TellReturnsProblems(shell::Program& program, const figures::ReturnsOutcome& outcome) {
  if (!outcome.ended.ok()) {
    shell::ShowAlert(program, forms::ReadFailureText(forms::MessageName(outcome.failedNameKey),
                                                     outcome.ended.error()));
    return false;
  }
  for (const figures::Holding& holding : outcome.oversold) {
    shell::ShowAlert(program, forms::MessageName(holding.entry.name) + ": a record of " +
                                  values::IsoDateText(holding.history.oversoldOn()) +
                                  " takes more shares than are held.");
  }
  return true;
}

// The file a page or an export goes to, as a report file is chosen: a data file's name is
// refused, an existing file is replaced only when the user says so.
bool FileMayBeWritten(shell::Program& program, const std::string& name) {
  if (name.empty()) return false;
  if (records::EndsInDat(name)) {
    shell::ShowAlert(program, "Illegal pathname");
    return false;
  }
  const bool exists =
      records::RecordFile::Open(program.files, name, records::FileMode::kInput,
                                platform::Access::kRead, records::kSequentialBufferSize)
          .ok();
  return !exists ||
         shell::ShowAlert(program, "This file already exists.", "Overwrite", "Cancel") == 1;
}

// A file the Analysis menu writes, replacing it, its messages told in alerts (a failure to
// write it once): the HTML page, and the export's sink, which opens it only once every
// investment was read and found sound.
class FileOutput final : public forms::ExportSink {
 public:
  FileOutput(shell::Program& program, std::string name)
      : program_(program), name_(std::move(name)) {}

  void Tell(const std::string& message) override { shell::ShowAlert(program_, message); }
  void Refused(const engine::IndexEntry& entry, const engine::DirectoryError& error) override {
    const std::string name = values::TrimRight(entry.name);
    if (!file_commands::AlertedAsDamagedOrOld(program_, error, name)) {
      Tell(forms::ReadFailureText(forms::MessageName(name), error.code));
    }
  }
  bool Open() override {
    Result<records::RecordFile> file =
        records::RecordFile::Open(program_.files, name_, records::FileMode::kOutput, std::nullopt,
                                  records::kSequentialBufferSize);
    if (!file) return Failed(file.error());
    file_.emplace(std::move(*file));
    return true;
  }
  bool Write(std::string_view text) override {
    const Status written = file_->WriteText(text);
    return written || Failed(written.error());
  }
  bool Close() override {
    const Status flushed = file_ ? file_->Flush() : Status();
    return flushed || Failed(flushed.error());
  }

 private:
  bool Failed(int error) {
    if (!told_) Tell(forms::ReportFailureText(forms::Destination::kFile, name_, error));
    told_ = true;
    return false;
  }

  shell::Program& program_;
  std::string name_;
  std::optional<records::RecordFile> file_;
  bool told_ = false;
};

// The text written to a file, replacing it; false once the failure is told.
bool WriteFile(shell::Program& program, const std::string& name, std::string_view text) {
  FileOutput file(program, name);
  return file.Open() && file.Write(text) && file.Close();
}

}  // namespace

void HoldingsReport(shell::Program& program) {
  AnalysisQuestions questions;
  questions.offerPrices = true;
  questions.askPrices = Remembered(program).askPrices;
  const std::optional<engine::LotMethod> method = AskMethod(program, "Holdings", questions);
  if (!method) return;
  const auto compute = [&](MenuSource& source) {
    return figures::ComputeHoldings(Index(program), program.session.today, *method, source);
  };
  SendFigures(program, questions.askPrices, compute, forms::HoldingsText, "Holdings", 3);
}

void GainsReport(shell::Program& program) {
  AnalysisChoices& remembered = Remembered(program);
  AnalysisQuestions questions;
  if (remembered.year.empty()) remembered.year = std::to_string(program.session.today / 10000);
  questions.typed.push_back({"Year (YYYY):", remembered.year, 4});
  std::optional<engine::LotMethod> method;
  std::optional<int> year;
  const auto ask = [&] {
    method = AskMethod(program, "Realized Gains", questions);
    return method.has_value();
  };
  const auto taken = [&](const std::string& text) { return TakeYear(program, text, year); };
  if (!AskUntilTaken(questions, remembered.year, ask, taken)) return;
  const auto compute = [&](MenuSource& source) {
    return figures::ComputeRealizedGains(Index(program), *year, *method, source);
  };
  SendFigures(program, false, compute, forms::GainsText, "Realized Gains", 2);
}

void ReturnsReport(shell::Program& program) {
  AnalysisChoices& remembered = Remembered(program);
  AnalysisQuestions questions =
      TypedQuestions(program, "Returns", "Periods:", remembered.periods, 40, true);
  AddBenchmarkQuestion(questions, remembered.benchmark);
  if (!IndexRead(program)) return;
  std::optional<std::vector<figures::Period>> periods;
  std::optional<std::optional<engine::IndexEntry>> benchmark;
  const auto taken = [&](const std::string& text) {
    periods = figures::ReadPeriods(text);
    if (!periods) {
      shell::ShowAlert(program, "Periods are ytd, 1y to 99y and all, by commas.");
      return false;
    }
    benchmark = BenchmarkTyped(program, questions.typed[1].answer);
    return benchmark.has_value();
  };
  if (!AskUntilTaken(program, questions, remembered.periods, taken)) return;
  MenuSource source(program, questions.askPrices);
  figures::ReturnsAsked asked = PortfolioAsked(program, *periods);
  asked.benchmark = *benchmark;
  const figures::ReturnsOutcome outcome = figures::RunReturns(Index(program), asked, source);
  if (!TellReturnsProblems(program, outcome)) return;
  const std::string benchmarkName = BenchmarkName(*benchmark);
  SendForm(program, "Returns",
           forms::ReturnsTable(outcome.rows, program.session.today, benchmarkName),
           benchmarkName.empty() ? 3 : 4);
}

void IncomeReport(shell::Program& program) {
  AnalysisChoices& remembered = Remembered(program);
  AnalysisQuestions questions = TypedQuestions(
      program, "Income", "Year (blank: every year):", remembered.incomeYear, 4, false);
  std::optional<int> year;
  const auto taken = [&](const std::string& text) {
    return text.empty() || TakeYear(program, text, year);
  };
  if (!AskUntilTaken(program, questions, remembered.incomeYear, taken)) return;
  const auto compute = [&](MenuSource& source) {
    return figures::ComputeIncome(figures::PortfolioInvestments(Index(program)), year, source);
  };
  SendFigures(program, false, compute, forms::IncomeText, "Income", 2);
}

void HtmlPage(shell::Program& program) {
  AnalysisChoices& remembered = Remembered(program);
  AnalysisQuestions questions =
      TypedQuestions(program, "HTML Report", "Page file:", remembered.pageFile, 64, true);
  AddBenchmarkQuestion(questions, remembered.benchmark);
  if (!IndexRead(program)) return;
  std::optional<std::optional<engine::IndexEntry>> benchmark;
  const auto taken = [&](const std::string& text) {
    if (!FileMayBeWritten(program, text)) return false;
    benchmark = BenchmarkTyped(program, questions.typed[1].answer);
    return benchmark.has_value();
  };
  if (!AskUntilTaken(program, questions, remembered.pageFile, taken)) return;
  const std::string name = remembered.pageFile;
  MenuSource source(program, questions.askPrices);
  figures::ReturnsAsked asked =
      PortfolioAsked(program, *figures::ReadPeriods(figures::kDefaultPeriods));
  asked.benchmark = *benchmark;
  const figures::ReturnsOutcome outcome = figures::RunReturns(Index(program), asked, source);
  if (!TellReturnsProblems(program, outcome)) return;
  const figures::Holdings holdings = figures::ComputeHoldings(Index(program), program.session.today,
                                                              engine::LotMethod::kFifo, source);
  if (holdings.problems.ended.ok()) {
    WriteFile(
        program, name,
        forms::HtmlReport(holdings, outcome, program.session.today, BenchmarkName(*benchmark)));
  }
  TellProblems(program, holdings.problems);
}

void ExportHistories(shell::Program& program) {
  constexpr forms::ExportForm kForms[] = {forms::ExportForm::kCsv, forms::ExportForm::kJson,
                                          forms::ExportForm::kLedger,
                                          forms::ExportForm::kBeancount};
  AnalysisChoices& remembered = Remembered(program);
  AnalysisQuestions questions =
      TypedQuestions(program, "Export", "File:", remembered.exportFile, 64, false);
  questions.choices = {"CSV, as import-csv reads it", "JSON", "ledger journal",
                       "beancount journal"};
  questions.chosen = remembered.exportForm;
  const auto taken = [&](const std::string& text) {
    remembered.exportForm = questions.chosen;
    return FileMayBeWritten(program, text);
  };
  if (!AskUntilTaken(program, questions, remembered.exportFile, taken)) return;
  const std::string name = remembered.exportFile;
  if (!IndexRead(program)) return;
  FileOutput sink(program, name);
  const forms::ExportEnd end = forms::RunExport(*program.session.directory, Index(program),
                                                kForms[questions.chosen], {}, sink);
  if (end == forms::ExportEnd::kWritten) shell::ShowAlert(program, "Exported to " + name + ".");
}

}  // namespace kestra::analysis_commands

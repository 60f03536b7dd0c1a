#include "reports/transaction_report.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "reports/cash_flows.h"
#include "reports/internal_rate.h"
#include "reports/listing.h"
#include "reports/report_destination.h"
#include "shell/messages.h"
#include "store/program_tables.h"
#include "values/number_text.h"
#include "values/picture.h"
#include "values/text.h"

namespace kestra::reports {

namespace {

using records::kInvestmentSlot;

constexpr const char* kIndexFileName = "Kestra.dat";

// The cash flows of the report and what the rate is computed from.
struct RateInputs {
  std::vector<CashFlow> flows;
  size_t count = 0;    // elements used
  int32_t endDay = 0;  // the rate's end day; 0: nothing was listed, no rate
  float guess = 0;     // the first guess: an annualized return of the listing
};

// How the listing part of a report went.
struct ListingRun {
  int readError = 0;       // 0, or the error of the file that could not be read
  std::string failedFile;  // that file, as messages name it
  int refusedFiles = 0;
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

std::string MessageName(std::string_view nameKey) {
  return values::TrimRight(nameKey) + ".DAT";
}

void ShowReadFailure(shell::Program& program, const std::string& file, int error) {
  shell::ShowAlert(program, "The file " + file + " cannot be read or written (error" +
                                platform::ErrorNumberAndWords(error) + ").");
}

// Opens an investment file as the report is about to open it and reads the version in its
// header record, so that a file that cannot be used is refused before slot 2 is given up. The
// read-write opening creates a missing file, as the report's own opening would. An empty file
// is a new one, of the current version; bytes missing from a short header read as zeros, as a
// record read past the end does.
Result<int16_t> ProbeVersion(platform::FileServices& files, const std::string& file,
                             bool readOnly) {
  auto opened =
      readOnly ? files.Open(file, platform::Access::kRead, platform::Disposition::kExisting)
               : files.Open(file, platform::Access::kReadWrite, platform::Disposition::kCreate);
  if (!opened) return Failure{opened.error()};
  auto length = (*opened)->Length();
  if (!length) return Failure{length.error()};
  if (*length == 0) return records::kFileVersion;
  std::array<char, 2> bytes{};
  if (auto got = (*opened)->ReadAt(0, bytes); !got) return Failure{got.error()};
  return records::GetInt16(bytes, 0);
}

// The listing of the investment open in slot 2 into the table after `rate.count`; the failure
// that ended it when its file could not be read (the stream's own failures are the stream's:
// the results are then empty).
Result<ListingResults> ListInvestment(ReportStream& out, RateInputs& rate) {
  shell::Program& program = out.program();
  if (Status loaded = store::LoadTransactionKeys(program); !loaded) return Failure{loaded.error()};
  const size_t keys = program.transactionKeys->size();
  // The table grows by the investment's keys and its terminal element, keeping what earlier
  // investments put in it.
  rate.flows.resize(rate.flows.size() + keys + 1);
  Result<ListingResults> results = ListTransactions(out, rate.flows, rate.count);
  if (!results && out.failed()) return ListingResults{};
  return results;
}

void ListOpenInvestment(ReportStream& out, RateInputs& rate, ListingRun& run) {
  shell::Program& program = out.program();
  rate = RateInputs{};
  const Result<ListingResults> results = ListInvestment(out, rate);
  if (!results) {
    run.readError = results.error();
    run.failedFile = MessageName(program.currentInvestment.name);
    return;
  }
  if (out.failed()) return;
  AppendTerminalValue(rate, *results);
  rate.endDay = results->lastDay;
  rate.guess = results->annualizedReturn;
}

// Every investment of the index but the sample files, as one portfolio.
void ListPortfolio(ReportStream& out, RateInputs& rate, ListingRun& run, InvestmentAccess access) {
  shell::Program& program = out.program();
  rate = RateInputs{};
  if (Status loaded = store::LoadIndexTable(program); !loaded) {
    run.readError = loaded.error();
    run.failedFile = kIndexFileName;
    return;
  }
  int32_t latestLastDay = 0;
  float guess = 0;
  // Opening and listing the investments leave the index table as it is.
  for (const store::IndexEntry& entry : *program.indexTable) {
    if (entry.recordNumber == 0) break;
    if (IsSampleFile(entry.name)) continue;
    if (!OpenReportInvestment(program, entry, access)) {
      ++run.refusedFiles;
      continue;
    }
    const Result<ListingResults> results = ListInvestment(out, rate);
    if (!results) {
      run.readError = results.error();
      run.failedFile = MessageName(program.currentInvestment.name);
      return;
    }
    if (out.failed()) return;
    out.EndLine();
    if (results->lastDay > latestLastDay) latestLastDay = results->lastDay;
    if (results->annualizedReturn != 0) guess = results->annualizedReturn;
    AppendTerminalValue(rate, *results);
  }
  rate.endDay = latestLastDay;
  rate.guess = guess;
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

bool IsSampleFile(std::string_view name) {
  const std::string trimmed = values::TrimRight(name);
  if (trimmed.empty()) return true;  // no file to list
  for (size_t start = 0; start <= kSampleFileNames.size();) {
    const size_t comma = std::min(kSampleFileNames.find(',', start), kSampleFileNames.size());
    if (kSampleFileNames.substr(start, comma - start) == trimmed) return true;
    start = comma + 1;
  }
  return false;
}

bool OpenReportInvestment(shell::Program& program, const store::IndexEntry& entry,
                          InvestmentAccess access) {
  const std::string name = values::TrimRight(entry.name);
  if (!records::IsSafeName(name)) {  // a damaged index
    shell::ShowAlert(program, "Illegal filename");
    return false;
  }
  const std::string file = records::InvestmentFileName(entry.name);
  const bool readOnly = access == InvestmentAccess::kExistingReadOnly;
  if (Status read = store::ReadIndexRecord(program, entry.recordNumber); !read) {
    ShowReadFailure(program, kIndexFileName, read.error());
    return false;
  }
  // The file is tried before slot 2 is given up, so a refused file leaves it as it was.
  const Result<int16_t> version = ProbeVersion(program.files, file, readOnly);
  if (!version) {
    ShowReadFailure(program, MessageName(name), version.error());
    return false;
  }
  if (*version != records::kFileVersion) {
    // The alert File/Open shows for such a file.
    shell::ShowAlert(program,
                     "The file " + name +
                         ".dat is the wrong format.  Convert your data files to version" +
                         values::NumberText(records::kFileVersion, values::Precision::kSingle) +
                         ", using KESMEND.EXE, and try again.");
    return false;
  }

  records::FileTable& table = program.table;
  (void)table.Close(kInvestmentSlot);
  table.OpenRecordFile(kInvestmentSlot, file, "R", readOnly ? "R" : "RW", "",
                       records::kTransactionRecordLength);
  if (!table.IsOpen(kInvestmentSlot)) {
    const int error = -table.Handle(kInvestmentSlot);
    (void)table.Close(kInvestmentSlot);
    ShowReadFailure(program, MessageName(name), error);
    return false;
  }
  program.currentInvestment.name = entry.name;
  program.currentInvestment.description = program.indexRecord.description;
  program.fileNameLine = "Filename: " + name + ".DAT";
  program.descriptionLine = values::TrimRight(program.currentInvestment.description);
  return true;
}

ReportOutcome WriteTransactionReport(ReportStream& out, bool combined, InvestmentAccess access) {
  shell::Program& program = out.program();
  RateInputs rate;
  ListingRun run;
  if (combined) {
    ListPortfolio(out, rate, run, access);
  } else {
    ListOpenInvestment(out, rate, run);
  }

  ReportOutcome outcome;
  outcome.refusedFiles = run.refusedFiles;
  outcome.readError = run.readError;
  // On the screen the rate's line is ended before the key wait, which would otherwise write
  // "Press a key to continue" over the rate; the stream carries the same text either way.
  bool lineEnded = false;
  if (run.readError == 0 && !out.failed() && rate.endDay != 0) {
    WriteRateLine(out, rate, combined);
    outcome.rateWritten = !out.failed();
    if (out.ToScreen()) {
      if (!combined) {
        out.EndLine();
        lineEnded = true;
      }
      shell::PressAnyKey(program);
    }
  }
  if (!lineEnded) out.EndLine();

  const Status closed = out.Close();
  outcome.writeError = closed.error();
  outcome.failedFile = run.failedFile;
  return outcome;
}

void TransactionReport(shell::Program& program, bool combined) {
  std::unique_ptr<ReportStream> out =
      ChooseReportDestination(program, combined ? "Combined IRR" : "List Trans.");
  if (!out) return;
  const int16_t destination = out->destination();
  const ReportOutcome outcome = WriteTransactionReport(*out, combined);
  if (outcome.readError != 0) {
    ShowReadFailure(program, outcome.failedFile, outcome.readError);
  } else if (outcome.writeError != 0) {
    shell::ShowAlert(program, ReportFailureText(program, destination, outcome.writeError));
  }
}

}  // namespace kestra::reports

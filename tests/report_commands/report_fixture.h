// A program with an investment file open as the current one, made from a list of transactions, for
// the report commands. Today is 31 December 1995 (the fixture's clock); the printer writes to
// printer.out in the test's directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_layouts.h"
#include "report_commands/portfolio_files.h"
#include "shell/program_fixture.h"
#include "values/dates.h"

namespace kestra::report_commands {

class ReportTest : public shell::ProgramTest {
 protected:
  ReportTest() {
    program.session.today = 19951231;
    program.session.todayDay = values::DayNumber(19951231);
    ::setenv("KESTRA_PRINTER", (dir / "printer.out").c_str(), 1);
  }
  ~ReportTest() override { ::unsetenv("KESTRA_PRINTER"); }

  // Writes NAME.dat with a header record and the transactions (sequence numbers in order) and
  // opens it as the current investment, as File/Open leaves it.
  void OpenInvestment(const std::string& name, const std::string& description,
                      const std::vector<Tx>& txs) {
    dir.Write(name + ".dat", InvestmentFileBytes(records::kFileVersion, txs));
    OpenCurrent(name, description);
    program.session.fileNameLine = "Filename: " + name + ".DAT";
    program.session.descriptionLine = description;
  }

  std::string Printed() const { return dir.Has("printer.out") ? dir.Read("printer.out") : ""; }

  // Report bytes made readable for golden files: CR LF is a line end, a form feed shows as
  // <FF>, and a CR or LF on its own as <CR> or <LF>.
  static std::string Visible(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        text += '\n';
        ++i;
      } else if (bytes[i] == '\r') {
        text += "<CR>";
      } else if (bytes[i] == '\n') {
        text += "<LF>";
      } else if (bytes[i] == '\f') {
        text += "<FF>";
      } else {
        text += bytes[i];
      }
    }
    return text;
  }
};

}  // namespace kestra::report_commands

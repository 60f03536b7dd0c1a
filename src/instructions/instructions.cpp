/*
 * Shows the manual on the screen a page at a time, or prints it, reading kestra.doc only on its
 * first use in a run. ShowInstructions asks for a destination and, when no lines are remembered
 * yet, reads the file with ReadManual, cuts and pads the lines with InstructionLines and keeps
 * them in the run's memory. On the screen, PageOnScreen redraws a page through DrawPage after
 * every key, with PageCount and PromptOfPage deciding the pages and the keys each one offers.
 * Printing goes through Print.
 */
#include "instructions/instructions.h"

#include <algorithm>

#include "console/keys.h"
#include "forms/page_header.h"
#include "instructions/instructions_memory.h"
#include "platform/directories.h"
#include "records/record_file.h"
#include "report_commands/report_destination.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "values/text.h"

namespace kestra::instructions {
namespace {

constexpr const char* kManualFile = "kestra.doc";
// Text starts at column 6 and row 5 on the screen, and is tabbed to column 6 when printed.
constexpr int kTextColumn = 6;
constexpr int kFirstTextRow = 5;

// Where an installed manual lives: share/kestra beside the program's bin folder, or the
// program's own folder (a build tree).
std::vector<std::string> ManualPlaces() {
  // The bare name comes first, so a copy found there wins over the installed ones, which are added
  // only when the program's folder is known.
  std::vector<std::string> places = {kManualFile};
  const std::string programDirectory = platform::ProgramDirectory();
  if (!programDirectory.empty()) {
    places.push_back(programDirectory + "/../share/kestra/" + kManualFile);
    places.push_back(programDirectory + "/" + kManualFile);
  }
  return places;
}

// A blank or empty line does not end the text; only a leading '!' after any blanks does.
bool EndsTheText(const std::string& line) {
  const std::string_view words = values::TrimLeftView(line);
  return !words.empty() && words.front() == '!';
}

// The manual in the data directory, else beside the installed program (its share folder).
std::vector<std::string> ReadManual(shell::Program& program, bool& opened) {
  std::vector<std::string> fileLines;
  std::optional<records::RecordFile> manual;
  for (const std::string& name : ManualPlaces()) {
    Result<records::RecordFile> file =
        records::RecordFile::Open(program.files, name, records::FileMode::kInput,
                                  platform::Access::kRead, records::kSequentialBufferSize);
    if (!file) continue;
    manual.emplace(std::move(*file));
    break;
  }
  // When no place opens, opened stays false, the loop reads nothing and an empty list goes back.
  opened = manual.has_value();
  while (opened) {
    auto line = manual->ReadLine();
    // Reading stops when ReadLine fails or gives no line, at the ending line (which is not kept),
    // or once 550 lines are held.
    if (!line || !*line || EndsTheText(**line)) break;
    fileLines.push_back(std::move(**line));
    if (static_cast<int>(fileLines.size()) == kMaximumInstructionLines) break;
  }
  return fileLines;
}

void DrawPage(shell::Program& program, const std::vector<std::string>& lines, int page,
              int pageCount, int perPage) {
  console::Screen& screen = program.screen();
  shell::DrawScreenHeader(program);
  const int first = (page - 1) * perPage;
  const int shown = std::clamp(static_cast<int>(lines.size()) - first, 0, perPage);
  screen.SetColor(program.settings.colors.fore, program.settings.colors.back);
  for (int i = 0; i < shown; ++i) {
    screen.PutText(
        kFirstTextRow + i, kTextColumn, lines[static_cast<size_t>(first + i)],
        console::MakeAttribute(program.settings.colors.fore, program.settings.colors.back));
  }
  const PagePrompt prompt = PromptOfPage(page, pageCount);
  // With 18 lines a page, a full page's text takes rows 5 to 22 and the prompt row 24; the cursor
  // is parked at that row's first column.
  screen.PutText(
      kFirstTextRow + shown + 1, prompt.column, prompt.text,
      console::MakeAttribute(program.settings.colors.prompt, program.settings.colors.back));
  screen.Locate(kFirstTextRow + shown + 1, 1);
}

void PageOnScreen(shell::Program& program, const std::vector<std::string>& lines) {
  // Seven rows are kept for the header and the prompt: a 25-line screen gives 18 text lines a
  // page.
  const int perPage = program.settings.screenLines - 7;
  const int pageCount = PageCount(static_cast<int>(lines.size()), perPage);
  // Every page is drawn when it is shown: the virtual screen makes that as quick as switching
  // display pages was.
  (void)shell::CountDisplayPages(program);
  int page = 1;
  // Any other key, Pgdown on the last page or Pgup on the first leaves the page number as it is,
  // and the page is drawn again.
  for (;;) {
    DrawPage(program, lines, page, pageCount, perPage);
    const int key = shell::WaitForKey(program, "", "\x1bIQ");
    if (key == console::kEscape) return;
    if (key == console::kPageDown && page < pageCount) ++page;
    if (key == console::kPageUp && page > 1) --page;
  }
}

void Print(shell::Program& program, forms::ReportStream& out,
           const std::vector<std::string>& lines) {
  out.pageNumber = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (out.frontEnd().StopWanted()) break;
    // A form feed before every page but the first, then its header: 120 lines print as pages of
    // 50, 50 and 20, numbered from 1.
    if (i % kPrintedPageLines == 0) {
      if (i > 0) out.FormFeed();
      ++out.pageNumber;
      forms::PrintPageHeader(out);
    }
    out.Tab(kTextColumn);
    out.Print(lines[i]);
    out.EndLine();
  }
  out.frontEnd().Finished();
  program.ui.windows().CloseAll();
}

}  // namespace

std::vector<std::string> InstructionLines(const std::vector<std::string>& fileLines) {
  std::vector<std::string> lines;
  for (const std::string& line : fileLines) {
    if (EndsTheText(line)) break;
    if (static_cast<int>(lines.size()) == kMaximumInstructionLines) break;
    // A line of five characters or fewer becomes a blank line of 72.
    lines.push_back(values::Padded(line.size() > 5 ? std::string_view(line).substr(5) : "",
                                   kInstructionLineLength));
  }
  return lines;
}

int PageCount(int lineCount, int perPage) {
  // 100 lines at 18 a page give 100/18 + 1 = 6 pages, the last with 10 lines; 90 lines also give
  // 6, the sixth empty; no lines give one page.
  return lineCount / perPage + 1;
}

PagePrompt PromptOfPage(int page, int pageCount) {
  // Each column centres its prompt within 80 columns counted from 1: 20 characters start at 31, 18
  // at 32, 26 at 28.
  if (page == pageCount)
    return page == 1 ? PagePrompt{"Press Pgdown, or Esc", 31}
                     : PagePrompt{"Press Pgup, or Esc", 32};
  if (page == 1) return {"Press Pgdown, or Esc", 31};
  return {"Press Pgup, Pgdown, or Esc", 28};
}

void ShowInstructions(shell::Program& program) {
  std::unique_ptr<report_commands::ScreenReport> report =
      report_commands::ChooseReportDestination(program, "Instructions");
  if (!report) return;
  forms::ReportStream& out = report->stream();
  // The list is remembered even when the file was not found, so the alert comes once a run and
  // later uses show an empty manual without looking again.
  if (!instructions::Remembered(program).instructionLines) {
    bool opened = false;
    std::vector<std::string> fileLines;
    {
      // The message is shown only for this block, while the file is read.
      shell::WorkingMessage reading(program, "Reading Kestra.doc");
      fileLines = ReadManual(program, opened);
    }
    if (!opened) {
      shell::ShowAlert(program, "The instructions file Kestra.doc cannot be found or read.");
    }
    instructions::Remembered(program).instructionLines = InstructionLines(fileLines);
  }
  program.session.fileNameLine.clear();
  program.session.descriptionLine = "Instructions";
  if (out.ToScreen()) {
    PageOnScreen(program, *instructions::Remembered(program).instructionLines);
  } else {
    Print(program, out, *instructions::Remembered(program).instructionLines);
  }
  (void)out.Close();
}

}  // namespace kestra::instructions

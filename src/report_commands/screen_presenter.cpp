/*
 * Implements the report presenter on the program's console screen and colour settings, handing
 * cursor, colour, header and key-wait calls to the screen and the shell. ShowWaitingNote keeps its
 * start in noteRow_ and noteColumn_, so RemoveWaitingNote blanks exactly those characters and
 * returns there; the two calls go in pairs. The price-question calls work on two rows whose top
 * comes from PriceQuestionRow.
 */
#include "report_commands/screen_presenter.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "shell/main_screen.h"
#include "shell/messages.h"

namespace kestra::report_commands {

namespace {

constexpr std::string_view kWaitingNote = "Please Wait";
constexpr int kBlinking = 16;  // added to a colour below 16, it blinks
const std::string kBlankRow(79, ' ');

}  // namespace

forms::ReportColors ScreenPresenter::colors() const {
  const shell::ColorSettings& c = program_.settings.colors;
  return {c.fore, c.back, c.intense, c.column, c.prompt};
}

int ScreenPresenter::cursorRow() const {
  return program_.screen().cursorRow();
}

int ScreenPresenter::cursorColumn() const {
  return program_.screen().cursorColumn();
}

void ScreenPresenter::SetColor(int fore, int back) {
  program_.screen().SetColor(fore, back);
}

void ScreenPresenter::DrawScreenHeader() {
  shell::DrawScreenHeader(program_);
}

void ScreenPresenter::ScrollBelowCursor() {
  console::Screen& screen = program_.screen();
  screen.SetTextWindow(screen.cursorRow(), screen.lines());
}

void ScreenPresenter::PressAnyKey() {
  shell::PressAnyKey(program_);
}

void ScreenPresenter::MoveBelowWorkingMessage() {
  console::Screen& screen = program_.screen();
  // Moves three rows down but never below the last line: with 25 lines, a cursor on row 24 goes to
  // row 25.
  screen.Locate(std::min(screen.cursorRow() + 3, screen.lines()), 1);
}

void ScreenPresenter::ShowWaitingNote() {
  console::Screen& screen = program_.screen();
  const forms::ReportColors c = colors();
  noteRow_ = screen.cursorRow();
  noteColumn_ = screen.cursorColumn();
  // A prompt colour below 16 takes its blinking form, so 14 becomes 30; one already 16 or more is
  // used unchanged.
  screen.SetColor(c.prompt < kBlinking ? c.prompt + kBlinking : c.prompt, c.back);
  screen.Print(kWaitingNote);
  program_.display().Present();
}

void ScreenPresenter::RemoveWaitingNote() {
  console::Screen& screen = program_.screen();
  screen.Locate(noteRow_, noteColumn_);
  screen.Print(std::string(kWaitingNote.size(), ' '));
  screen.Locate(noteRow_, noteColumn_);
}

int ScreenPresenter::PriceQuestionRow() const {
  // Keeps both question rows on screen: with 25 lines the top row is at most 23.
  return std::min(program_.screen().cursorRow(), screenLines() - 2);
}

void ScreenPresenter::ReturnToPriceQuestion(int row) {
  program_.screen().Locate(row, 1);
}

void ScreenPresenter::ClearPriceQuestion(int row) {
  console::Screen& screen = program_.screen();
  screen.Locate(row, 1);
  screen.Print(kBlankRow);
  screen.Locate(row + 1, 1);
  screen.Print(kBlankRow);
  screen.Locate(row, 1);
}

void ScreenPresenter::ClearRestOfPriceQuestion() {
  program_.screen().Print(kBlankRow);
}

}  // namespace kestra::report_commands

#include "kestra/main_program.h"

#include <string>

#include "shell/command_line.h"
#include "shell/configuration.h"
#include "shell/dos_services.h"
#include "shell/index_startup.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "shell/screen_sink.h"
#include "shell/trapped_operations.h"
#include "values/dates.h"

namespace kestra::shell {
namespace {

void SetToday(Program& program) {
  const platform::DateTime now = program.clock.Now();
  program.session.today = values::StoredDate(now.year, now.month, now.day);
  program.session.todayDay = values::DayNumber(program.session.today);
}

// The exit sequence: every file closed, plain colours; the screen is left as it is.
int ExitProgram(Program& program, int status) {
  program.session.investment.reset();
  program.session.directory.reset();
  program.ui.windows().CloseAll();
  console::Screen& screen = program.screen();
  screen.SetColor(7, 0);
  screen.SetBorder(0);
  screen.ShowCursor(false);
  program.display().Present();
  return status;
}

// The display refused the size: the message stays on the screen until a key is pressed. After
// a wait for a larger window that the user gave up, no key is waited for (the screen cannot be
// seen on that window); the message is what the terminal keeps after the program ends.
int RefuseScreenSize(Program& program, int lines, bool waitForKey = true) {
  console::Screen& screen = program.screen();
  screen.Print(waitForKey
                   ? "Your equipment does not support the requested display size.  Press a key."
                   : "Your equipment does not support the requested display size.");
  screen.NewLine();
  const console::ScreenSize size = program.display().console().Size();
  if (console::IsTextLineCount(lines) && !program.display().Fits(lines)) {
    screen.Print("This terminal is " + std::to_string(size.columns) + " x " +
                 std::to_string(size.lines) + "; " + std::to_string(lines) + " lines need 80 x " +
                 std::to_string(lines) + ".");
    screen.NewLine();
  }
  if (waitForKey) WaitForKey(program, "", "");
  return ExitProgram(program, 1);
}

}  // namespace

int RunKestra(Program& program, std::string_view commandLine) {
  SetToday(program);
  ScreenSink sink(program.display());
  console::Screen& screen = program.screen();
  screen.SetColor(7, 0);
  screen.ClearScreen();
  program.settings.colors = ReadConfiguration(program.files, sink, program.settings.monochrome);

  const Switches switches = ParseSwitches(commandLine);
  program.settings.soundOff = switches.soundOff;
  program.settings.analysisMenu = switches.analysisMenu;
  program.settings.screenLines = switches.screenLines;
  // A window too small for now (80 x 24 is common) is waited for; it can be made larger.
  if (console::StartingSizeFor(program.settings.screenLines, program.display().console().Size()) ==
          console::StartingSize::kWaitForRoom &&
      !program.display().WaitForRoom(program.settings.screenLines)) {
    return RefuseScreenSize(program, program.settings.screenLines, false);
  }
  if (ProbeScreenLines(program, program.settings.screenLines) != 0) {
    return RefuseScreenSize(program, program.settings.screenLines);
  }
  program.settings.graphicsMode = switches.graphicsMode;

  if (OpenIndexAtStartup(program.files, sink, program.session.directory) != IndexStartup::kReady) {
    return ExitProgram(program, 1);
  }
  program.startDirectory = GetCurrentDirectory("");
  DefineMainMenu(program);
  RedrawMainScreen(program);

  for (;;) {
    UpdateMenuStates(program);
    const toolbox::MenuChoice choice = program.menu.WaitChoice(program.display());
    if (choice.inputEnded) break;
    const AfterCommand after = RunMenuCommand(program, choice);
    if (after == AfterCommand::kEndProgram) break;
    if (after == AfterCommand::kRedraw) RedrawMainScreen(program);
  }
  return ExitProgram(program, 0);
}

}  // namespace kestra::shell

/*
 * Clears the screen to plain colours and hands the terminal to the command interpreter through
 * RunShell. When that returns, it goes back to the start-up directory and redraws the main screen.
 * A nonzero code from the shell is then reported as an alert.
 */
#include "kestra/shell_to_dos.h"

#include "platform/command_interpreter.h"
#include "platform/directories.h"
#include "platform/error_codes.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"

namespace kestra::shell {

void ShellToDos(Program& program) {
  console::Screen& screen = program.screen();
  screen.SetColor(7, 0);
  screen.ResetTextWindow();
  screen.ClearScreen();
  screen.Print("To return to 'The Quillfund', type 'exit'.");
  screen.NewLine();
  const int error = RunShell(program);

  screen.Print("Returning to " + program.startDirectory);
  (void)platform::ChangeWorkingDirectory(program.startDirectory);
  RedrawMainScreen(program);

  // The alert comes after the redraw so that it shows over the main screen; an error code of 0
  // shows none.
  if (error == platform::kOutOfMemory) {
    ShowAlert(program, "Not enough Memory");
  } else if (error == platform::kInterpreterCannotRun) {
    ShowAlert(program,
              "Error: The file " + platform::CommandInterpreterPath() + " is unavailable.");
  } else if (error != 0) {
    ShowAlert(program, "An error has occured");
  }
}

}  // namespace kestra::shell

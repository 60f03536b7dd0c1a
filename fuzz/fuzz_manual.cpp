// kestra.doc: Miscellaneous/Instructions reads the manual, pages through it on a headless
// screen (to the end and back) and prints it.
//
// Input (see fuzz_files.h): the default file is kestra.doc, in a data directory held in memory.
#include "console/display.h"
#include "console/headless_console.h"
#include "console/keys.h"
#include "fuzz_files.h"
#include "instructions/instructions.h"
#include "platform/clock.h"
#include "shell/program.h"
#include "toolbox/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  (void)fuzz::PutInput(files, data, size, "kestra.doc");
  platform::FixedClock clock{fuzz::kToday};
  console::HeadlessConsole console{console::ScreenSize{80, 50}};
  console::Display display{console};
  toolbox::Ui ui{display};
  shell::Program program{clock, files, ui};
  program.settings.screenLines = 25;
  (void)display.SetLines(25);

  // On the screen: the first page, PgDn past the last, PgUp back, Esc.
  console.Press(console::kEnter);
  for (int i = 0; i < 40; ++i) console.Press(console::kPageDown);
  for (int i = 0; i < 40; ++i) console.Press(console::kPageUp);
  console.Press(console::kEscape);
  instructions::ShowInstructions(program);

  // A fresh run prints it: the printer, OK, the printer is ready.
  shell::Program printing{clock, files, ui};
  console.Press(console::kDown).Press(console::kEnter).Press(console::kEnter);
  instructions::ShowInstructions(printing);
  return 0;
}

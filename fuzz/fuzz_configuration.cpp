// kestra.cfg: the program's start-up reads it (RunKestra on a headless console, which then
// draws the main screen and its menu bar in those colours), the Screen Colors dialog shows
// them, and what was read must read back the same once written.
//
// Input (see fuzz_files.h): the default file is kestra.cfg; other files join it in the data
// directory held in memory (a kestra.dat, say).
#include <cstdlib>

#include "console/display.h"
#include "console/headless_console.h"
#include "console/keys.h"
#include "fuzz_files.h"
#include "kestra/main_program.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "shell/configuration.h"
#include "shell/program.h"
#include "shell/screen_colors.h"
#include "toolbox/ui.h"

namespace {

bool Same(const kestra::shell::ColorSettings& a, const kestra::shell::ColorSettings& b) {
  for (const kestra::shell::ColorSetting& setting : kestra::shell::kConfigurationOrder) {
    if (a.*setting.member != b.*setting.member) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  (void)fuzz::PutInput(files, data, size, "kestra.cfg");
  platform::FixedClock clock{fuzz::kToday};
  console::HeadlessConsole console{console::ScreenSize{80, 50}};
  console::Display display{console};
  toolbox::Ui ui{display};
  shell::Program program{clock, files, ui};

  console.Press(console::kEscape).Press(console::CtrlKey('x'));
  (void)shell::RunKestra(program, "");

  console.Press(console::kEscape);
  shell::ChangeScreenColors(program);

  // Whatever was read is what Screen Colors saves, and reads back as it was.
  const shell::ColorSettings read = program.settings.colors;
  if (shell::WriteConfiguration(program.files, read)) {
    platform::CapturingSink sink;
    if (!Same(shell::ReadConfiguration(program.files, sink, false), read)) std::abort();
  }
  return 0;
}

// A program on a headless console over a temporary directory, with the clock fixed, for tests of
// the shell's screens and services. Script the keys on `console` before running a command.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "console/headless_console.h"
#include "console/screen_dump.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "shell/program.h"
#include "support/temp_dir.h"
#include "toolbox/ui.h"

namespace kestra::shell {

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    // Idle time in a script moves the clock on.
    console.SetIdleHandler([this](std::chrono::milliseconds elapsed) {
      platform::DateTime t = clock.Now();
      int64_t seconds = t.hour * 3600 + t.minute * 60 + t.second + elapsed.count() / 1000;
      t.hour = static_cast<int>(seconds / 3600 % 24);
      t.minute = static_cast<int>(seconds / 60 % 60);
      t.second = static_cast<int>(seconds % 60);
      clock.Set(t);
    });
  }

  std::string Dump() const { return console::DumpScreen(display.screen()); }
  // The glyphs of rows first to last, each without its trailing blanks, joined by "\n".
  std::string Text(int first, int last) const {
    std::string text;
    for (int row = first; row <= last; ++row) {
      std::string line = display.screen().RowText(display.screen().visiblePage(), row);
      line.erase(line.find_last_not_of(' ') + 1);
      text += (row > first ? "\n" : "") + line;
    }
    return text;
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  platform::FixedClock clock{platform::DateTime{1995, 12, 31, 9, 5, 7}};
  console::HeadlessConsole console{console::ScreenSize{80, 50}};
  console::Display display{console};
  toolbox::Ui ui{display};
  Program program{clock, files, ui};
};

}  // namespace kestra::shell

// A headless screen with a recognisable background, so that what windows put back shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "console/headless_console.h"
#include "console/screen_dump.h"
#include "toolbox/ui.h"

namespace kestra::toolbox {

class ToolboxTest : public ::testing::Test {
 protected:
  ToolboxTest() {
    console::Screen& s = display.screen();
    s.SetColor(7, 1);
    s.ClearScreen();
    for (int row = 1; row <= s.lines(); ++row) {
      s.PutText(row, 1, "background row " + std::to_string(row), console::MakeAttribute(7, 1));
    }
  }

  std::string Dump() const { return console::DumpScreen(display.screen()); }

  console::HeadlessConsole console{console::ScreenSize{80, 50}};
  console::Display display{console};
  Ui ui{display};
};

}  // namespace kestra::toolbox

// A program on a headless console over a temporary directory, with the clock fixed, for tests of
// the shell's screens and services. Script the keys on `console` before running a command.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "console/headless_console.h"
#include "console/screen_dump.h"
#include "engine/data_directory.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "shell/program.h"
#include "support/temp_dir.h"
#include "toolbox/ui.h"
#include "values/text.h"

namespace kestra::shell {

// `program`'s directory open as start-up leaves it (kestra.dat must be there), unless it is.
inline void OpenDirectoryOf(Program& program) {
  if (program.session.directory) return;
  auto opened = engine::DataDirectory::Open(program.files, engine::Access::kReadWrite);
  ASSERT_TRUE(opened.ok());
  program.session.directory.emplace(std::move(*opened));
}

// `typed`'s file open as `program`'s current investment, as File/Open leaves it (created empty
// when missing; it need not be in the index).
inline void OpenCurrentIn(Program& program, const std::string& typed,
                          const std::string& description = "") {
  OpenDirectoryOf(program);
  ASSERT_TRUE(program.session.directory);
  const engine::IndexEntry entry{records::NameKey(typed),
                                 values::Padded(description, records::kIndexDescriptionLength), 0};
  auto opened = program.session.directory->OpenInvestment(entry, engine::Access::kReadWrite);
  ASSERT_TRUE(opened.ok());
  program.session.investment.emplace(std::move(*opened));
}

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

  // kestra.dat open as the session's directory, as start-up leaves it; one with its header only
  // is written first when there is none.
  void OpenDirectory() {
    if (!dir.Has("kestra.dat")) {
      std::string header(records::kIndexRecordLength, '\0');
      records::PutInt16({header.data(), header.size()}, 0, records::kFileVersion);
      records::PutInt32({header.data(), header.size()}, 2, records::kEndOfChain);
      dir.Write("kestra.dat", header);
    }
    program.session.directory.reset();
    OpenDirectoryOf(program);
  }
  // The investment `typed` open as the current one, as File/Open leaves it (its file created
  // empty when missing; it need not be in the index), in the directory (opened when it is not).
  void OpenCurrent(const std::string& typed, const std::string& description) {
    if (!program.session.directory) OpenDirectory();
    OpenCurrentIn(program, typed, description);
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

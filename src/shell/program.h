// What a run of the menus' program holds, split by owner:
//   Settings   the screen and sound settings (colours, lines, sound, graphics mode)
//   Session    the data directory open in the run, today, the current investment and the
//              header lines naming it, the tables loaded from the files and the record buffer
//   memory     each command's remembered choices, of a type the command defines and owns
//              (report masks and file name, the Graphs choices, the manual's text ...)
// with the services every command uses (clock, files, the windows) and the menu bar. There is
// one per run (tests make their own).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "console/display.h"
#include "engine/data_directory.h"
#include "engine/tables.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"
#include "shell/colors.h"
#include "toolbox/menu_bar.h"
#include "toolbox/ui.h"

namespace kestra::shell {

// Played in the background after long operations and at an idle key wait, when sound is on.
inline constexpr const char* kCompletionTune = "MBl8o1g.l24aa+l16b>dedg";
inline constexpr char kQuote = 34;
inline constexpr char kEscapeCharacter = 27;

struct Settings {
  ColorSettings colors;
  bool monochrome = false;
  bool soundOff = false;
  int16_t screenLines = 25;
  int16_t graphicsMode = -1;  // -1: detect when first needed
  bool analysisMenu = false;  // the Analysis menu on the bar (/X)
};

// The data directory is open read-write for the run (from start-up to the exit, but for a
// Rebuild), as the one writer of its index; File/Open leaves the current investment open for
// Add, Change, List and the worksheet, and Combined IRR leaves the last one it listed open.
struct Session {
  std::optional<engine::DataDirectory> directory;
  std::optional<engine::InvestmentFile> investment;  // the current investment, read and write

  // Today as a stored date and as a day number, fixed at start-up.
  int32_t today = 0;
  int32_t todayDay = 0;

  // The two lines under the title row of the main screen and of report headers.
  std::string fileNameLine;
  std::string descriptionLine;

  // The tables loaded from the files (not loaded until a command loads them).
  engine::Table<engine::IndexEntry> indexTable;
  engine::Table<engine::TransactionKey> transactionKeys;

  // The record buffer the menus' commands read and write transactions through, with the number
  // of the record last read (a read of record 0 reads the one after it).
  records::TransactionRecord transaction;
  int32_t lastTransactionRecord = 1;
};

// Each command's remembered choices for the run, by the type the command defines for them;
// made as the type's defaults the first time a command asks (a reader that finds none sees the
// defaults too, so the lazy making is no change of state).
class CommandMemory {
 public:
  template <class T>
  T& Of() {
    return Kept<T>();
  }
  template <class T>
  const T& Of() const {
    return Kept<T>();
  }

 private:
  template <class T>
  T& Kept() const {
    std::shared_ptr<void>& kept = kept_[std::type_index(typeid(T))];
    if (!kept) kept = std::make_shared<T>();
    return *static_cast<T*>(kept.get());
  }

  mutable std::map<std::type_index, std::shared_ptr<void>> kept_;
};

struct Program {
  Program(platform::Clock& clockIn, platform::FileServices& filesIn, toolbox::Ui& uiIn)
      : clock(clockIn), files(filesIn), ui(uiIn) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Clock& clock;
  platform::FileServices& files;
  toolbox::Ui& ui;

  console::Display& display() { return ui.display(); }
  console::Screen& screen() { return ui.screen(); }

  Settings settings;
  Session session;
  CommandMemory memory;
  toolbox::MenuBar menu;

  // Where the program started; Shell to DOS returns there.
  std::string startDirectory;
};

}  // namespace kestra::shell

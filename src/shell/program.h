// The program-wide state that lives for the run: the file table, the tables loaded from the
// files, the colours and screen settings, today, the header lines and the menu bar. Commands
// receive it and work on it; there is one per run (tests make their own).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "engine/tables.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "shell/colors.h"
#include "toolbox/menu_bar.h"
#include "toolbox/ui.h"

namespace kestra::shell {

inline constexpr const char* kReleaseSuffix = "92";
// Played in the background after long operations and at an idle key wait, when sound is on.
inline constexpr const char* kCompletionTune = "MBl8o1g.l24aa+l16b>dedg";
inline constexpr char kQuote = 34;
inline constexpr char kEscapeCharacter = 27;
inline constexpr char kFormFeed = 12;

// "QUILLFUND 5.92": the version as plain number text (" 5"), a point and the release suffix.
std::string ProgramTitle();

// Where reports go.
enum ReportDestination : int16_t {
  kNoDestination = 0,
  kScreenDestination = 1,
  kPrinterDestination = 2,
  kFileDestination = 4
};

struct Program {
  Program(platform::Clock& clockIn, platform::FileServices& filesIn, toolbox::Ui& uiIn)
      : clock(clockIn), files(filesIn), ui(uiIn), table(filesIn) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Clock& clock;
  platform::FileServices& files;
  toolbox::Ui& ui;
  records::FileTable table;

  console::Display& display() { return ui.display(); }
  console::Screen& screen() { return ui.screen(); }

  // Screen settings.
  ColorSettings colors;
  bool monochrome = false;
  bool soundOff = false;
  int16_t screenLines = 25;
  int16_t graphicsMode = -1;  // -1: detect when first needed

  // Today as a stored date and as a day number, fixed at start-up.
  int32_t today = 0;
  int32_t todayDay = 0;

  int16_t reportDestination = kScreenDestination;
  // The two lines under the title row of the main screen and of report headers.
  std::string fileNameLine;
  std::string descriptionLine;
  // Report settings kept for the run: the last report file name, the date masks (entry dates;
  // 0 and 99999999 stand for no bound), the worksheet's cost-basis method (0 until chosen) and
  // the pages printed by the current report.
  std::string reportFileName;
  int32_t beginDateMask = 0;
  int32_t endDateMask = 0;
  int16_t costBasisMethod = 0;
  int32_t pageNumber = 0;

  // The Graphs command's choices, kept for the run (their numbers are those of its dialog's
  // buttons): element 1-3, density 4 all values or 5 changes only, y-axis 6 absolute values or
  // 7 % change, the grid, the input text; and the graphics mode once charts have chosen one.
  int16_t chartElement = 1;
  int16_t chartDensity = 4;
  int16_t chartYAxis = 6;
  bool chartGrid = true;
  std::string chartInputText;
  bool chartModeChosen = false;
  int16_t chartMode = 0;

  // The manual's lines, read from kestra.doc the first time Instructions is used in a run.
  std::optional<std::vector<std::string>> instructionLines;

  // Where the program started; Shell to DOS returns there.
  std::string startDirectory;

  toolbox::MenuBar menu;

  // The tables loaded from the files (not loaded until a command loads them).
  engine::Table<engine::IndexEntry> indexTable;
  engine::Table<engine::TransactionKey> transactionKeys;

  // The investment open in slot 2: its name key and description.
  records::IndexRecord currentInvestment;

  // The record buffers every index and transaction record is read and written through, with
  // the number of the record last read (a read of record 0 reads the one after it).
  records::IndexRecord indexRecord;
  int32_t lastIndexRecord = 1;
  records::TransactionRecord transaction;
  int32_t lastTransactionRecord = 1;
};

}  // namespace kestra::shell

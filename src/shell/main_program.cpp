/*
 * Starts the program and runs its main menu. RunKestra fixes today, reads the configuration,
 * parses the switches, checks that the display can hold the requested line count, opens the index,
 * then defines the menu bar and draws the main screen. Each pass of the loop enables or disables
 * the transaction items by whether an investment is open, waits for a choice, runs it through
 * Dispatch and redraws the screen when RedrawsAfter asks. File/Exit and the end of input both
 * leave the loop. Every later exit path returns through ExitProgram, which closes the files and
 * windows and restores plain colours.
 */
#include "shell/main_program.h"

#include <string>

#include "charts/show_graphs.h"
#include "console/keys.h"
#include "import/import_data.h"
#include "reports/basis_worksheet.h"
#include "reports/transaction_report.h"
#include "shell/command_line.h"
#include "shell/configuration.h"
#include "shell/dos_services.h"
#include "shell/index_startup.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "shell/screen_colors.h"
#include "shell/screen_lines.h"
#include "shell/screen_sink.h"
#include "shell/shell_to_dos.h"
#include "shell/trapped_operations.h"
#include "store/investment_files.h"
#include "store/rebuild.h"
#include "transactions/transaction_commands.h"
#include "values/dates.h"
#include "viewer/instructions.h"

namespace kestra::shell {
namespace {

// These numbers are the menu and item numbers of kMainMenu and of the MenuBar calls, so each enum
// must keep the order of its menu's rows.
enum Menu { kFileMenu = 1, kTransactionsMenu = 2, kMiscellaneousMenu = 3 };
enum FileItem { kOpenItem = 1, kChangeItem, kImportItem, kRebuildItem, kExitItem };
enum TransactionsItem {
  kAddItem = 1,
  kChangeTransactionsItem,
  kListItem,
  kCombinedItem,
  kBasisItem,
  kGraphsItem
};
enum MiscellaneousItem {
  kInstructionsItem = 1,
  kShellItem,
  kSoundItem,
  kScreenColorsItem,
  kScreenLinesItem
};

constexpr int kMenuRow = 5;
// The key code given to SetShortcut for File/Exit.
constexpr int kCtrlX = 24;

// One row of the menu bar; item 0 is the menu's own title, and access goes to SetItem with the
// text.
struct MenuEntry {
  int menu;
  int item;
  const char* text;
  int access;
};

constexpr MenuEntry kMainMenu[] = {
    {1, 0, "File", 1},          {1, 1, "Open", 1},          {1, 2, "Change", 1},
    {1, 3, "Import", 1},        {1, 4, "Rebuild", 1},       {1, 5, "Exit  Ctrl-X", 2},
    {2, 0, "Transactions", 1},  {2, 1, "Add", 1},           {2, 2, "Change", 1},
    {2, 3, "List", 1},          {2, 4, "Combined IRR", 10}, {2, 5, "Basis Worksheet", 1},
    {2, 6, "Graphs", 1},        {3, 0, "Miscellaneous", 1}, {3, 1, "Instructions", 1},
    {3, 2, "Shell to DOS", 10}, {3, 3, "Sound On", 1},      {3, 4, "Screen Colors", 8},
    {3, 5, "Screen Lines", 8},
};

// The clock is read once, so the stored date and its day number always name the same day.
void SetToday(Program& program) {
  const platform::DateTime now = program.clock.Now();
  program.today = values::StoredDate(now.year, now.month, now.day);
  program.todayDay = values::DayNumber(program.today);
}

// The exit sequence: every file closed, plain colours; the screen is left as it is.
int ExitProgram(Program& program, int status) {
  (void)program.table.CloseAll();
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
  // The size detail is added only for a valid text line count that the display cannot fit; any
  // other failure shows the first message alone.
  if (console::IsTextLineCount(lines) && !program.display().Fits(lines)) {
    screen.Print("This terminal is " + std::to_string(size.columns) + " x " +
                 std::to_string(size.lines) + "; " + std::to_string(lines) + " lines need 80 x " +
                 std::to_string(lines) + ".");
    screen.NewLine();
  }
  if (waitForKey) WaitForKey(program, "", "");
  // The refusal always ends the run with status 1.
  return ExitProgram(program, 1);
}

// Commands after which the main screen is drawn again.
bool RedrawsAfter(int menu, int item) {
  switch (menu) {
    case kFileMenu:
      return item != kExitItem;
    case kTransactionsMenu:
      return item != kAddItem && item != kChangeTransactionsItem;
    case kMiscellaneousMenu:
      return item == kInstructionsItem || item == kScreenColorsItem || item == kScreenLinesItem;
    default:
      return false;
  }
}

// Runs the command of a menu choice; false when the choice was File/Exit.
bool Dispatch(Program& program, int menu, int item) {
  switch (menu) {
    case kFileMenu:
      switch (item) {
        case kOpenItem:
          store::OpenInvestmentCommand(program);
          break;
        case kChangeItem:
          store::ChangeInvestmentsCommand(program);
          break;
        case kImportItem:
          import::ImportData(program);
          break;
        case kRebuildItem:
          store::RebuildCommand(program);
          break;
        case kExitItem:
          return false;
        default:
          break;
      }
      break;
    case kTransactionsMenu:
      switch (item) {
        case kAddItem:
          transactions::AddTransactions(program);
          break;
        case kChangeTransactionsItem:
          transactions::ChangeTransactions(program);
          break;
        case kListItem:
          // The same report serves List (false) and Combined IRR (true).
          reports::TransactionReport(program, false);
          break;
        case kGraphsItem:
          charts::ShowGraphs(program);
          break;
        case kCombinedItem:
          reports::TransactionReport(program, true);
          break;
        case kBasisItem:
          reports::BasisWorksheet(program);
          break;
        default:
          break;
      }
      break;
    case kMiscellaneousMenu:
      switch (item) {
        case kInstructionsItem:
          viewer::ShowInstructions(program);
          break;
        case kShellItem:
          ShellToDos(program);
          break;
        case kSoundItem:
          // The flag and the check mark are flipped together, so the mark keeps showing the sound
          // state.
          program.soundOff = !program.soundOff;
          program.menu.ToggleCheck(kMiscellaneousMenu, kSoundItem);
          break;
        case kScreenColorsItem:
          ChangeScreenColors(program);
          break;
        case kScreenLinesItem:
          ChangeScreenLines(program);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

// The bar is rebuilt from an empty MenuBar, so a second call gives the same result as the first.
// The sound check starts ticked only when sound is on, and Screen Colors is disabled on a
// monochrome display.
void DefineMainMenu(Program& program) {
  toolbox::MenuBar& menu = program.menu;
  menu = toolbox::MenuBar();
  for (const MenuEntry& e : kMainMenu) {
    menu.SetItem(e.menu, e.item, toolbox::kItemEnabled, e.text, e.access);
  }
  menu.SetShortcut(kFileMenu, kExitItem, kCtrlX);
  if (!program.soundOff) menu.ToggleCheck(kMiscellaneousMenu, kSoundItem);
  if (program.monochrome) {
    menu.SetState(kMiscellaneousMenu, kScreenColorsItem, toolbox::kItemDisabled);
  }
  menu.SetRow(kMenuRow);
  ApplyMenuColors(program);
}

// Only Add, Change, List and Basis Worksheet follow the open investment; Combined IRR and Graphs
// keep whatever state they were given.
void UpdateMenuStates(Program& program) {
  const int state = program.table.IsOpen(records::kInvestmentSlot) ? toolbox::kItemEnabled
                                                                   : toolbox::kItemDisabled;
  for (int item : {kAddItem, kChangeTransactionsItem, kListItem, kBasisItem}) {
    program.menu.SetState(kTransactionsMenu, item, state);
  }
}

// The order matters. The configuration is read before the switches, so the switches' sound setting
// replaces whatever was there before. The line count is checked before any screen beyond a cleared
// one is drawn.
int RunKestra(Program& program, std::string_view commandLine) {
  SetToday(program);
  ScreenSink sink(program.display());
  console::Screen& screen = program.screen();
  screen.SetColor(7, 0);
  screen.ClearScreen();
  program.colors = ReadConfiguration(program.table, sink, program.monochrome);

  const Switches switches = ParseSwitches(commandLine);
  program.soundOff = switches.soundOff;
  program.screenLines = switches.screenLines;
  // A window too small for now (80 x 24 is common) is waited for; it can be made larger.
  if (console::StartingSizeFor(program.screenLines, program.display().console().Size()) ==
          console::StartingSize::kWaitForRoom &&
      !program.display().WaitForRoom(program.screenLines)) {
    // The user gave up waiting for a larger window, so the refusal is printed without a key wait.
    return RefuseScreenSize(program, program.screenLines, false);
  }
  // A nonzero result from the probe means the lines could not be set; the refusal then waits for a
  // key.
  if (ProbeScreenLines(program, program.screenLines) != 0) {
    return RefuseScreenSize(program, program.screenLines);
  }
  program.graphicsMode = switches.graphicsMode;

  // Any result other than kReady ends the run with status 1 before the menu is defined.
  if (OpenIndexAtStartup(program.table, sink) != IndexStartup::kReady) {
    return ExitProgram(program, 1);
  }
  program.startDirectory = GetCurrentDirectory("");
  DefineMainMenu(program);
  RedrawMainScreen(program);

  for (;;) {
    UpdateMenuStates(program);
    const toolbox::MenuChoice choice = program.menu.WaitChoice(program.display());
    if (choice.inputEnded) break;
    if (!Dispatch(program, choice.menu, choice.item)) break;
    if (RedrawsAfter(choice.menu, choice.item)) RedrawMainScreen(program);
  }
  return ExitProgram(program, 0);
}

}  // namespace kestra::shell

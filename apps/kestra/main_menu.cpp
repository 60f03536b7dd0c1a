/*
 * Builds the menu bar from the kItems table and sends each menu choice back to its row. Places
 * numbers each row by menu, in the order titles first appear, and by item within that menu. It
 * leaves rows hidden by the analysisMenu setting unnumbered. DefineMainMenu, UpdateMenuStates and
 * RunMenuCommand each recompute those numbers from the same table and settings, so a bar position,
 * a state rule and a command always refer to the same row. The table's row order is therefore also
 * the bar's order.
 */
#include "kestra/main_menu.h"

#include <vector>

#include "analysis_commands/analysis_reports.h"
#include "chart_command/show_graphs.h"
#include "console/keys.h"
#include "file_commands/investment_files.h"
#include "file_commands/rebuild.h"
#include "instructions/instructions.h"
#include "kestra/shell_to_dos.h"
#include "quotation_import/import_data.h"
#include "report_commands/basis_worksheet.h"
#include "report_commands/transaction_report.h"
#include "shell/main_screen.h"
#include "shell/screen_colors.h"
#include "shell/screen_lines.h"
#include "transaction_entry/transaction_commands.h"

namespace kestra::shell {
namespace {

using toolbox::MenuItemState;
using enum AfterCommand;

constexpr int kMenuRow = 5;

MenuItemState Always(const Program&) {
  return toolbox::kItemEnabled;
}

MenuItemState WithInvestmentOpen(const Program& program) {
  return program.session.investment ? toolbox::kItemEnabled : toolbox::kItemDisabled;
}

MenuItemState OnColourDisplay(const Program& program) {
  return program.settings.monochrome ? toolbox::kItemDisabled : toolbox::kItemEnabled;
}

// The rule is inverted on purpose: with sound on the item shows checked, with sound off it is
// plain, and it is never greyed.
MenuItemState CheckedWhileSoundOn(const Program& program) {
  return program.settings.soundOff ? toolbox::kItemEnabled : toolbox::kItemChecked;
}

// The same report routine serves List and Combined IRR; its flag is true only for Combined IRR.
void ListTransactions(Program& program) {
  report_commands::TransactionReport(program, false);
}

void CombinedIrr(Program& program) {
  report_commands::TransactionReport(program, true);
}

// Only the flag flips here; the check mark follows at the next UpdateMenuStates, which the main
// loop runs before every wait.
void ToggleSound(Program& program) {
  program.settings.soundOff = !program.settings.soundOff;
}

// The commands that keep the screen leave it as they found it: their windows put back what
// they covered, or they show nothing.
const MainMenuItem kItems[] = {
    {"&File", "&Open", 0, Always, file_commands::OpenInvestmentCommand, kRedraw},
    {"&File", "&Change", 0, Always, file_commands::ChangeInvestmentsCommand, kRedraw},
    {"&File", "&Import", 0, Always, quotation_import::ImportData, kRedraw},
    {"&File", "&Rebuild", 0, Always, file_commands::RebuildCommand, kRedraw},
    {"&File", "E&xit  Ctrl-X", console::CtrlKey('x'), Always, nullptr, kEndProgram},
    {"&Transactions", "&Add", 0, WithInvestmentOpen, transaction_entry::AddTransactions,
     kKeepScreen},
    {"&Transactions", "&Change", 0, WithInvestmentOpen, transaction_entry::ChangeTransactions,
     kKeepScreen},
    {"&Transactions", "&List", 0, WithInvestmentOpen, ListTransactions, kRedraw},
    {"&Transactions", "Combined &IRR", 0, Always, CombinedIrr, kRedraw},
    {"&Transactions", "&Basis Worksheet", 0, WithInvestmentOpen, report_commands::BasisWorksheet,
     kRedraw},
    {"&Transactions", "&Graphs", 0, Always, chart_command::ShowGraphs, kRedraw},
    {"&Miscellaneous", "&Instructions", 0, Always, instructions::ShowInstructions, kRedraw},
    {"&Miscellaneous", "Shell to &DOS", 0, Always, ShellToDos, kKeepScreen},
    {"&Miscellaneous", "&Sound On", 0, CheckedWhileSoundOn, ToggleSound, kKeepScreen},
    {"&Miscellaneous", "Screen &Colors", 0, OnColourDisplay, ChangeScreenColors, kRedraw},
    {"&Miscellaneous", "Screen &Lines", 0, Always, ChangeScreenLines, kRedraw},
    // Behind /X: the figures beyond the old menus, from the batch commands' forms.
    {"&Analysis", "&Holdings", 0, Always, analysis_commands::HoldingsReport, kRedraw, true},
    {"&Analysis", "&Returns", 0, Always, analysis_commands::ReturnsReport, kRedraw, true},
    {"&Analysis", "Realized &Gains", 0, Always, analysis_commands::GainsReport, kRedraw, true},
    {"&Analysis", "&Income", 0, Always, analysis_commands::IncomeReport, kRedraw, true},
    {"&Analysis", "HTML Re&port...", 0, Always, analysis_commands::HtmlPage, kRedraw, true},
    {"&Analysis", "&Export...", 0, Always, analysis_commands::ExportHistories, kRedraw, true},
};

// A row's place on the menu bar: its menu (from 1, in the order the titles first appear) and
// its item within that menu (from 1); 0 and 0 for a row the bar does not show.
struct Place {
  int menu = 0;
  int item = 0;
};

// With analysisMenu off, the five File rows get menu 1, items 1 to 5. The six Transactions rows
// get menu 2, items 1 to 6, and the five Miscellaneous rows get menu 3, items 1 to 5. The six
// Analysis rows get {0, 0}. With analysisMenu on, the Analysis rows become menu 4.
std::vector<Place> Places(const Program& program) {
  std::vector<std::string_view> titles;
  std::vector<int> counts;
  std::vector<Place> places;
  for (const MainMenuItem& row : kItems) {
    // A hidden row still gets a place, so places[i] always describes kItems[i].
    if (row.analysis && !program.settings.analysisMenu) {
      places.push_back({});
      continue;
    }
    // A linear search is enough, since the bar holds at most 10 titles. A title not yet seen is
    // appended with a count of 0.
    size_t m = 0;
    while (m < titles.size() && titles[m] != row.title) ++m;
    if (m == titles.size()) {
      titles.push_back(row.title);
      counts.push_back(0);
    }
    // The pre-increment numbers items from 1, so the first row of a menu gets item 1.
    places.push_back({static_cast<int>(m) + 1, ++counts[m]});
  }
  return places;
}

}  // namespace

std::span<const MainMenuItem> MainMenuItems() {
  return kItems;
}

// Only the first "&" is removed. For example, "E&xit  Ctrl-X" becomes "Exit  Ctrl-X" with access
// 2. A text without "&" is kept whole with access 0.
MarkedText ReadMarkedText(std::string_view marked) {
  MarkedText result;
  const size_t mark = marked.find('&');
  if (mark == std::string_view::npos) {
    result.text = std::string(marked);
    return result;
  }
  result.text = std::string(marked.substr(0, mark)) + std::string(marked.substr(mark + 1));
  result.access = static_cast<int>(mark) + 1;
  return result;
}

void DefineMainMenu(Program& program) {
  toolbox::MenuBar& menu = program.menu;
  // A fresh bar replaces the old one, so a second call, such as after a settings change, drops the
  // items and titles it set before.
  menu = toolbox::MenuBar();
  const std::vector<Place> places = Places(program);
  for (size_t i = 0; i < places.size(); ++i) {
    const MainMenuItem& row = kItems[i];
    const Place place = places[i];
    if (place.menu == 0) continue;
    // Item 0 carries the menu's title. It is set when the menu's first row is reached, which is
    // the row whose place has item 1.
    if (place.item == 1) {
      const MarkedText title = ReadMarkedText(row.title);
      menu.SetItem(place.menu, 0, toolbox::kItemEnabled, title.text, title.access);
    }
    const MarkedText text = ReadMarkedText(row.text);
    // Every item starts enabled; the real greyed, enabled or checked states come from
    // UpdateMenuStates just below.
    menu.SetItem(place.menu, place.item, toolbox::kItemEnabled, text.text, text.access);
    if (row.shortcut != 0) menu.SetShortcut(place.menu, place.item, row.shortcut);
  }
  UpdateMenuStates(program);
  menu.SetRow(kMenuRow);
  ApplyMenuColors(program);
}

void UpdateMenuStates(Program& program) {
  const std::vector<Place> places = Places(program);
  for (size_t i = 0; i < places.size(); ++i) {
    if (places[i].menu == 0) continue;
    program.menu.SetState(places[i].menu, places[i].item, kItems[i].state(program));
  }
}

// A choice that matches no shown row, such as nothing chosen, leaves the screen as it is.
AfterCommand RunMenuCommand(Program& program, const toolbox::MenuChoice& choice) {
  const std::vector<Place> places = Places(program);
  for (size_t i = 0; i < places.size(); ++i) {
    if (places[i].menu == 0) continue;
    if (places[i].menu != choice.menu || places[i].item != choice.item) continue;
    const MainMenuItem& row = kItems[i];
    // The Exit row has no function, so only its kEndProgram result acts.
    if (row.run != nullptr) row.run(program);
    return row.after;
  }
  return kKeepScreen;
}

}  // namespace kestra::shell

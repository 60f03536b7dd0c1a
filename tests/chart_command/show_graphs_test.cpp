// Transactions/Graphs headless: the "Charting" dialog's layout and keys, the refusals, the
// chart shown until a key, the choice of the graphics mode and the printout in mode 3.
#include "chart_command/show_graphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart_command/chart_dialog.h"
#include "chart_command/draw_chart.h"
#include "chart_command/graphs_choices.h"
#include "charts/hercules_picture.h"
#include "console/golden.h"
#include "console/keys.h"
#include "shell/program_fixture.h"
#include "values/text.h"

namespace kestra::chart_command {
namespace {

using namespace kestra::charts;  // NOLINT(google-build-using-namespace)
using namespace kestra::engine;  // NOLINT(google-build-using-namespace)

using namespace kestra::console;

// On the fixture's 25-line screen the window's inside starts at row 7, column 21.
constexpr int kTop = 7;
// Clicks below are placed from these two values plus a row and column counted from 1 inside the
// window.
constexpr int kInsideLeft = 21;

// Three rows, dated 3 January, 30 June and 1 December 1995, with prices 10, 12 and 11; the last
// date falls at about 1995.92, so the x axis ends at 1996.
constexpr const char* kListing =
    "\"12-31-1995  QUILLFUND 5.92  09:05:07\"\r\n"
    "\"File:\",\"GROWTH  \",\" Desc: \",\"Growth fund\"\r\n\r\n"
    "\"    Date\",\"Mask:\",0,99999999\r\n\"    Date\",\"Desc\"\r\n\r\n"
    " 10395,\"PURCHASE \",   +1000.00,     +10.00,    +100.000,    +100.000,   "
    "+1000.00,\"\",\"\",\"\"\r\n"
    " 63095,\"PRICE    \",      +0.00,     +12.00,      +0.000,    +100.000,   "
    "+1200.00,\"\",\"\",\"\"\r\n"
    "120195,\"PRICE    \",      +0.00,     +11.00,      +0.000,    +100.000,   "
    "+1100.00,\"\",\"\",\"\"\r\n";

class GraphsTest : public shell::ProgramTest {
 protected:
  // Cleared before each test so that the runs do not depend on a printer setting in the
  // environment.
  GraphsTest() { unsetenv("KESTRA_PRINTER"); }

  // The dialog's state when Run returned: result is the id of the control that ended it (9 for OK,
  // 10 for Cancel in the cases), focus is the focused control's id, and each group gives the id of
  // its selected button: element 1 to 3, density 4 or 5, y axis from 6.
  struct After {
    int result;
    int focus;
    int element;
    int density;
    int yAxis;
    bool grid;
  };
  // Runs the keys in the dialog, then Esc.
  After RunKeys(const std::vector<int>& keys) {
    // The window and dialog are built afresh on every call, so each case starts from the layout
    // that LayOutChartingDialog gives.
    toolbox::ScopedWindow window(program.ui, ChartingWindow(25));
    toolbox::Dialog dialog(program.ui, *window);
    LayOutChartingDialog(dialog, program);
    // Keys are queued before Run starts, and the final Esc ends the dialog if the keys have not
    // already done so.
    for (const int key : keys) console.Press(key);
    console.Press(kEscape);
    const int result = dialog.Run(ChartingKeys());
    // Keys left over when the dialog ended early are not the next run's.
    while (console.pending() > 0) (void)program.display().PollEvent();
    return {result,
            dialog.focus(),
            dialog.SelectedIn(kElementGroup),
            dialog.SelectedIn(kDensityGroup),
            dialog.SelectedIn(kYAxisGroup),
            dialog.IsChecked(kGridBox)};
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // A missing file reads as an empty string.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Whether the visible screen shows the text somewhere.
  static bool Shows(const Screen& screen, const std::string& text) {
    // Rows are counted from 1, and only the page being shown is searched.
    for (int row = 1; row <= screen.lines(); ++row) {
      if (screen.RowText(screen.visiblePage(), row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The picture's text, rows joined by newlines (braille and box glyphs as '#').
  static std::string PictureText(const Picture& picture) {
    std::string text;
    for (int row = 1; row <= picture.lines; ++row) {
      for (int col = 1; col <= picture.columns; ++col) {
        const char32_t g = picture.At(row, col).glyph;
        // Only ASCII glyphs are kept as they are, so text searches on the picture find the plain
        // titles and years.
        text += g < 0x80 ? static_cast<char>(g) : '#';
      }
      text += '\n';
    }
    return text;
  }
};

TEST_F(GraphsTest, TheDialogOpensWithTheChoicesOfTheRun) {
  program.screen().SetColor(program.settings.colors.fore, program.settings.colors.back);
  program.screen().ClearScreen();
  chart_command::Remembered(program).chartInputText = "growth.csv";
  // The capture holds the screen as it stood when the Esc was taken, with the dialog open; the Esc
  // then cancels.
  console.Capture().Press(kEscape);
  ShowGraphs(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("charts/charting_dialog.txt", console.captures()[0]));
  // Cancelling leaves no window open.
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(GraphsTest, KeysMoveTheFocusAndTheSelections) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int result, focus, element, density, yAxis;
    bool grid;
  };
  const int T = kTab, S = kShiftTab;
  // Tab stops run through the field, element, density, y axis, grid box, OK and Cancel, then back
  // to the field, so seven Tabs return to the start and one Shift+Tab reaches Cancel; in a group
  // Tab lands on its selected button, which is why three Tabs give focus 6.
  const Case cases[] = {
      {"Esc cancels", {}, 10, kInputField, 1, 4, 6, true},
      {"Tab goes round", {T, T, T, T, T, T, T}, 10, kInputField, 1, 4, 6, true},
      {"Tab reaches the selected buttons", {T, T, T}, 10, 6, 1, 4, 6, true},
      {"Shift+Tab from the field to Cancel", {S}, 10, 10, 1, 4, 6, true},
      {"Down moves the element on", {T, kDown, kDown}, 10, 3, 3, 4, 6, true},
      {"Down wraps the element round", {T, kDown, kDown, kDown}, 10, 1, 1, 4, 6, true},
      {"Up moves the element back", {T, kUp}, 10, 3, 3, 4, 6, true},
      {"Left then Up", {T, kLeft, kUp}, 10, 2, 2, 4, 6, true},
      {"the density pair flips", {T, T, kRight}, 10, 5, 1, 5, 6, true},
      {"the y-axis pair flips back", {T, T, T, kDown, kUp}, 10, 6, 1, 4, 6, true},
      {"Tab after a change goes to the new selection",
       {T, T, kDown, S, S, T, T},
       10,
       5,
       1,
       5,
       6,
       true},
      {"Space flips the check box", {S, S, S, kSpace}, 10, kGridBox, 1, 4, 6, false},
      {"arrows between OK and Cancel", {S, kDown}, 10, 9, 1, 4, 6, true},
      {"arrows in the field move nothing else", {kDown, kUp}, 10, kInputField, 1, 4, 6, true},
      {"Enter leaves with OK", {kEnter}, 9, kInputField, 1, 4, 6, true},
      {"Enter on Cancel leaves with Cancel", {S, kEnter}, 10, 10, 1, 4, 6, true},
      {"Enter on the check box leaves with OK", {S, S, S, kEnter}, 9, kGridBox, 1, 4, 6, true},
      {"Space on an option button leaves with OK", {T, kDown, kSpace}, 9, 2, 2, 4, 6, true},
      {"Space on OK", {S, S, kSpace}, 9, 9, 1, 4, 6, true},
      {"Space on Cancel", {S, kSpace}, 10, 10, 1, 4, 6, true},
  };
  // Down on density moves its selection from 4 to 5, and coming back by Tab lands on 5; Enter or
  // Space ends the dialog with OK on every control except Cancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const After after = RunKeys(c.keys);
    EXPECT_EQ(after.result, c.result);
    EXPECT_EQ(after.focus, c.focus);
    EXPECT_EQ(after.element, c.element);
    EXPECT_EQ(after.density, c.density);
    EXPECT_EQ(after.yAxis, c.yAxis);
    EXPECT_EQ(after.grid, c.grid);
  }
}

TEST_F(GraphsTest, ClicksSelectFlipAndLeave) {
  // All four clicks are queued before the dialog runs and are taken in order; only the last one
  // ends it.
  console.Click(kTop + 5 - 1, kInsideLeft + 15);   // "# Shares"
  console.Click(kTop + 12 - 1, kInsideLeft + 15);  // "% Change"
  console.Click(kTop + 14 - 1, kInsideLeft + 12);  // the check box
  console.Click(kTop + 16 - 1, kInsideLeft + 22);  // Cancel
  toolbox::ScopedWindow window(program.ui, ChartingWindow(25));
  toolbox::Dialog dialog(program.ui, *window);
  LayOutChartingDialog(dialog, program);
  // Selecting and flipping by click leave the dialog open; only the Cancel click closes it.
  EXPECT_EQ(dialog.Run(ChartingKeys()), kChartCancelButton);
  EXPECT_EQ(dialog.SelectedIn(kElementGroup), kSharesButton);
  EXPECT_EQ(dialog.SelectedIn(kYAxisGroup), kPercentButton);
  EXPECT_FALSE(dialog.IsChecked(kGridBox));
}

TEST_F(GraphsTest, RefusedNamesBringTheDialogBackAsTyped) {
  WriteFile("fund.txt", kListing);
  // Both the extensionless name and the .txt name exist, so each refusal below comes from the
  // other name in its text.
  WriteFile("fund", kListing);
  struct Case {
    const char* text;
    std::string message;
  };
  // Names are checked in the order typed: in "fund missing.csv" fund passes and the message names
  // missing.csv; .dat is refused as illegal in either case; blanks and commas alone count as no
  // name.
  const Case cases[] = {
      {"fund.txt,fund.dat", "Illegal pathname"},
      {"FUND.Dat", "Illegal pathname"},
      {"fund missing.csv", "Can't access missing.csv"},
      {"fund prn", "Can't access prn"},  // a printer is no input
      {"", "You must select at least 1 input file"},
      {" , ,", "You must select at least 1 input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    chart_command::Remembered(program).chartInputText = c.text;
    bool shown = false;
    // Enter runs the dialog with OK, the check reads the message screen, the next Enter dismisses
    // the message and brings the dialog back, and Esc cancels it.
    console.Press(kEnter)
        .Then([&](const Screen& screen) { shown = Shows(screen, c.message); })
        .Press(kEnter)
        .Press(kEscape);
    ShowGraphs(program);
    EXPECT_TRUE(shown);
    // No chart is drawn for any refused text.
    EXPECT_EQ(console.picturesShown(), 0);
    // The text is kept without its trailing blanks.
    EXPECT_EQ(chart_command::Remembered(program).chartInputText, values::TrimRight(c.text));
  }
}

TEST_F(GraphsTest, OneSeriesIsShownUntilAKeyWithItsLabelAsSubtitle) {
  WriteFile("growth.csv", kListing);
  chart_command::Remembered(program).chartInputText = "growth.csv";
  Picture shownPicture;
  bool coveredWhileWaiting = false;
  // Enter starts the chart, the check runs while the chart waits for a key, and 'x' ends the
  // chart.
  console.Press(kEnter)
      .Then([&](const Screen&) {
        coveredWhileWaiting = console.pictureShown();
        shownPicture = console.picture();
      })
      .Press('x');
  ShowGraphs(program);
  EXPECT_TRUE(coveredWhileWaiting);
  // After the key, the picture is taken down again.
  EXPECT_FALSE(console.pictureShown());
  EXPECT_EQ(console.picturesShown(), 1);
  EXPECT_TRUE(chart_command::Remembered(program).chartMode.has_value());
  // The mode found for the screen, 12, is remembered for the next run.
  EXPECT_EQ(chart_command::Remembered(program).chartMode, 12);
  EXPECT_EQ(program.ui.windows().count(), 0u);
  // The picture fills the device and holds the titles, the years and the y-axis title.
  EXPECT_EQ(shownPicture.columns, 80);
  EXPECT_EQ(shownPicture.lines, 50);
  const std::string text = PictureText(shownPicture);
  EXPECT_NE(text.find("12-31-1995  QUILLFUND 5.92  09:05:07"), std::string::npos);
  EXPECT_NE(text.find("Growth fund"), std::string::npos);
  EXPECT_NE(text.find("Sh. Price"), std::string::npos);
  EXPECT_NE(text.find("1995"), std::string::npos);
  EXPECT_NE(text.find("1996"), std::string::npos);
  EXPECT_EQ(shownPicture.image.width, 640);
  EXPECT_EQ(shownPicture.image.height, 480);
  // Sound is on: the completion tune rang.
  EXPECT_GE(console.beeps(), 1);
}

TEST_F(GraphsTest, ChoicesStartAfreshUntilAModeIsChosenThenStay) {
  // Cancel after a change: the change is kept for the run, but the next opening resets it
  // while no mode has been chosen.
  console.Press(kTab).Press(kDown).Press(kEscape);
  ShowGraphs(program);
  EXPECT_EQ(chart_command::Remembered(program).chart.element, engine::kShares);
  console.Press(kEscape);
  // A second opening is cancelled at once; with no mode remembered, the choices are back to the
  // share price.
  ShowGraphs(program);
  EXPECT_EQ(chart_command::Remembered(program).chart.element, engine::kSharePrice);

  // Once a mode is remembered, a changed choice is kept for the next opening, as the dialog laid
  // out below shows.
  chart_command::Remembered(program).chartMode = 12;
  console.Press(kTab).Press(kDown).Press(kEscape);
  ShowGraphs(program);
  int elementShown = 0;
  console.Then([&](const Screen&) {}).Press(kEscape);
  toolbox::ScopedWindow window(program.ui, ChartingWindow(25));
  toolbox::Dialog dialog(program.ui, *window);
  LayOutChartingDialog(dialog, program);
  elementShown = dialog.SelectedIn(kElementGroup);
  EXPECT_EQ(elementShown, kSharesButton);
}

TEST_F(GraphsTest, WithoutPicturesNoModeIsFoundAndItIsTriedAgain) {
  WriteFile("growth.csv", kListing);
  chart_command::Remembered(program).chartInputText = "growth.csv";
  // The console refuses pictures, so no graphics mode can be found.
  console.SetCanShowPictures(false);
  bool sorry = false;
  console.Press(kEnter)
      .Then([&](const Screen& screen) { sorry = Shows(screen, "Sorry, to use this function"); })
      .Press(kEnter);
  ShowGraphs(program);
  EXPECT_TRUE(sorry);
  // No mode is remembered, so the next run searches for one again.
  EXPECT_FALSE(chart_command::Remembered(program).chartMode.has_value());

  // A mode given with /G is taken unchecked, and kept although the screen refuses it.
  program.settings.graphicsMode = 9;
  bool problem = false;
  console.Press(kEnter)
      .Then([&](const Screen& screen) {
        problem = Shows(screen, "There is a problem with the graphics screen mode.");
      })
      .Press(kEnter);
  ShowGraphs(program);
  EXPECT_TRUE(problem);
  EXPECT_TRUE(chart_command::Remembered(program).chartMode.has_value());
  EXPECT_EQ(chart_command::Remembered(program).chartMode, 9);
}

TEST_F(GraphsTest, CtrlEAndCtrlIPrintTheMonochromeChart) {
  WriteFile("growth.csv", kListing);
  chart_command::Remembered(program).chartInputText = "growth.csv";
  program.settings.graphicsMode = kHerculesMode;
  // Enter starts the chart in the monochrome mode, and the print key, taken while the chart is
  // shown, prints it and ends it.
  console.Press(kEnter).Press(kPrintKeyReset);
  ShowGraphs(program);

  // What the chart looks like on that screen, printed as the old printer took it.
  WriteFile("expected.csv", kListing);
  // The expected printout is built from the same listing through the same steps: series, picture,
  // screen memory, then printout.
  records::FileTable table(files);
  const std::string expectedFile = "expected.csv";
  const engine::ChartData data = engine::ReadChartSeries(table, std::span(&expectedFile, 1),
                                                         engine::kSharePrice, false, false);
  const Result<Canvas> canvas = DrawChartPicture(data, ChoicesOf(program), kHerculesMode);
  ASSERT_TRUE(canvas.ok());
  const std::vector<uint8_t> memory = HerculesMemory(*canvas);
  const std::string reset = HerculesPrintout(memory, kPrintKeyReset);
  // The printout lands in the file LPT1.PRN in the test directory.
  EXPECT_EQ(ReadFile("LPT1.PRN"), reset);
  int lit = 0;
  // Counts the lit pixels over all the screen memory's bytes.
  for (const uint8_t byte : memory) lit += __builtin_popcount(byte);
  EXPECT_GT(lit, 1000);  // a chart, not an empty page

  console.Press(kEnter).Press(kTab);  // Tab sends Ctrl+I
  ShowGraphs(program);
  // The second printout is appended after the first.
  EXPECT_EQ(ReadFile("LPT1.PRN"), reset + HerculesPrintout(memory, kPrintKeySpacing));

  // Any other key prints nothing.
  console.Press(kEnter).Press('P');
  ShowGraphs(program);
  // The file's length is the first printout's plus the spacing printout's 5 + 90 * 353 + 5 bytes,
  // so the run with 'P' added nothing.
  EXPECT_EQ(ReadFile("LPT1.PRN").size(), reset.size() + 5 + 90 * 353 + 5);
}

TEST_F(GraphsTest, CtrlEInAColourModeEndsTheChartWithoutPrinting) {
  WriteFile("growth.csv", kListing);
  chart_command::Remembered(program).chartInputText = "growth.csv";
  // Mode 12 is found by default, and the print key there only ends the chart.
  console.Press(kEnter).Press(kPrintKeyReset);
  ShowGraphs(program);
  EXPECT_EQ(chart_command::Remembered(program).chartMode, 12);
  // No printout file was created.
  EXPECT_FALSE(std::ifstream(dir / "LPT1.PRN").good());
}

}  // namespace
}  // namespace kestra::chart_command

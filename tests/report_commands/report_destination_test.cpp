/*
 * Drives the report destination dialog through keys and clicks queued on the fixture's console
 * before each call, then checks the focus, the selections, the screen and what is left in
 * Remembered(program). ChooseReportDestination returns a ScreenReport, or nullptr when the dialog
 * is cancelled, and keeps the destination, file name, date masks and cost basis method in the
 * remembered record between calls. RunKeys and the click and Enter tests build the dialog directly
 * from DestinationWindow, LayOutDestinationDialog and DestinationKeys, so they check navigation
 * without saving anything. Message boxes and the printer box take their keys from the same queue,
 * in the order they appear.
 */
#include "report_commands/report_destination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "platform/error_codes.h"
#include "report_commands/report_choices.h"
#include "report_fixture.h"

namespace kestra::report_commands {
namespace {

using namespace kestra::console;

// On the fixture's 25-line screen the dated window's inside starts at row 8, column 21.
constexpr int kDatedTop = 8;
// A point (r, c) inside the window maps to screen row kDatedTop + r - 1 and column kWideLeft + c -
// 1. For example, Printer at (2, 19) is clicked at row 9, column 39.
constexpr int kWideLeft = 21;

// Takes program, console and dir from ReportTest, so today is 31 December 1995 and the remembered
// choices start fresh in each test.
class DestinationTest : public ReportTest {
 protected:
  // Runs the keys in a dialog of the variant, then Esc; the focus and selection it was left with.
  struct After {
    int focus;
    int destination;  // the selected destination button, 0 for the file
    int method;
  };
  // The trailing Esc is what makes Run return. If a listed key ended the dialog first, Run would
  // return something other than kCancelButton and this check would fail.
  After RunKeys(DestinationVariant variant, const std::vector<int>& keys) {
    toolbox::ScopedWindow window(program.ui, DestinationWindow(variant, "T", 25));
    toolbox::Dialog dialog(program.ui, *window);
    LayOutDestinationDialog(dialog, variant, program);
    for (const int key : keys) console.Press(key);
    console.Press(kEscape);
    EXPECT_EQ(dialog.Run(DestinationKeys(variant)), kCancelButton);
    return {dialog.focus(), dialog.SelectedIn(kDestinationGroup), dialog.SelectedIn(kMethodGroup)};
  }

  // Used to empty a mask field before typing into it. The count must match the field's text: 1 for
  // the begin mask's default 0, and 8 for the end mask's 99999999.
  void ClearField(int characters) {
    for (int i = 0; i < characters; ++i) console.Press(kBackspace);
  }
};

// On first use, Esc returns nullptr and leaves the remembered record at its defaults. These are no
// destination, an end mask of 99999999 and FIFO cost, and no window is left open.
TEST_F(DestinationTest, TheDatedDialogOpensOnScreenWithTheMasksOfNoBound) {
  program.screen().SetColor(program.settings.colors.fore, program.settings.colors.back);
  program.screen().ClearScreen();
  // The capture is taken when the dialog first waits for the Esc, so the single capture shows the
  // dialog as it opens.
  console.Capture().Press(kEscape);
  EXPECT_EQ(ChooseReportDestination(program, "List Trans."), nullptr);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/destination_dated.txt", console.captures()[0]));
  EXPECT_EQ(report_commands::Remembered(program).reportDestination,
            report_commands::kNoDestination);
  EXPECT_EQ(report_commands::Remembered(program).endDateMask, 99999999);
  EXPECT_EQ(report_commands::Remembered(program).costBasisMethod, engine::BasisMethod::kCostFifo);
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

// Presetting a file name, a begin mask and a method makes the golden screen show the file field
// with the focus, the mask filled in and that method selected.
TEST_F(DestinationTest, TheWorksheetDialogOpensOnTheFileAfterAReportToAFile) {
  program.screen().SetColor(program.settings.colors.fore, program.settings.colors.back);
  program.screen().ClearScreen();
  report_commands::Remembered(program).reportFileName = "RESULTS.TXT";
  report_commands::Remembered(program).beginDateMask = 1011995;
  report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kAverageDoubleFifo;
  console.Capture().Press(kEscape);
  EXPECT_EQ(ChooseReportDestination(program, "Basis Worksheet"), nullptr);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/destination_worksheet.txt", console.captures()[0]));
}

// Moving through the table cases: in the dated dialog the arrows cycle Screen, Printer, the file
// field and back to Screen. Tab runs destination, begin, end, OK, Cancel and back to the
// destination. The worksheet puts the method buttons between end and OK. The plain dialog has only
// the destination, OK and Cancel, so Up then three Tabs comes back to Printer.
TEST_F(DestinationTest, ArrowsTabAndShiftTabFollowTheTables) {
  using V = DestinationVariant;
  const int kShift = kShiftTab;
  const struct {
    const char* name;
    V variant;
    bool fileNamed;  // a report file name from an earlier report
    std::vector<int> keys;
    int focus;
    int destination;
  } cases[] = {
      {"first use: Screen", V::kDated, false, {}, kScreenButton, kScreenButton},
      {"after a file report: the file", V::kDated, true, {}, kFileField, 0},
      {"Down: Printer", V::kDated, false, {kDown}, kPrinterButton, kPrinterButton},
      {"Down twice: the file", V::kDated, false, {kDown, kDown}, kFileField, 0},
      {"Down three times: Screen again",
       V::kDated,
       false,
       {kDown, kDown, kDown},
       kScreenButton,
       kScreenButton},
      {"Right as Down", V::kDated, false, {kRight, kRight}, kFileField, 0},
      {"Up: the file", V::kDated, false, {kUp}, kFileField, 0},
      {"Up twice: Printer", V::kDated, false, {kUp, kUp}, kPrinterButton, kPrinterButton},
      {"Left as Up", V::kDated, false, {kLeft, kLeft, kLeft}, kScreenButton, kScreenButton},
      {"Tab: begin", V::kDated, false, {kTab}, kBeginField, kScreenButton},
      {"Tab from the file: begin, still the file", V::kDated, true, {kTab}, kBeginField, 0},
      {"Tab twice: end", V::kDated, false, {kTab, kTab}, kEndField, kScreenButton},
      {"Tab three times: OK", V::kDated, false, {kTab, kTab, kTab}, kOkButton, kScreenButton},
      {"Tab four times: Cancel",
       V::kDated,
       false,
       {kTab, kTab, kTab, kTab},
       kCancelButton,
       kScreenButton},
      {"Tab round to Printer",
       V::kDated,
       false,
       {kDown, kTab, kTab, kTab, kTab, kTab},
       kPrinterButton,
       kPrinterButton},
      {"Tab round to the file", V::kDated, true, {kTab, kTab, kTab, kTab, kTab}, kFileField, 0},
      {"masks: Down and Up swap them", V::kDated, false, {kTab, kDown}, kEndField, kScreenButton},
      {"masks: Up from begin", V::kDated, false, {kTab, kUp, kUp}, kBeginField, kScreenButton},
      {"buttons: Right",
       V::kDated,
       false,
       {kTab, kTab, kTab, kRight},
       kCancelButton,
       kScreenButton},
      {"buttons: Left twice",
       V::kDated,
       false,
       {kTab, kTab, kTab, kLeft, kLeft},
       kOkButton,
       kScreenButton},
      {"Shift+Tab: Cancel", V::kDated, false, {kShift}, kCancelButton, kScreenButton},
      {"Shift+Tab from the file: Cancel", V::kDated, true, {kShift}, kCancelButton, 0},
      {"Shift+Tab twice: OK", V::kDated, false, {kShift, kShift}, kOkButton, kScreenButton},
      {"Shift+Tab three times: end",
       V::kDated,
       false,
       {kShift, kShift, kShift},
       kEndField,
       kScreenButton},
      {"Shift+Tab four times: begin",
       V::kDated,
       false,
       {kShift, kShift, kShift, kShift},
       kBeginField,
       kScreenButton},
      {"Shift+Tab round to the file",
       V::kDated,
       true,
       {kShift, kShift, kShift, kShift, kShift},
       kFileField,
       0},
      {"worksheet: Tab from end to the method",
       V::kWorksheet,
       false,
       {kTab, kTab, kTab},
       kFirstMethodButton,
       kScreenButton},
      {"worksheet: method then OK",
       V::kWorksheet,
       false,
       {kTab, kTab, kTab, kTab},
       kOkButton,
       kScreenButton},
      {"worksheet: Shift+Tab from OK to the method",
       V::kWorksheet,
       false,
       {kShift, kShift, kShift},
       kFirstMethodButton,
       kScreenButton},
      {"worksheet: Shift+Tab from the method to end",
       V::kWorksheet,
       false,
       {kShift, kShift, kShift, kShift},
       kEndField,
       kScreenButton},
      {"plain: Down goes round Screen and Printer",
       V::kPlain,
       false,
       {kDown, kDown},
       kScreenButton,
       kScreenButton},
      {"plain: Up to Printer", V::kPlain, false, {kUp}, kPrinterButton, kPrinterButton},
      {"plain: Tab to OK", V::kPlain, false, {kTab}, kOkButton, kScreenButton},
      {"plain: Tab round to Printer",
       V::kPlain,
       false,
       {kUp, kTab, kTab, kTab},
       kPrinterButton,
       kPrinterButton},
      {"plain: Shift+Tab from OK to Screen",
       V::kPlain,
       false,
       {kShift, kShift, kShift},
       kScreenButton,
       kScreenButton},
  };
  // The remembered file name is set for every case because a non-empty name makes the dialog open
  // with the focus on kFileField rather than on Screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report_commands::Remembered(program).reportFileName = c.fileNamed ? "RESULTS.TXT" : "";
    const After after = RunKeys(c.variant, c.keys);
    EXPECT_EQ(after.focus, c.focus);
    EXPECT_EQ(after.destination, c.destination);
  }
}

// The arrows both move among the method buttons and select them. Up from the first button wraps to
// the last one, and two Downs select the third button.
TEST_F(DestinationTest, MethodButtonsGoRoundAndAreSelectedByArrows) {
  report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kCostFifo;
  // Three Tabs from Screen pass begin and end and land on the method group.
  const int kToMethod[] = {kTab, kTab, kTab};
  After after =
      RunKeys(DestinationVariant::kWorksheet, {kToMethod[0], kToMethod[1], kToMethod[2], kUp});
  EXPECT_EQ(after.focus, kLastMethodButton);
  EXPECT_EQ(after.method, kLastMethodButton);
  after = RunKeys(DestinationVariant::kWorksheet, {kTab, kTab, kTab, kDown, kDown});
  EXPECT_EQ(after.method, kFirstMethodButton + 2);
  // Tab goes back to the selected method, not the first.
  report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kAverageDoubleFifo;
  // With kAverageDoubleFifo remembered, Tab lands on the fourth method button, the selected one.
  after = RunKeys(DestinationVariant::kWorksheet, {kTab, kTab, kTab});
  EXPECT_EQ(after.focus, kFirstMethodButton + 3);
}

// One dialog is reused: each Run picks up the state the previous click left. Esc after each click
// stops Run so the state can be read.
TEST_F(DestinationTest, ClicksSelectAndTheFileFieldChoosesTheFile) {
  toolbox::ScopedWindow window(program.ui, DestinationWindow(DestinationVariant::kDated, "T", 25));
  toolbox::Dialog dialog(program.ui, *window);
  LayOutDestinationDialog(dialog, DestinationVariant::kDated, program);
  const toolbox::KeyTable keys = DestinationKeys(DestinationVariant::kDated);
  console.Click(kDatedTop + 1, kWideLeft + 18).Press(kEscape);  // Printer at (2, 19)
  dialog.Run(keys);
  EXPECT_EQ(dialog.focus(), kPrinterButton);
  EXPECT_EQ(dialog.SelectedIn(kDestinationGroup), kPrinterButton);
  // Clicking inside the file field both focuses it and makes the file the destination (0).
  console.Click(kDatedTop + 3, kWideLeft + 16).Press(kEscape);  // the file field at (4, 15)
  dialog.Run(keys);
  EXPECT_EQ(dialog.focus(), kFileField);
  EXPECT_EQ(dialog.SelectedIn(kDestinationGroup), 0);
  // Clicking a mask field moves the focus only; the file stays the selected destination.
  console.Click(kDatedTop + 7, kWideLeft + 30).Press(kEscape);  // the begin field
  dialog.Run(keys);
  EXPECT_EQ(dialog.focus(), kBeginField);
  EXPECT_EQ(dialog.SelectedIn(kDestinationGroup), 0);
  // No Esc follows: the click on Cancel ends Run by itself.
  console.Click(kDatedTop + 12, kWideLeft + 22);  // Cancel at (13, 22)
  EXPECT_EQ(dialog.Run(keys), kCancelButton);
}

// Enter and Space press the focused button when it is OK or Cancel, and they mean OK from any
// other control. Space in the begin mask leaves with OK because it cannot be typed there.
TEST_F(DestinationTest, EnterAndSpaceLeaveWithOkUnlessCancelHasTheFocus) {
  const struct {
    std::vector<int> keys;
    int result;
  } cases[] = {
      {{kEnter}, kOkButton},
      {{kTab, kSpace}, kOkButton},  // a blank cannot be typed into a mask
      {{kShiftTab, kEnter}, kCancelButton},
      {{kShiftTab, kSpace}, kCancelButton},
      {{kEscape}, kCancelButton},
  };
  // A new window and dialog per case, so each key list starts with the focus on Screen.
  for (const auto& c : cases) {
    toolbox::ScopedWindow window(program.ui,
                                 DestinationWindow(DestinationVariant::kDated, "T", 25));
    toolbox::Dialog dialog(program.ui, *window);
    LayOutDestinationDialog(dialog, DestinationVariant::kDated, program);
    for (const int key : c.keys) console.Press(key);
    EXPECT_EQ(dialog.Run(DestinationKeys(DestinationVariant::kDated)), c.result);
  }
}

// Enter on first use chooses Screen and saves the default masks, 0 and 99999999. The stream prints
// at the cursor on page 0, so text printed after Locate(3, 1) appears at the start of row 3.
TEST_F(DestinationTest, TheScreenIsTheReportStream) {
  console.Press(kEnter);
  std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "List Trans.");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(report_commands::Remembered(program).reportDestination,
            report_commands::kScreenDestination);
  EXPECT_EQ(report_commands::Remembered(program).beginDateMask, 0);
  EXPECT_EQ(report_commands::Remembered(program).endDateMask, 99999999);
  EXPECT_EQ(program.ui.windows().count(), 0u);  // no "Printing..." on the screen
  program.screen().Locate(3, 1);
  out->stream().Print("on the screen");
  EXPECT_EQ(program.screen().RowText(0, 3).substr(0, 13), "on the screen");
  ASSERT_TRUE(out->stream().Close().ok());
}

// The keys in order: Down and Enter choose Printer and open the printer box. Esc cancels that box
// and the dialog comes back, which is the capture. Enter accepts the dialog again, and Enter takes
// OK in the printer box. The Printing... window on row 12 stays up until the stream is closed.
TEST_F(DestinationTest, ThePrinterIsAskedForAndMayGetAFormFeedFirst) {
  // Cancel in the printer box brings the dialog back; OK prints without a form feed.
  console.Press(kDown).Press(kEnter).Press(kEscape).Capture().Press(kEnter).Press(kEnter);
  std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "List Trans.");
  ASSERT_NE(out, nullptr);
  EXPECT_NE(console.captures()[0].find("List Trans."), std::string::npos);  // the dialog again
  EXPECT_EQ(report_commands::Remembered(program).reportDestination,
            report_commands::kPrinterDestination);
  ASSERT_EQ(program.ui.windows().count(), 1u);
  EXPECT_NE(program.screen().RowText(0, 12).find("Printing..."), std::string::npos);
  out->stream().Print("page");
  ASSERT_TRUE(out->stream().Close().ok());
  EXPECT_EQ(program.ui.windows().count(), 0u);
  EXPECT_EQ(Printed(), "page");

  // "Send FormFeed 1st" puts a form feed before anything else; the device keeps what it had.
  console.Press(kDown).Press(kEnter).Press(kTab).Press(kEnter);
  out = ChooseReportDestination(program, "List Trans.");
  ASSERT_NE(out, nullptr);
  out->stream().Print("next");
  ASSERT_TRUE(out->stream().Close().ok());
  EXPECT_EQ(Printed(), "page\fnext");
}

// The ".dat" ending is refused whatever its case and with trailing blanks. Enter, Enter, Esc means
// accept the dialog, dismiss the "Illegal pathname" box, then cancel the returning dialog. The
// name is still saved without its trailing blanks, and no file is created.
TEST_F(DestinationTest, AFileNameEndingInDatIsRefused) {
  for (const char* name : {"results.dat", "RESULTS.Dat", "x.dat   "}) {
    SCOPED_TRACE(name);
    report_commands::Remembered(program).reportFileName =
        name;  // the dialog opens on the file field
    console.Press(kEnter).Capture().Press(kEnter).Press(kEscape);
    EXPECT_EQ(ChooseReportDestination(program, "List Trans."), nullptr);
    EXPECT_NE(console.captures().back().find("Illegal pathname"), std::string::npos);
    EXPECT_EQ(report_commands::Remembered(program).reportFileName,
              std::string(name).substr(0, std::string(name).find(' ')));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
  // Only a final ".dat" is refused: "results.dat.txt" and a bare "dat" open as files.
  for (const char* name : {"results.dat.txt", "dat"}) {
    report_commands::Remembered(program).reportFileName = name;
    console.Press(kEnter);
    std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "List Trans.");
    ASSERT_NE(out, nullptr) << name;
    EXPECT_EQ(report_commands::Remembered(program).reportDestination,
              report_commands::kFileDestination);
    ASSERT_TRUE(out->stream().Close().ok());
    EXPECT_TRUE(dir.Has(name));
  }
}

// A file field of blanks is saved as an empty name. Enter then brings up no message box, and Esc
// cancels.
TEST_F(DestinationTest, AFieldOfBlanksIsNoFileAndNothingIsSaid) {
  report_commands::Remembered(program).reportFileName = "   ";
  console.Press(kEnter).Press(kEscape);
  EXPECT_EQ(ChooseReportDestination(program, "List Trans."), nullptr);
  EXPECT_EQ(console.beeps(), 0);  // no message box
  EXPECT_EQ(report_commands::Remembered(program).reportFileName, "");
}

// The file is rewritten for each case because the previous answer changed it. In the "already
// exists" box, Enter appends, Tab then Enter overwrites, and Esc cancels the box and then the
// dialog, so nullptr is returned and the file is unchanged.
TEST_F(DestinationTest, AnExistingFileIsAppendedToOverwrittenOrLeftAlone) {
  const struct {
    const char* answer;
    std::vector<int> keys;
    const char* contents;
  } cases[] = {
      {"Append", {kEnter}, "old\r\nnew\r\n"},
      {"Overwrite", {kTab, kEnter}, "new\r\n"},
      {"Cancel", {kEscape, kEscape}, "old\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    dir.Write("old.txt", "old\r\n");
    report_commands::Remembered(program).reportFileName = "OLD.TXT";  // found ignoring case
    console.Press(kEnter).Capture();
    for (const int key : c.keys) console.Press(key);
    std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "List Trans.");
    EXPECT_NE(console.captures().back().find("This file already exists."), std::string::npos);
    if (out) {
      out->stream().Print("new\r\n");
      ASSERT_TRUE(out->stream().Close().ok());
    }
    EXPECT_EQ(dir.Read("old.txt"), c.contents);
  }
}

// Each field is read as a number. Trailing text is ignored, text with no number or a value too
// large for a date gives 0, and halves round to even: -2.5 gives -2 and 7.5 gives 8.
TEST_F(DestinationTest, MasksAreReadAsNumbersFromTheirFields) {
  const struct {
    const char* begin;
    const char* end;
    int32_t beginMask;
    int32_t endMask;
  } cases[] = {
      {"12311995x", "x", 12311995, 0},
      {"1011995", "12311995", 1011995, 12311995},
      {"", "1E15", 0, 0},  // too large to be a date at all
      {"-2.5", "7.5", -2, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.begin << " / " << c.end);
    // Reset in every case because ChooseReportDestination saves the masks typed, and the
    // ClearField counts assume the default texts.
    report_commands::Remembered(program).beginDateMask = 0;
    report_commands::Remembered(program).endDateMask = 99999999;
    console.Press(kTab);
    ClearField(1);
    console.Type(c.begin).Press(kTab);
    ClearField(8);
    console.Type(c.end).Press(kEnter);
    std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "List Trans.");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(report_commands::Remembered(program).beginDateMask, c.beginMask);
    EXPECT_EQ(report_commands::Remembered(program).endDateMask, c.endMask);
  }
}

// The directory "nowhere" does not exist, so opening fails. The message box, dismissed with Enter,
// is the first capture, the dialog shown again is the second, and Esc then leaves no destination
// saved.
TEST_F(DestinationTest, AStreamThatCannotBeOpenedBringsTheDialogBack) {
  report_commands::Remembered(program).reportFileName = "nowhere/report.txt";
  console.Press(kEnter).Capture().Press(kEnter).Capture().Press(kEscape);
  EXPECT_EQ(ChooseReportDestination(program, "List Trans."), nullptr);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_NE(
      console.captures()[0].find("The file nowhere/report.txt cannot be written (error 53: No"),
      std::string::npos)
      << console.captures()[0];
  EXPECT_NE(console.captures()[1].find("List Trans."), std::string::npos);
  EXPECT_EQ(report_commands::Remembered(program).reportDestination,
            report_commands::kNoDestination);
}

}  // namespace
}  // namespace kestra::report_commands

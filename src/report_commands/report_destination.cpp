/*
 * Runs the dialog that opens every report: it lays out the controls for the variant, gives them
 * the keys and clicks below, and loops until an output opens or the user cancels. The focus and
 * the selection of the destination group are kept apart: the file is the destination when neither
 * Screen nor Printer is selected, and Tab maps a group to its selected control. On OK the choice
 * is checked (printer alert, file name and append question), the output opened, and only then are
 * the masks, method and destination stored in the program's remembered report choices.
 */
#include "report_commands/report_destination.h"

#include <optional>
#include <string>
#include <utility>

#include "console/keys.h"
#include "engine/basis_ledger.h"
#include "engine/date_range.h"
#include "forms/report_stream.h"
#include "platform/file_services.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "report_commands/report_choices.h"
#include "report_commands/screen_device.h"
#include "shell/messages.h"
#include "values/number_reading.h"
#include "values/rounding.h"
#include "values/text.h"

namespace kestra::report_commands {

using values::TrimRight;

namespace {

using toolbox::Dialog;
using toolbox::Outcome;

// Inside columns of the dated and worksheet windows, and of the plain one.
constexpr int kWideLeft = 21;
constexpr int kWideRight = 59;
constexpr int kPlainLeft = 28;
constexpr int kPlainRight = 52;

// Wide windows are 39 columns inside (21 to 59), the plain one 25 (28 to 52).
int InsideWidth(DestinationVariant variant) {
  return variant == DestinationVariant::kPlain ? kPlainRight - kPlainLeft + 1
                                               : kWideRight - kWideLeft + 1;
}

bool HasMasks(DestinationVariant variant) {
  return variant == DestinationVariant::kDated || variant == DestinationVariant::kWorksheet;
}

bool IsDestinationButton(int id) {
  return id == kScreenButton || id == kPrinterButton;
}

bool IsMethodButton(int id) {
  return id >= kFirstMethodButton && id <= kLastMethodButton;
}

bool InDestinationGroup(int id) {
  return IsDestinationButton(id) || id == kFileField;
}

// Moving onto a destination button selects it; moving into the file field chooses the file.
void MoveToDestination(Dialog& dialog, int id) {
  if (id == kFileField) {
    // Deselecting both buttons is what makes the typed file the destination.
    dialog.Deselect(kDestinationGroup);
  } else {
    dialog.Select(id);
  }
  dialog.SetFocus(id);
}

// Where Tab and Shift+Tab go back into the destination group: the selected button, or the file
// field when the file is the destination.
int DestinationFocus(const Dialog& dialog) {
  // SelectedIn gives 0 when no button of the group is selected.
  const int selected = dialog.SelectedIn(kDestinationGroup);
  return selected != 0 ? selected : kFileField;
}

int SelectedMethod(const Dialog& dialog) {
  const int selected = dialog.SelectedIn(kMethodGroup);
  // With no method selected the first method button stands for the group.
  return selected != 0 ? selected : kFirstMethodButton;
}

// Down and Right (step 1), Up and Left (step -1).
Outcome Arrow(Dialog& dialog, DestinationVariant variant, int step) {
  const bool plain = variant == DestinationVariant::kPlain;
  const int focus = dialog.focus();
  if (focus == kScreenButton) {
    // In the plain window there is no file field, so any arrow from Screen goes to Printer; in the
    // others Up and Left go round to the file field.
    MoveToDestination(dialog, step > 0 || plain ? kPrinterButton : kFileField);
  } else if (focus == kPrinterButton) {
    MoveToDestination(dialog, step < 0 || plain ? kScreenButton : kFileField);
  } else if (focus == kFileField) {
    // The file field exists only in the wide windows: Down goes to Screen, Up to Printer, closing
    // the ring Screen, Printer, file.
    MoveToDestination(dialog, step > 0 ? kScreenButton : kPrinterButton);
  } else if (focus == kBeginField || focus == kEndField) {
    dialog.SetFocus(focus == kBeginField ? kEndField : kBeginField);
  } else if (IsMethodButton(focus)) {
    constexpr int kCount = kLastMethodButton - kFirstMethodButton + 1;
    // Adding kCount before the modulo keeps the index from going negative: from 7 with step 1, (4
    // + 1 + 5) % 5 = 0 gives 3; from 3 with step -1, (0 - 1 + 5) % 5 = 4 gives 7.
    const int next = (focus - kFirstMethodButton + step + kCount) % kCount + kFirstMethodButton;
    // An arrow on a method both moves the focus and changes the chosen method.
    dialog.Select(next);
    dialog.SetFocus(next);
  } else if (focus == kOkButton || focus == kCancelButton) {
    dialog.SetFocus(focus == kOkButton ? kCancelButton : kOkButton);
  }
  return Outcome::Continue();
}

// Tab and Shift+Tab go round the destination, the date masks, the worksheet's method, OK and
// Cancel; a group takes part through its selected control.
toolbox::FocusCycle TabCycle(const Dialog& dialog, DestinationVariant variant) {
  // The cycle always starts at the destination group, through its selected button or the file
  // field.
  toolbox::FocusCycle cycle{DestinationFocus(dialog)};
  if (HasMasks(variant)) {
    cycle.Add(kBeginField);
    cycle.Add(kEndField);
  }
  if (variant == DestinationVariant::kWorksheet) cycle.Add(SelectedMethod(dialog));
  cycle.Add(kOkButton);
  cycle.Add(kCancelButton);
  return cycle;
}

Outcome Tab(Dialog& dialog, DestinationVariant variant, int steps) {
  int from = dialog.focus();
  // The focus is first mapped to the control the cycle holds for its group, so Step finds it in
  // the cycle even when the focus sits elsewhere in the group.
  if (InDestinationGroup(from)) from = DestinationFocus(dialog);
  if (IsMethodButton(from)) from = SelectedMethod(dialog);
  dialog.SetFocus(TabCycle(dialog, variant).Step(from, steps));
  return Outcome::Continue();
}

Outcome Leave(Dialog& dialog) {
  // Any focus other than Cancel, an edit field or an option button included, leaves with OK.
  return Outcome::Finish(dialog.focus() == kCancelButton ? kCancelButton : kOkButton);
}

Outcome Click(Dialog& dialog, int id, int row, int col) {
  // An option button is selected and focused without leaving the dialog.
  if (IsDestinationButton(id) || IsMethodButton(id)) {
    dialog.Select(id);
    dialog.SetFocus(id);
    return Outcome::Continue();
  }
  // Clicking the file field deselects the group before the standard click, so the file becomes the
  // destination.
  if (id == kFileField) dialog.Deselect(kDestinationGroup);
  // Buttons leave with themselves; an edit field takes the focus and the cursor.
  return dialog.StandardClick(id, row, col);
}

// A mask typed in its field: the number at the start of the text, to the nearest whole number;
// one too large to be a date at all counts as no date.
int32_t MaskFromText(const std::string& text) {
  // When the number cannot be made an int32 the mask is 0.
  return values::ToInt32(values::ReadNumber(text)).value_or(0);
}

}  // namespace

// Titles are matched exactly; kUndated is never chosen here, only by a caller of the
// three-argument overload.
DestinationVariant VariantOf(std::string_view title) {
  if (title == "List Trans." || title == "Combined IRR") return DestinationVariant::kDated;
  if (title == "Basis Worksheet") return DestinationVariant::kWorksheet;
  return DestinationVariant::kPlain;
}

// On a 25-line screen the middle row is 12, so the dated window spans rows 8 to 21, the worksheet
// 6 to 23, the plain one 9 to 15 and the undated one 8 to 16.
toolbox::WindowSpec DestinationWindow(DestinationVariant variant, std::string_view title,
                                      int screenLines) {
  // The inside's rows above and below the screen's middle row.
  const auto [above, below] = [variant]() -> std::pair<int, int> {
    switch (variant) {
      case DestinationVariant::kDated:
        return {4, 9};
      case DestinationVariant::kWorksheet:
        return {6, 11};
      case DestinationVariant::kPlain:
        return {3, 3};
      case DestinationVariant::kUndated:
        break;
    }
    // kUndated leaves the switch through its break and takes {4, 4}.
    return {4, 4};
  }();
  const int middle = screenLines / 2;
  toolbox::WindowSpec spec;
  spec.title = std::string(title);
  spec.movable = true;
  spec.top = middle - above;
  spec.bottom = middle + below;
  const bool plain = variant == DestinationVariant::kPlain;
  spec.left = plain ? kPlainLeft : kWideLeft;
  spec.right = plain ? kPlainRight : kWideRight;
  return spec;
}

namespace {

// After a report to a file the next one offers the same file.
void FocusOnDestination(Dialog& dialog, const shell::Program& program) {
  // With no remembered file Screen keeps the focus and, being added selected, the destination.
  if (report_commands::Remembered(program).reportFileName.empty()) {
    dialog.SetFocus(kScreenButton);
  } else {
    dialog.Deselect(kDestinationGroup);
    dialog.SetFocus(kFileField);
  }
}

}  // namespace

void LayOutDestinationDialog(Dialog& dialog, DestinationVariant variant,
                             const shell::Program& program) {
  const int width = InsideWidth(variant);
  // The wide windows give gap 7, placing OK at column 8 and Cancel at 22; the plain one gives gap
  // 3, placing them at 4 and 14.
  const int gap = (width - 16) / 3;
  dialog.AddOptionButton(kScreenButton, 2, 2, "Screen", kDestinationGroup, true);
  if (variant == DestinationVariant::kPlain) {
    dialog.AddOptionButton(kPrinterButton, 2, 14, "Printer", kDestinationGroup);
    dialog.AddRule(4);
    dialog.AddPushButton(kOkButton, 6, gap + 1, "OK");
    dialog.AddPushButton(kCancelButton, 6, 2 * gap + 8, "Cancel");
    dialog.SetFocus(kScreenButton);
    return;
  }

  const bool worksheet = variant == DestinationVariant::kWorksheet;
  dialog.AddOptionButton(kPrinterButton, 2, width / 2, "Printer", kDestinationGroup);
  dialog.AddLabel(4, 2, "or to File:");
  dialog.AddBox(3, 14, 5, 38);
  dialog.AddEditField(kFileField, 4, 15, 23, 64,
                      report_commands::Remembered(program).reportFileName);
  dialog.AddRule(6);
  if (variant == DestinationVariant::kUndated) {
    dialog.AddPushButton(kOkButton, 8, gap + 1, "OK");
    dialog.AddPushButton(kCancelButton, 8, 2 * gap + 8, "Cancel");
    FocusOnDestination(dialog, program);
    return;
  }
  // The worksheet puts its masks on rows 7 and 8, the dated window on 8 and 9, below the rule on
  // row 6.
  const int maskRow = worksheet ? 7 : 8;
  dialog.AddLabel(maskRow, 2, "Begin date mask (MMDDYYYY):");
  dialog.AddEditField(kBeginField, maskRow, 30, 9, 9,
                      std::to_string(report_commands::Remembered(program).beginDateMask));
  dialog.AddLabel(maskRow + 1, 2, "  End date mask (MMDDYYYY):");
  dialog.AddEditField(kEndField, maskRow + 1, 30, 9, 9,
                      std::to_string(report_commands::Remembered(program).endDateMask));
  int buttonRow = 13;
  if (worksheet) {
    dialog.AddRule(9);
    for (int number = 1; number <= engine::kBasisMethodCount; ++number) {
      const auto method = static_cast<engine::BasisMethod>(number);
      // Method number n gets id n + 2 and row 9 + n, so the methods sit between the rules on rows
      // 9 and 15 and their ids run from kFirstMethodButton.
      dialog.AddOptionButton(number + 2, 9 + number, 3,
                             std::string(engine::BasisMethodName(method)), kMethodGroup,
                             method == report_commands::Remembered(program).costBasisMethod);
    }
    dialog.AddRule(15);
    buttonRow = 17;
  } else {
    dialog.AddRule(11);
  }
  dialog.AddPushButton(kOkButton, buttonRow, gap + 1, "OK");
  dialog.AddPushButton(kCancelButton, buttonRow, 2 * gap + 8, "Cancel");

  FocusOnDestination(dialog, program);
}

toolbox::KeyTable DestinationKeys(DestinationVariant variant) {
  toolbox::KeyTable table;
  // Escape leaves with Cancel whatever has the focus.
  table.keys[console::kEscape] = [](Dialog&) { return Outcome::Finish(kCancelButton); };
  table.keys[console::kEnter] = Leave;
  table.keys[console::kSpace] = Leave;
  for (const int key : {console::kDown, console::kRight}) {
    table.keys[key] = [variant](Dialog& d) { return Arrow(d, variant, 1); };
  }
  for (const int key : {console::kUp, console::kLeft}) {
    table.keys[key] = [variant](Dialog& d) { return Arrow(d, variant, -1); };
  }
  table.keys[console::kTab] = [variant](Dialog& d) { return Tab(d, variant, 1); };
  table.keys[console::kShiftTab] = [variant](Dialog& d) { return Tab(d, variant, -1); };
  table.click = Click;
  // Closing the window counts as Cancel.
  table.closedResult = kCancelButton;
  return table;
}

namespace {

// How the report file the user typed is opened (remembered for the next report): written anew,
// or appended to when it exists and the user says so; nothing when the dialog is to come back
// (no name, a data file's name, Cancel).
std::optional<records::FileMode> ReportFileMode(shell::Program& program, const std::string& name) {
  // The name is stored before it is checked, so a refused or failing name is still what the
  // failure text and the next dialog show.
  report_commands::Remembered(program).reportFileName = name;
  if (name.empty()) return std::nullopt;
  // A name ending in ".dat" is refused so a report never writes over a data file.
  if (records::EndsInDat(name)) {
    shell::ShowAlert(program, "Illegal pathname");
    return std::nullopt;
  }
  // Existence is tested by opening the file for reading; any failure to open counts as no file,
  // and the report writes it anew.
  const bool exists =
      records::RecordFile::Open(program.files, name, records::FileMode::kInput,
                                platform::Access::kRead, records::kSequentialBufferSize)
          .ok();
  if (!exists) return records::FileMode::kOutput;
  const int answer =
      shell::ShowAlert(program, "This file already exists.", "Append", "Overwrite", "Cancel", 43);
  // Answer 1 is Append, 2 Overwrite; Cancel or anything else brings the dialog back.
  if (answer == 1) return records::FileMode::kAppend;
  if (answer == 2) return records::FileMode::kOutput;
  return std::nullopt;
}

// The date masks and the worksheet's method as the dialog leaves them, for the next report.
void RememberMasksAndMethod(shell::Program& program, const Dialog& dialog,
                            DestinationVariant variant) {
  if (HasMasks(variant)) {
    report_commands::Remembered(program).beginDateMask = MaskFromText(dialog.Text(kBeginField));
    report_commands::Remembered(program).endDateMask = MaskFromText(dialog.Text(kEndField));
  }
  if (variant == DestinationVariant::kWorksheet) {
    report_commands::Remembered(program).costBasisMethod =
        static_cast<engine::BasisMethod>(SelectedMethod(dialog) - 2);
  }
}

}  // namespace

std::unique_ptr<ScreenReport> ChooseReportDestination(shell::Program& program,
                                                      std::string_view title) {
  return ChooseReportDestination(program, title, VariantOf(title));
}

std::unique_ptr<ScreenReport> ChooseReportDestination(shell::Program& program,
                                                      std::string_view title,
                                                      DestinationVariant variant) {
  // An end mask of 0 is replaced by the no-end value so the field shows an open end; a begin mask
  // of 0 already means no bound.
  if (report_commands::Remembered(program).endDateMask == 0)
    report_commands::Remembered(program).endDateMask = engine::kNoEndMask;
  // Cleared first so every return through Cancel leaves the destination 0.
  report_commands::Remembered(program).reportDestination = report_commands::kNoDestination;

  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  toolbox::ScopedWindow window(program.ui,
                               DestinationWindow(variant, title, program.settings.screenLines));
  Dialog dialog(program.ui, *window);
  LayOutDestinationDialog(dialog, variant, program);
  const toolbox::KeyTable keys = DestinationKeys(variant);

  // Every refusal below brings the dialog back as it was, with the focus on OK.
  for (;; dialog.SetFocus(kOkButton)) {
    if (dialog.Run(keys) != kOkButton) return nullptr;

    auto destination = forms::Destination::kFile;
    std::string name;
    records::FileMode mode = records::FileMode::kOutput;
    bool formFeedFirst = false;
    if (dialog.IsSelected(kScreenButton)) {
      destination = forms::Destination::kScreen;
    } else if (dialog.IsSelected(kPrinterButton)) {
      const int answer = shell::ShowAlert(program, "Make sure the printer is ready", "OK",
                                          "Send FormFeed 1st", "Cancel", 47);
      // Answer 3, Cancel, returns to the dialog; answer 2 asks for a form feed before the report.
      if (answer == 3) continue;
      destination = forms::Destination::kPrinter;
      name = platform::kPrinterDevice;  // the device never wraps what it is sent
      formFeedFirst = answer == 2;
    } else {
      // Trailing blanks typed in the field are dropped before the name is used.
      name = TrimRight(dialog.Text(kFileField));
      const std::optional<records::FileMode> fileMode = ReportFileMode(program, name);
      if (!fileMode) continue;
      mode = *fileMode;
    }

    // The screen is wrapped as a device; the printer and a file open by name, the printer always
    // with the output mode set above.
    Result<records::RecordFile> output =
        destination == forms::Destination::kScreen
            ? records::RecordFile::OnDevice(std::make_unique<ScreenDevice>(program.screen()))
            : records::RecordFile::Open(program.files, name, mode, std::nullopt,
                                        records::kSequentialBufferSize);
    // The alert text is built for the destination and the remembered file name, then the dialog
    // comes back.
    if (!output) {
      shell::ShowAlert(
          program,
          forms::ReportFailureText(destination, report_commands::Remembered(program).reportFileName,
                                   output.error()));
      continue;
    }

    // Masks and method are stored only once the output opened, so a refusal keeps the previous
    // ones.
    RememberMasksAndMethod(program, dialog, variant);
    // The dialog's windows are all closed before the report starts to draw.
    program.ui.windows().CloseAll();
    report_commands::Remembered(program).reportDestination =
        static_cast<report_commands::ReportDestination>(destination);

    // The report takes the open output and owns it from here.
    auto report = std::make_unique<ScreenReport>(program, std::move(*output), destination);
    if (destination != forms::Destination::kScreen) {
      // Output away from the screen shows a working message while it is written.
      report->frontEnd().ShowWorkingMessage("Printing...");
      // The cursor stays on the working window's row, where printing its text left it.
      program.screen().Locate(program.settings.screenLines / 2, 1);
    }
    // The form feed goes out before any report text.
    if (formFeedFirst) report->stream().FormFeed();
    return report;
  }
}

}  // namespace kestra::report_commands

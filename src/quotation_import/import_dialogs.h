// The import's two dialogs, each a layout and a key table on the toolbox.
//
// Import Data: inside rows H/2-5 to H/2+9 and columns 21 to 59 (H the screen lines), movable.
//   row 3      "Source File:" and the name field (22 columns shown, 64 characters) in a box
//   row 5      rule;  row 6 "Optional:";  rows 8-10 the three check boxes;  row 12 rule
//   row 14     OK and Cancel
//   The focus starts in the field and cycles field, boxes 1-3, OK, Cancel: Tab, Down and Right
//   forward, Shift+Tab, Up and Left back (in the field too). Space flips a focused box or
//   chooses a focused button; Enter chooses the focused button, or OK; Esc is Cancel.
//
// Block: inside rows H/2-3 to H/2+5 and columns 20 to 60, no title.
//   row 2      "Symbol: " and the symbol;  row 4 "Target file:" and the name field (9 shown,
//              8 characters) in a box, offering the symbol with its blanks as "_"
//   row 6      rule;  row 8 OK, Skip and Cancel
//   The same keys over the cycle field, OK, Skip, Cancel.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"
#include "toolbox/dialog.h"
#include "toolbox/ui.h"

namespace kestra::quotation_import {

// The settings the import keeps for the program run (never saved).
struct ImportSettings {
  std::string sourceName;  // the last name accepted in the dialog, trailing blanks removed
  bool cisMqdata = true;   // skip the download's preamble
  bool allowDuplicates = false;
  bool deleteSource = false;  // delete the source after a complete import
};

// The Import Data dialog's items, numbered as its key table uses them.
enum ImportDialogItem {
  kCisBox = 1,
  kDuplicatesBox = 2,
  kDeleteBox = 3,
  kImportOk = 4,
  kImportCancel = 5,
  kSourceField = 6
};

class ImportDialog {
 public:
  // Opens the window, the field holding the source name and the boxes checked as the settings
  // say.
  ImportDialog(shell::Program& program, const ImportSettings& settings);
  ImportDialog(const ImportDialog&) = delete;
  ImportDialog& operator=(const ImportDialog&) = delete;

  // kImportOk or kImportCancel; the window stays open, with everything as the user left it.
  int Run();
  std::string SourceText() const { return dialog_.Text(kSourceField); }
  bool IsChecked(ImportDialogItem box) const { return dialog_.IsChecked(box); }

 private:
  toolbox::ScopedWindow window_;
  toolbox::Dialog dialog_;
};

// The block dialog's buttons.
enum BlockDialogButton { kBlockOk = 1, kBlockSkip = 2, kBlockCancel = 3 };

class BlockDialog {
 public:
  BlockDialog(shell::Program& program, std::string_view symbol);
  BlockDialog(const BlockDialog&) = delete;
  BlockDialog& operator=(const BlockDialog&) = delete;

  // A BlockDialogButton; the window stays open until the object goes away.
  int Run();
  std::string TargetText() const;

 private:
  toolbox::ScopedWindow window_;
  toolbox::Dialog dialog_;
};

}  // namespace kestra::quotation_import

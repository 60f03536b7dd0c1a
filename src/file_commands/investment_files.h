// The File menu's Open and Change: choosing, creating, describing and deleting investments.
//
// An investment is an index record in kestra.dat naming its file <name>.dat, which Open makes the
// current one. Open creates the investment when the name is new (an existing file of that name on
// disk is picked up as it is) and refuses a file of another version. Change edits descriptions,
// steps through the entries with Page Up and Page Down, and deletes investments: the index record
// goes to the free list and the file is deleted. Every write of kestra.dat goes through the
// session's data directory, its one writer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/program.h"

namespace kestra::toolbox {
class Dialog;
}

namespace kestra::file_commands {

// Results of FileDescriptionDialog.
enum FileDialogResult {
  kFileOk = 1,
  kFileCancel = 2,
  kFileDelete = 3,
  kFilePageUp = 18,
  kFilePageDown = 19
};

// The window of the file-description dialog with its fields. While it stays open, the next run
// of the dialog continues in it with the fields as they were left (a refused name is shown
// again as typed).
class FileDescriptionWindow {
 public:
  FileDescriptionWindow();
  ~FileDescriptionWindow();
  FileDescriptionWindow(const FileDescriptionWindow&) = delete;
  FileDescriptionWindow& operator=(const FileDescriptionWindow&) = delete;

  bool IsOpen(shell::Program& program) const;
  void Close(shell::Program& program);

 private:
  friend int FileDescriptionDialog(shell::Program&, FileDescriptionWindow&, bool, std::string_view,
                                   std::string&, std::string&);
  int windowId_ = 0;
  bool nameEditable_ = false;
  bool withDelete_ = false;
  std::unique_ptr<toolbox::Dialog> dialog_;
};

// The dialog in which an investment's name and description are entered. Unless `window` is
// open already, it opens it (12 rows at the middle of the screen, columns 6 to 75, titled
// `title`): a non-empty `name` is shown as plain text and the description has the focus,
// otherwise the name is typed in an 8-character field; the description field holds up to 52
// characters; the buttons are OK, Cancel and, when asked for, Delete. Returns a
// FileDialogResult. Cancel closes the window; after any other result it stays open for the
// caller to close, and `name` (when it was typed) and `description` hold the fields' texts.
int FileDescriptionDialog(shell::Program& program, FileDescriptionWindow& window, bool withDelete,
                          std::string_view title, std::string& name, std::string& description);

// File/Open: makes an investment the current one, creating it when the name is new.
void OpenInvestmentCommand(shell::Program& program);

// File/Change: edits the descriptions of investments and deletes investments.
void ChangeInvestmentsCommand(shell::Program& program);

}  // namespace kestra::file_commands

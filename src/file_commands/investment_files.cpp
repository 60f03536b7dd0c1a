#include "file_commands/investment_files.h"

#include <vector>

#include "console/keys.h"
#include "engine/data_directory.h"
#include "file_commands/program_tables.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "toolbox/dialog.h"
#include "toolbox/list_dialog.h"
#include "values/text.h"

namespace kestra::file_commands {

using values::Padded;
using values::TrimRight;

using shell::Program;

namespace {

enum FieldId { kNameField = 10, kDescriptionField = 11 };

constexpr const char* kIndexName = "Kestra.dat";

void ShowFileError(Program& program, std::string_view file, int code) {
  if (code == platform::kDamagedFile && file == kIndexName) {
    shell::ShowAlert(program,
                     records::DamageMessage(file, program.session.directory->IndexDamage()));
    return;
  }
  shell::ShowAlert(program, "The file " + std::string(file) + " cannot be read or written (error" +
                                platform::ErrorNumberAndWords(code) + ").");
}

bool LoadIndex(Program& program) {
  if (Status loaded = LoadIndexTable(program); !loaded) {
    ShowFileError(program, kIndexName, loaded.error());
    return false;
  }
  return true;
}

// The lines of the Open and Change lists: name key, a blank, the description.
std::vector<std::string> ListLines(const Program& program) {
  std::vector<std::string> lines;
  lines.reserve(program.session.indexTable->size());
  for (const engine::IndexEntry& e : *program.session.indexTable)
    lines.push_back(e.name + " " + e.description);
  return lines;
}

toolbox::ListRequest ListOf(const Program& program, std::string title) {
  toolbox::ListRequest request;
  request.title = std::move(title);
  request.lines = ListLines(program);
  request.width = 61;
  request.nameField = true;
  return request;
}

bool IsOpenInvestment(Program& program, const engine::IndexEntry& entry) {
  return program.session.investment && program.session.investment->entry().name == entry.name;
}

// The position (from 1) in the index table of a typed name's entry: kIllegalName for a blank
// name, the index's own name or one that is not a plain file name, else kNotInIndex when there is
// none; the failure holds the name key.
engine::DirectoryResult<size_t> FindTyped(const Program& program, std::string_view typed) {
  const std::string key = records::NameKey(typed);
  if (engine::FaultOfNameKey(key) != engine::NameFault::kNone) {
    return engine::DirectoryError{engine::Problem::kIllegalName, 0, key};
  }
  const std::vector<engine::IndexEntry>& entries = *program.session.indexTable;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == key) return i + 1;
  }
  return engine::DirectoryError{engine::Problem::kNotInIndex, 0, key};
}

enum class FileOpening { kOpen, kRefused };

// Makes an entry the current investment. A refused file is told, and leaves no investment open.
FileOpening OpenChosen(Program& program, const engine::IndexEntry& entry) {
  const Result<void, engine::DirectoryError> opened = OpenAsCurrent(program, entry);
  if (opened) return FileOpening::kOpen;
  program.session.investment.reset();
  const std::string name = TrimRight(entry.name);
  if (!AlertedAsDamagedOrOld(program, opened.failure(), name)) {
    ShowFileError(program, name + ".dat", opened.error());
  }
  return FileOpening::kRefused;
}

// A new investment, made through the directory (its file when there is none, then its index
// entry), then opened. Until the entry is written the investment open before stays the current
// one, so that its transactions are never shown or stored under the new name.
void CreateAndOpen(Program& program, const std::string& key, std::string_view description) {
  auto created = program.session.directory->Create(key, description);
  if (!created) {
    const engine::DirectoryError& error = created.failure();
    ShowFileError(program,
                  error.file == engine::kIndexFileName ? kIndexName : TrimRight(key) + ".dat",
                  error.code);
    return;
  }
  (void)OpenChosen(program, *created);
}

// No investments yet: the name is typed in the description dialog, and asked for again while
// it is refused.
void OpenFirstInvestment(Program& program) {
  FileDescriptionWindow window;
  std::string name;
  std::string description;
  for (;;) {
    if (FileDescriptionDialog(program, window, false, "Open a New File", name, description) !=
        kFileOk) {
      return;
    }
    const auto found = FindTyped(program, name);
    if (!found && found.failure().problem == engine::Problem::kIllegalName) {
      shell::ShowAlert(program, "Illegal filename");
      continue;
    }
    CreateAndOpen(program, records::NameKey(name), description);
    return;
  }
}

// Writes entry n's new description. The table entry follows, so that paging back to the entry
// shows, and writes again, what was stored rather than what the index held before.
Status StoreDescription(Program& program, size_t n, std::string_view description) {
  engine::IndexEntry& entry = (*program.session.indexTable)[n - 1];
  if (Status written = program.session.directory->Describe(entry, description); !written) {
    return written;
  }
  entry.description = Padded(description, records::kIndexDescriptionLength);
  if (IsOpenInvestment(program, entry)) {
    program.session.investment->SetDescription(entry.description);
  }
  return {};
}

// The index record goes to the free list, then the file is deleted (quietly: it may be missing
// already). A record that cannot be freed keeps its file, and stays open if it was.
Status DeleteInvestment(Program& program, const engine::IndexEntry& entry) {
  if (Status deleted = program.session.directory->Delete(entry); !deleted) return deleted;
  if (IsOpenInvestment(program, entry)) program.session.investment.reset();
  return {};
}

// Change's dialog for entry n and, through Page Up and Page Down, its neighbours. Returns false
// for Cancel (back to the list as it is), true when the index must be loaded again.
bool ChangeEntries(Program& program, size_t n) {
  for (;;) {
    const engine::IndexEntry entry = (*program.session.indexTable)[n - 1];
    std::string name = TrimRight(entry.name);
    std::string description = TrimRight(entry.description);
    FileDescriptionWindow window;
    int result = kFileCancel;
    for (;;) {
      result = FileDescriptionDialog(program, window, true, "Change a File", name, description);
      if (result != kFileDelete) break;
      if (shell::ShowAlert(program, "Delete " + name + ".DAT" + "?", "OK", "Cancel", "", 23) == 1) {
        break;
      }
    }
    if (result == kFileCancel) return false;
    const Status done = result == kFileDelete ? DeleteInvestment(program, entry)
                                              : StoreDescription(program, n, description);
    window.Close(program);
    if (!done) {
      ShowFileError(program, kIndexName, done.error());
      return true;
    }
    if (result == kFilePageUp && n > 1) {
      --n;
    } else if (result == kFilePageDown && n < program.session.indexTable->size()) {
      ++n;
    } else {
      return true;
    }
  }
}

}  // namespace

FileDescriptionWindow::FileDescriptionWindow() = default;
FileDescriptionWindow::~FileDescriptionWindow() = default;

bool FileDescriptionWindow::IsOpen(Program& program) const {
  return dialog_ != nullptr && program.ui.windows().IsOpen(windowId_);
}

void FileDescriptionWindow::Close(Program& program) {
  program.ui.windows().Close(windowId_);
  dialog_.reset();
  windowId_ = 0;
}

namespace {

// The keys of the file description dialog: Tab through the fields and buttons, the cursor keys
// along the buttons, and with Delete (the Change dialog) PgUp and PgDn to the neighbours.
toolbox::KeyTable FileDescriptionKeys(bool nameEditable, bool withDelete) {
  using namespace kestra::console;
  using toolbox::Dialog;
  using toolbox::Outcome;

  toolbox::FocusCycle cycle;
  if (nameEditable) cycle.Add(kNameField);
  cycle.Add(kDescriptionField);
  cycle.Add(kFileOk);
  cycle.Add(kFileCancel);
  toolbox::FocusCycle buttons = {kFileOk, kFileCancel};
  if (withDelete) {
    cycle.Add(kFileDelete);
    buttons.Add(kFileDelete);
  }
  const auto onButton = [](const Dialog& dialog) {
    return dialog.KindOf(dialog.focus()) == toolbox::ControlKind::kPushButton;
  };

  toolbox::KeyTable table;
  table.keys[kEscape] = [](Dialog&) { return Outcome::Finish(kFileCancel); };
  table.keys[kEnter] = [onButton](Dialog& dialog) {
    return Outcome::Finish(onButton(dialog) ? dialog.focus() : kFileOk);
  };
  table.keys[kSpace] = [onButton](Dialog& dialog) {
    return onButton(dialog) ? Outcome::Finish(dialog.focus()) : Outcome::Pass();
  };
  toolbox::BindFocusCycle(table, cycle);
  // On the buttons every cursor key moves on to the next one; in a field they edit.
  for (const int key : {kUp, kDown, kLeft, kRight}) {
    table.keys[key] = [onButton, buttons](Dialog& dialog) {
      if (!onButton(dialog)) return Outcome::Pass();
      dialog.SetFocus(buttons.Next(dialog.focus()));
      return Outcome::Continue();
    };
  }
  table.keys[kPageUp] = [withDelete](Dialog&) {
    return withDelete ? Outcome::Finish(kFilePageUp) : Outcome::Continue();
  };
  table.keys[kPageDown] = [withDelete](Dialog&) {
    return withDelete ? Outcome::Finish(kFilePageDown) : Outcome::Continue();
  };
  table.closedResult = kFileCancel;
  return table;
}

}  // namespace

int FileDescriptionDialog(Program& program, FileDescriptionWindow& window, bool withDelete,
                          std::string_view title, std::string& name, std::string& description) {
  using toolbox::Dialog;

  if (!window.IsOpen(program)) {
    constexpr int kLeft = 6;
    constexpr int kRight = 75;
    toolbox::Window& opened = program.ui.OpenWindow(
        shell::DialogWindow(program, 5, 6, kLeft, kRight, std::string(title), false));
    window.windowId_ = opened.id();
    window.dialog_ = std::make_unique<Dialog>(program.ui, opened);
    window.nameEditable_ = name.empty();
    window.withDelete_ = withDelete;

    Dialog& d = *window.dialog_;
    d.AddLabel(3, 4, "File Name:");
    d.AddBox(2, 15, 4, 25);
    d.AddLabel(6, 2, "Description:");
    d.AddBox(5, 15, 7, 69);
    d.AddEditField(kDescriptionField, 6, 16, 53, records::kIndexDescriptionLength, description);
    if (window.nameEditable_) {
      d.AddEditField(kNameField, 3, 16, 9, records::kNameLength);
    } else {
      d.AddLabel(3, 16, name);
    }
    std::vector<std::string> labels = {"OK", "Cancel"};
    if (withDelete) labels.emplace_back("Delete");
    const std::vector<int> columns = toolbox::EvenButtonColumns(kRight - kLeft + 1, labels);
    for (size_t i = 0; i < labels.size(); ++i) {
      d.AddPushButton(static_cast<int>(i) + 1, 11, columns[i], labels[i]);
    }
    d.SetFocus(window.nameEditable_ ? kNameField : kDescriptionField);
  }

  Dialog& d = *window.dialog_;
  const toolbox::KeyTable table = FileDescriptionKeys(window.nameEditable_, window.withDelete_);
  const int result = d.Run(table);
  if (result == kFileCancel) {
    window.Close(program);
    return result;
  }
  if (window.nameEditable_) name = d.Text(kNameField);
  description = d.Text(kDescriptionField);
  return result;
}

void OpenInvestmentCommand(Program& program) {
  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  if (!LoadIndex(program)) return;
  if (program.session.indexTable->empty()) {
    OpenFirstInvestment(program);
    program.ui.windows().CloseAll();
    return;
  }

  const toolbox::ListRequest request = ListOf(program, "Open a File");
  toolbox::ListDialog list;
  std::string description;
  for (;;) {
    int chosen = list.Run(program.ui, request);
    if (chosen == 0) break;
    if (chosen == toolbox::kListTypedName) {
      const auto found = FindTyped(program, list.typedName());
      if (!found && found.failure().problem == engine::Problem::kIllegalName) {
        shell::ShowAlert(program, "Illegal filename");
        continue;
      }
      if (!found) {
        std::string name = found.failure().file;  // the name key
        FileDescriptionWindow window;
        if (FileDescriptionDialog(program, window, false, "Open a New File", name, description) !=
            kFileOk) {
          continue;
        }
        CreateAndOpen(program, found.failure().file, description);
        break;
      }
      chosen = static_cast<int>(*found);
    }
    const engine::IndexEntry entry = (*program.session.indexTable)[static_cast<size_t>(chosen - 1)];
    if (OpenChosen(program, entry) == FileOpening::kOpen) break;
  }
  program.ui.windows().CloseAll();
}

void ChangeInvestmentsCommand(Program& program) {
  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  toolbox::ListDialog list;
  toolbox::ListRequest request;
  bool reload = true;
  for (;;) {
    if (reload) {
      if (!LoadIndex(program)) break;
      if (program.session.indexTable->empty()) {
        shell::ShowAlert(program, "No files to change");
        break;
      }
      request = ListOf(program, "Change Files");
      reload = false;
    }
    int chosen = list.Run(program.ui, request);
    if (chosen == 0) break;
    if (chosen == toolbox::kListTypedName) {
      const auto found = FindTyped(program, list.typedName());
      if (!found) {
        shell::ShowAlert(program, "No entry for " + TrimRight(found.failure().file) +
                                      ".dat can be found in Kestra.dat");
        continue;
      }
      chosen = static_cast<int>(*found);
    }
    reload = ChangeEntries(program, static_cast<size_t>(chosen));
    // Back to the list as it stands, with the descriptions just written.
    if (!reload) request.lines = ListLines(program);
  }
  program.ui.windows().CloseAll();
}

}  // namespace kestra::file_commands

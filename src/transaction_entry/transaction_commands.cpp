#include "transaction_entry/transaction_commands.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "engine/transaction_writer.h"
#include "file_commands/program_tables.h"
#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "shell/messages.h"
#include "toolbox/list_dialog.h"
#include "transaction_entry/change_list.h"
#include "transaction_entry/transaction_form.h"
#include "values/dates.h"

namespace kestra::transaction_entry {
namespace {

// A file that cannot be read or written ends the command with this message.
constexpr std::string_view kFileError = "An error has occured";

// The current investment's file, or nothing when none is open.
records::RecordFile* OpenFile(shell::Program& program) {
  return program.session.investment ? &program.session.investment->file() : nullptr;
}

Status CheckOpenFile(shell::Program& program) {
  records::RecordFile* file = OpenFile(program);
  if (file == nullptr) return Failure{platform::kBadFileMode};
  return records::CheckBeforeWriting(*file);
}

Status WriteTransaction(shell::Program& program, int32_t recordNumber) {
  if (Status checked = CheckOpenFile(program); !checked) return checked;
  const records::TransactionBytes bytes =
      records::EncodeTransactionRecord(program.session.transaction);
  return OpenFile(program)->WriteRecord(recordNumber, bytes);
}

// The alert for a failed write: a damaged file is named with what is wrong with it.
void ShowWriteError(shell::Program& program, int code) {
  if (code == platform::kDamagedFile) {
    engine::InvestmentFile& open = *program.session.investment;  // damage was found in it
    shell::ShowAlert(program, records::DamageMessage(records::InvestmentFileName(open.entry().name),
                                                     open.file().damage()));
  } else {
    shell::ShowAlert(program, kFileError);
  }
}

void EndWithError(shell::Program& program, int code = 0) {
  ShowWriteError(program, code);
  program.ui.windows().CloseAll();
}

}  // namespace

Result<int32_t> AppendTransaction(shell::Program& program, bool allowDuplicates) {
  records::RecordFile* file = OpenFile(program);
  if (file == nullptr) return Failure{platform::kBadFileMode};
  return engine::AppendTransaction(*file, program.session.transaction, allowDuplicates);
}

void AddTransactions(shell::Program& program) {
  // A damaged file is named before anything is typed for it.
  if (Status checked = CheckOpenFile(program);
      !checked && checked.error() == platform::kDamagedFile) {
    return ShowWriteError(program, checked.error());
  }
  const int row = program.settings.screenLines - 2;
  toolbox::WindowSpec spec;
  spec.top = row;
  spec.bottom = row;
  spec.left = 20;
  spec.right = 60;
  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  const int statusWindow = program.ui.OpenWindow(spec).id();
  program.ui.windows().Find(statusWindow)->Put(1, 3, "Last record added:");

  TransactionForm form(program);
  bool added = false;
  for (;;) {
    if (added) {
      const records::TransactionRecord& t = program.session.transaction;
      const std::string text = values::DateText(values::SwapDateForm(t.date)) + " " + t.description;
      program.ui.windows()
          .Find(statusWindow)
          ->Put(1, 21, text,
                console::MakeAttribute(program.settings.colors.intense,
                                       program.settings.colors.menuback));
    }
    if (form.Run(added, false, "Add Transactions") == kFormCancel) break;
    if (Result<int32_t> stored = AppendTransaction(program, true); !stored) {
      ShowWriteError(program, stored.error());
      break;
    }
    added = true;
  }
  program.ui.windows().CloseAll();
}

Result<std::vector<std::string>> BuildChangeList(shell::Program& program) {
  std::vector<std::string> lines;
  if (!program.session.transactionKeys || program.session.transactionKeys->empty()) return lines;
  const std::vector<engine::TransactionKey>& keys = *program.session.transactionKeys;
  // Records are read in file order, not list order: a file whose records are not in date order
  // would otherwise be read all over the place, one record at a time.
  std::vector<std::pair<int32_t, size_t>> byRecord;
  byRecord.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) byRecord.emplace_back(keys[i].recordNumber, i);
  std::sort(byRecord.begin(), byRecord.end());
  lines.resize(keys.size());
  for (const auto& [recordNumber, line] : byRecord) {
    if (Status read = file_commands::ReadTransactionRecord(program, recordNumber); !read) {
      return Failure{read.error()};
    }
    lines[line] = ChangeListLine(program.session.transaction);
  }
  // The buffer is left holding the last line's record, as reading in list order leaves it.
  if (Status read = file_commands::ReadTransactionRecord(program, keys.back().recordNumber);
      !read) {
    return Failure{read.error()};
  }
  return lines;
}

void ChangeTransactions(shell::Program& program) {
  constexpr std::string_view kFormTitle = "Change a Record";
  // The list keeps its window, scroll position and highlighted line for the whole command.
  toolbox::ListDialog list;
  TransactionForm form(program);

  for (;;) {
    if (!file_commands::LoadTransactionKeys(program)) return EndWithError(program);
    const std::vector<engine::TransactionKey>& keys = *program.session.transactionKeys;
    if (keys.empty()) {
      shell::ShowAlert(program, "No entries to change");
      program.ui.windows().CloseAll();
      return;
    }
    Result<std::vector<std::string>> lines = BuildChangeList(program);
    if (!lines) return EndWithError(program);
    const toolbox::ListRequest request{"Change Trans.",   "", std::string(kChangeListHeader),
                                       std::move(*lines), 64, false};
    const int count = static_cast<int>(keys.size());

    bool reload = false;
    while (!reload) {
      program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
      int n = list.Run(program.ui, request);
      if (n < 1 || n > count) {
        program.ui.windows().CloseAll();
        return;
      }
      // The chosen transaction in the form; Page Up and Page Down step through the list as it
      // was built.
      for (;;) {
        const int32_t recordNumber = keys[static_cast<size_t>(n - 1)].recordNumber;
        if (!file_commands::ReadTransactionRecord(program, recordNumber))
          return EndWithError(program);
        int result = form.Run(false, true, kFormTitle);
        while (result == kFormDelete) {
          if (shell::ShowAlert(program, "Delete this record?", "OK", "Cancel", "", 23) == 1) {
            if (auto freed = records::FreeRecord(*OpenFile(program), recordNumber); !freed) {
              return EndWithError(program, freed.error());
            }
            break;
          }
          result = form.Run(true, true, kFormTitle);
        }
        if (result == kFormCancel) break;  // the same list again
        if (result != kFormDelete) {
          if (Status written = WriteTransaction(program, recordNumber); !written) {
            return EndWithError(program, written.error());
          }
        }
        form.Close();
        if (result == kFormPageUp && n > 1) {
          --n;
        } else if (result == kFormPageDown && n < count) {
          ++n;
        } else {
          reload = true;
          break;
        }
      }
    }
  }
}

}  // namespace kestra::transaction_entry

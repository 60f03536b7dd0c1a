/*
 * Once the user agrees, packs the index file and then every investment file it names, writing
 * progress to the screen through a sink. The session's directory is dropped before packing and
 * built again over the packed index, or over a new index when none existed. The index table is
 * then reloaded so that the investment names can be walked. The open investment is closed whenever
 * the rebuild runs, because packing changes record numbers.
 */
#include "file_commands/rebuild.h"

#include <string>

#include "file_commands/program_tables.h"
#include "platform/error_codes.h"
#include "records/pack.h"
#include "records/record_layouts.h"
#include "shell/index_startup.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "shell/screen_sink.h"
#include "values/number_text.h"
#include "values/text.h"

namespace kestra::file_commands {

using values::TrimRight;

namespace {

constexpr const char* kQuestion =
    "This function will purge deleted records, pack, and reset pointers in your data files.  "
    "First, I will close all files.  If a file is currently open, you will have to reopen it "
    "when I am finished.  Should I Continue?";

// The tail of a failure line for an error code, ending with a period.
std::string ErrorText(int code) {
  return " (error" + platform::ErrorNumberAndWords(code) + ").";
}

// Opens the packed index again as the session's directory. An index that was not there is
// created anew with its header, as at start-up: the investment files stay on disk and can be
// opened again by name.
bool ReopenIndex(shell::Program& program, platform::MessageSink& sink, bool missing) {
  // A missing index goes through the start-up path, which is handed the session's directory; any
  // result but kReady counts as failure.
  if (missing) {
    if (shell::OpenIndexAtStartup(program.files, sink, program.session.directory) !=
        shell::IndexStartup::kReady) {
      return false;
    }
    sink.WriteLine("A new, empty KESTRA.DAT has been created.");
    return true;
  }
  // An existing index is opened read and write with the index record length, and the directory is
  // built over it.
  auto opened =
      records::RecordFile::Open(program.files, shell::kIndexFileName, records::FileMode::kRecords,
                                platform::Access::kReadWrite, records::kIndexRecordLength);
  if (!opened) {
    sink.WriteLine("KESTRA.DAT cannot be opened" + ErrorText(opened.error()));
    return false;
  }
  program.session.directory.emplace(
      engine::DataDirectory::OverIndex(program.files, std::move(*opened)));
  return true;
}

}  // namespace

void RebuildCommand(shell::Program& program) {
  // Any answer but OK leaves the files and the session untouched.
  if (shell::ShowAlert(program, kQuestion, "OK", "Cancel") != 1) return;

  console::Screen& screen = program.screen();
  const shell::ColorSettings& colors = program.settings.colors;
  program.session.fileNameLine.clear();
  program.session.descriptionLine = "Rebuilding data files";
  shell::DrawScreenHeader(program);
  screen.SetTextWindow(screen.cursorRow(), screen.lines());

  // The directory is released before packing; ReopenIndex builds it again afterwards.
  program.session.directory.reset();
  screen.SetColor(colors.intense, colors.back);
  shell::ScreenSink sink(program.display());
  auto index =
      records::PackRecordFile(program.files, sink, "KESTRA.DAT", records::kIndexRecordLength);
  // A failed pack (no value) counts as not missing, so the existing index is opened in place.
  const bool missing = index && index->kind == records::PackOutcome::Kind::kMissing;

  bool loaded = false;
  if (ReopenIndex(program, sink, missing)) {
    // The row is saved around the load, whose messages can move the cursor, and the colour is set
    // again for the lines that follow.
    const int row = screen.cursorRow();
    const Status reloaded = LoadIndexTable(program);
    screen.Locate(row, 1);
    screen.SetColor(colors.intense, colors.back);
    loaded = reloaded.ok();
    if (!loaded) sink.WriteLine("KESTRA.DAT cannot be read" + ErrorText(reloaded.error()));
  } else {
    // With no directory, both tables are cleared so that nothing from before the rebuild is used.
    program.session.indexTable.reset();
    program.session.transactionKeys.reset();
  }

  // Record numbers are about to change under the open file.
  program.session.investment.reset();
  // Investment files are packed only when the table loaded; otherwise only the index was packed.
  if (loaded) {
    for (const engine::IndexEntry& entry : *program.session.indexTable) {
      const std::string file = TrimRight(entry.name) + ".DAT";
      // A name that fails IsSafeName is only reported and is never packed.
      if (!records::IsSafeName(entry.name)) {  // a damaged index: leave whatever it names alone
        sink.WriteLine("Rebuilding " + file + " Illegal filename");
        continue;
      }
      (void)records::PackRecordFile(program.files, sink, file, records::kTransactionRecordLength);
    }
  }

  shell::PlayCompletionTune(program);
  screen.NewLine();
  shell::PressAnyKey(program);
}

}  // namespace kestra::file_commands

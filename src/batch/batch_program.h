// The program a batch command runs on: everything the menus' program has, on a headless console
// (batch_console.h), with today's date from --today when given, and the steps every command
// shares: kestra.dat opened read-only (never created) and investment names looked up in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "batch/batch_console.h"
#include "batch/batch_run.h"
#include "console/display.h"
#include "platform/clock.h"
#include "shell/program.h"
#include "toolbox/ui.h"

namespace kestra::batch {

// The clock, with today's date replaced by --today when it is given (the time stays the
// clock's).
class BatchClock final : public platform::Clock {
 public:
  BatchClock(const platform::Clock& clock, std::optional<int32_t> today)
      : clock_(clock), today_(today) {}
  platform::DateTime Now() const override;

 private:
  const platform::Clock& clock_;
  std::optional<int32_t> today_;
};

// An error code as messages print it (" 53").
std::string ErrorText(int code);

// A name ending in ".DAT", in either case: a data file, refused as a report or a source.

class BatchProgram {
 public:
  BatchProgram(BatchEnvironment& env, std::optional<int32_t> today);

  shell::Program& program() { return program_; }
  BatchConsole& console() { return console_; }

  // A message on standard error, after "kestra: ".
  void Tell(const std::string& message);

  // kestra.dat in slot 1, read-only; false (told) when it is missing, unreadable or of another
  // version.
  bool OpenIndex();
  // OpenIndex and the index table loaded; false (told) on failure.
  bool OpenAndLoadIndex();

  // The name key of a typed investment name and its place in the loaded index table, or the
  // exit status (told) when it has none.
  std::variant<size_t, int> FindInIndex(std::string& name);

 private:
  bool CannotRead(int code);

  BatchEnvironment& env_;
  BatchConsole console_;
  console::Display display_{console_};
  toolbox::Ui ui_{display_};
  BatchClock clock_;
  shell::Program program_;
};

}  // namespace kestra::batch

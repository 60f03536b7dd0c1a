/*
 * Tests three platform services: opening printer device names through LocalFiles, finding and
 * running the command interpreter from the environment, and changing the working directory.
 * ScopedEnvironment sets or clears one variable for a block and puts back the earlier value when
 * the block ends. That keeps the settings of KESTRA_PRINTER, COMSPEC and SHELL from carrying from
 * one check into the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/command_interpreter.h"
#include "platform/directories.h"
#include "platform/error_codes.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

namespace kestra::platform {
namespace {

// Sets an environment variable for one scope.
class ScopedEnvironment {
 public:
  // A null value unsets the variable. Any previous value is copied first so the destructor can put
  // it back.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a string
  // literal.
  const char* name_;
  // Empty when the variable was unset at construction; the destructor then unsets it again instead
  // of restoring.
  std::optional<std::string> old_;
};

TEST(Printer, OutputIsAppendedToTheFallbackFileOrTheNamedOne) {
  testing::TempDir dir;
  LocalFiles files(dir.path());
  {
    ScopedEnvironment noPrinter("KESTRA_PRINTER", nullptr);
    // With KESTRA_PRINTER unset, each spelling opens the fallback LPT1.PRN. Each open asks for
    // truncation and writes at offset 0, yet the three pages end up one after another, so printer
    // output is appended.
    for (const char* name : {"LPT1:", "lpt1", "PRN"}) {
      auto printer = files.Open(name, Access::kWrite, Disposition::kTruncate);
      ASSERT_TRUE(printer.ok()) << name;
      ASSERT_TRUE((*printer)->WriteAt(0, std::string_view("page\f")).ok());
    }
    EXPECT_EQ(dir.Read("LPT1.PRN"), "page\fpage\fpage\f");
  }
  // Once the variable names a file, that file takes the output instead of the fallback.
  ScopedEnvironment printer("KESTRA_PRINTER", (dir / "printer.out").c_str());
  auto out = files.Open("LPT1:", Access::kWrite, Disposition::kTruncate);
  ASSERT_TRUE(out.ok());
  ASSERT_TRUE((*out)->WriteAt(0, std::string_view("\x1b@")).ok());
  EXPECT_EQ(dir.Read("printer.out"), "\x1b@");
  // The device check ignores letter case, and the fallback file's own name is not a device.
  EXPECT_TRUE(IsPrinterDevice("Lpt1:"));
  EXPECT_FALSE(IsPrinterDevice("LPT1.PRN"));

  // A printer is not an input: reading one is refused and touches nothing.
  auto input = files.Open("prn", Access::kRead, Disposition::kExisting);
  ASSERT_FALSE(input.ok());
  EXPECT_EQ(input.error(), kBadFileMode);
  // The refused read leaves the printer file exactly as the last write left it.
  EXPECT_EQ(dir.Read("printer.out"), "\x1b@");
}

TEST(CommandInterpreter, ComesFromComspecThenShellAndReportsOneThatCannotRun) {
  {
    // /bin/true exits with 0, and RunCommandInterpreter passes that status back.
    ScopedEnvironment comspec("COMSPEC", "/bin/true");
    EXPECT_EQ(CommandInterpreterPath(), "/bin/true");
    EXPECT_EQ(RunCommandInterpreter(), 0);
  }
  {
    ScopedEnvironment comspec("COMSPEC", "/nonexistent/command.com");
    // A path that cannot be run gives kInterpreterCannotRun instead of an exit status.
    EXPECT_EQ(RunCommandInterpreter(), kInterpreterCannotRun);
  }
  ScopedEnvironment comspec("COMSPEC", nullptr);
  ScopedEnvironment shell("SHELL", nullptr);
  // With both variables cleared, the path falls back to /bin/sh.
  EXPECT_EQ(CommandInterpreterPath(), "/bin/sh");
}

TEST(WorkingDirectory, CanBeLeftAndReturnedTo) {
  const std::string start = WorkingDirectory();
  ASSERT_FALSE(start.empty());
  testing::TempDir dir;
  ASSERT_TRUE(ChangeWorkingDirectory(dir.path()).ok());
  EXPECT_NE(WorkingDirectory(), start);
  // A missing directory fails with kFileNotFound. Changing back to start afterwards leaves the
  // process where later tests expect it.
  EXPECT_EQ(ChangeWorkingDirectory(dir / "missing").error(), kFileNotFound);
  ASSERT_TRUE(ChangeWorkingDirectory(start).ok());
  EXPECT_EQ(WorkingDirectory(), start);
}

}  // namespace
}  // namespace kestra::platform

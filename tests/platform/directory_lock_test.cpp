/*
 * Checks that DirectoryLock::Take writes a lock file naming the program and its process. A second
 * Take, even from the same process, gets kInUse together with the holder's name. The lock moves
 * with its object and the file disappears when the last owner is destroyed. A left-over file is
 * taken over, and a missing directory gives kFailed with a refusal text.
 */
#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace kestra::platform {
namespace {

TEST(DirectoryLockTest, OneHolderAtATimeNamedToTheOthersAndGoneWhenItLetsGo) {
  testing::TempDir dir;
  {
    DirectoryLock first = DirectoryLock::Take(dir.path(), "kestra");
    ASSERT_EQ(first.outcome(), DirectoryLock::Outcome::kTaken);
    EXPECT_TRUE(first.MayWrite());
    // The file holds the program name, a blank, the process id and a newline.
    EXPECT_EQ(dir.Read(kLockFileName), "kestra " + std::to_string(::getpid()) + "\n");

    // A second open of the lock is a second holder, even in the same process.
    const DirectoryLock second = DirectoryLock::Take(dir.path(), "kesmend");
    EXPECT_EQ(second.outcome(), DirectoryLock::Outcome::kInUse);
    EXPECT_FALSE(second.MayWrite());
    EXPECT_EQ(second.holder(), "kestra (process " + std::to_string(::getpid()) + ")");
    EXPECT_NE(second.RefusalText().find("in use by kestra (process"), std::string::npos);

    DirectoryLock moved = std::move(first);  // the lock goes with the object
    // After the move the lock is still held, now by moved.
    EXPECT_EQ(DirectoryLock::Take(dir.path(), "x").outcome(), DirectoryLock::Outcome::kInUse);
  }
  // Leaving the block destroys both first and moved, and the file is gone.
  EXPECT_FALSE(dir.Has(kLockFileName));
  const DirectoryLock again = DirectoryLock::Take(dir.path(), "kesmend");
  EXPECT_EQ(again.outcome(), DirectoryLock::Outcome::kTaken);
}

TEST(DirectoryLockTest, ALeftOverFileIsTakenOverAndAMissingDirectoryIsAFailure) {
  testing::TempDir dir;
  dir.Write(kLockFileName, "kestra 99999999\n");  // its holder died
  const DirectoryLock lock = DirectoryLock::Take(dir.path(), "kestra");
  EXPECT_EQ(lock.outcome(), DirectoryLock::Outcome::kTaken);

  // The directory does not exist, so no lock file can be made there.
  const DirectoryLock nowhere = DirectoryLock::Take(dir / "missing", "kestra");
  EXPECT_EQ(nowhere.outcome(), DirectoryLock::Outcome::kFailed);
  EXPECT_FALSE(nowhere.MayWrite());
  EXPECT_NE(nowhere.RefusalText().find("cannot be locked for writing (error"), std::string::npos);
}

}  // namespace
}  // namespace kestra::platform

/*
 * Checks LocalFiles over a temporary directory: names are found whatever their case, new files
 * keep the case they are given, Rename refuses an existing target, and Replace keeps the old
 * file's name. Reads, writes, truncation and length are checked at byte offsets. The last test
 * wraps the files in FaultyFiles, which counts operations and tears a planned write.
 */
#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "platform/faulty_files.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

namespace kestra::platform {
namespace {

class LocalFilesTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  LocalFiles files_{dir_.path()};
};

TEST_F(LocalFilesTest, ExistsAndDeleteFindNamesIgnoringCase) {
  dir_.Write("FUND.DAT", "x");
  EXPECT_TRUE(files_.Exists("fund.dat"));
  EXPECT_TRUE(files_.Exists("Fund.Dat"));
  EXPECT_FALSE(files_.Exists("fund.da"));
  ASSERT_TRUE(files_.Delete("FUND.dat").ok());
  EXPECT_TRUE(dir_.Names().empty());
  // The second delete finds nothing and reports kFileNotFound.
  EXPECT_EQ(files_.Delete("FUND.dat").error(), kFileNotFound);
}

TEST_F(LocalFilesTest, NewFilesTakeTheCaseTheProgramWrites) {
  auto file = files_.Open("FUND.dat", Access::kReadWrite, Disposition::kCreate);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FUND.dat"});
  EXPECT_EQ(files_.Open("other.dat", Access::kRead, Disposition::kExisting).error(), kFileNotFound);
}

TEST_F(LocalFilesTest, RenameRefusesAnExistingTargetButMayChangeCase) {
  dir_.Write("FUND.DAT", "data");
  dir_.Write("fund.bak", "old");
  // FUND.BAK is fund.bak in another case, so the target exists and the rename is refused.
  EXPECT_EQ(files_.Rename("fund.dat", "FUND.BAK").error(), kFileAlreadyExists);
  EXPECT_EQ(files_.Rename("none.dat", "x.dat").error(), kFileNotFound);
  // Renaming a file to its own name in another case is allowed.
  ASSERT_TRUE(files_.Rename("FUND.DAT", "FUND.dat").ok());
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"FUND.dat", "fund.bak"}));
  ASSERT_TRUE(files_.Delete("FUND.BAK").ok());
  ASSERT_TRUE(files_.Rename("fund.DAT", "fund.bak").ok());
  EXPECT_EQ(dir_.Read("fund.bak"), "data");
}

TEST_F(LocalFilesTest, ReplacePutsTheNewFileUnderTheOldName) {
  dir_.Write("FUND.DAT", "old");
  dir_.Write("FUND.dat.packing", "new");
  ASSERT_TRUE(files_.Replace("FUND.dat.packing", "fund.dat").ok());
  // The result keeps the old file's spelling FUND.DAT, not the one passed to Replace.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FUND.DAT"});
  EXPECT_EQ(dir_.Read("FUND.DAT"), "new");
}

TEST_F(LocalFilesTest, FilesReadWriteTruncateAndMeasure) {
  auto file = files_.Open("f.bin", Access::kReadWrite, Disposition::kCreate);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE((*file)->WriteAt(4, std::string_view("abcd")).ok());
  // Writing 4 bytes at offset 4 makes the file 8 bytes long, with the gap before them zero-filled.
  EXPECT_EQ(*(*file)->Length(), 8u);
  std::string buffer(10, '?');
  // Reading from offset 2 into a 10-byte buffer returns the 6 bytes left, 2 to 7.
  EXPECT_EQ(*(*file)->ReadAt(2, buffer), 6u);
  EXPECT_EQ(buffer.substr(0, 6), std::string("\0\0abcd", 6));
  ASSERT_TRUE((*file)->Truncate(5).ok());
  EXPECT_EQ(*(*file)->Length(), 5u);
}

TEST_F(LocalFilesTest, FaultyFilesTearAWriteInHalf) {
  FaultyFiles faulty(files_);
  auto file = faulty.Open("f.bin", Access::kReadWrite, Disposition::kCreate);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(faulty.operations(), 1);  // creating the file
  faulty.Plan({FaultKind::kTornWrite, 1});
  EXPECT_FALSE((*file)->WriteAt(0, std::string_view("abcdef")).ok());
  EXPECT_TRUE((*file)->WriteAt(10, std::string_view("z")).ok());
  // The torn write reports failure but leaves its first three bytes, while the write after it
  // succeeds: 3 + 7 zero bytes + 1 is 11 bytes.
  EXPECT_EQ(dir_.Read("f.bin"), std::string("abc") + std::string(7, '\0') + "z");
}

}  // namespace
}  // namespace kestra::platform

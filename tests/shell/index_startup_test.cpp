/*
 * Checks how OpenIndexAtStartup treats kestra.dat in a temporary directory. It creates the file
 * when it is absent and opens an existing one in place under any case of its name. It refuses
 * another version with a message, and it reports a file that cannot be opened. Start also checks
 * that the directory is filled exactly when the result is kReady.
 */
#include "shell/index_startup.h"

#include <gtest/gtest.h>

#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "support/temp_dir.h"

namespace kestra::shell {
namespace {

using testing::FromHex;

class IndexStartupTest : public ::testing::Test {
 protected:
  IndexStartup Start() {
    std::optional<engine::DataDirectory> directory;
    const IndexStartup result = OpenIndexAtStartup(files_, sink_, directory);
    EXPECT_EQ(directory.has_value(), result == IndexStartup::kReady);
    return result;
  }
  testing::TempDir dir_;
  platform::LocalFiles files_{dir_.path()};
  platform::CapturingSink sink_;
};

TEST_F(IndexStartupTest, AFirstRunCreatesTheIndexWithOnlyItsHeader) {
  EXPECT_EQ(Start(), IndexStartup::kReady);
  EXPECT_EQ(sink_.text(), "");
  // A new index is a single 62-byte header record: ten set bytes, then 52 zeros.
  EXPECT_EQ(dir_.Read("kestra.dat"),
            FromHex("05 00 ff ff ff ff 00 00 00 00") + std::string(52, '\0'));
}

TEST_F(IndexStartupTest, AnExistingIndexIsReadWhateverTheCaseOfItsName) {
  // The header, then one more 62-byte record: two bytes, an eight-character padded name and 52
  // blanks.
  const std::string index = FromHex("05 00 ff ff ff ff 00 00 00 00") + std::string(52, '\0') +
                            FromHex("05 00") + "MYFUND  " + std::string(52, ' ');
  dir_.Write("KESTRA.DAT", index);
  EXPECT_EQ(Start(), IndexStartup::kReady);
  EXPECT_EQ(sink_.text(), "Reading Kestra.dat\n");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"KESTRA.DAT"});
  // Opening neither rewrites nor renames the file.
  EXPECT_EQ(dir_.Read("KESTRA.DAT"), index);
}

TEST_F(IndexStartupTest, AnIndexOfAnotherVersionIsRefusedAndLeftUntouched) {
  // This differs from a current header only in its first two bytes.
  const std::string old = FromHex("04 00 ff ff ff ff") + std::string(56, 'x');
  dir_.Write("kestra.dat", old);
  EXPECT_EQ(Start(), IndexStartup::kWrongVersion);
  EXPECT_EQ(sink_.text(),
            "Reading Kestra.dat\n"
            "The file 'Kestra.dat' is the wrong format.  Convert your data files to\n"
            "version 5, using KESMEND.EXE, then try again.\n");
  EXPECT_EQ(dir_.Read("kestra.dat"), old);
}

TEST_F(IndexStartupTest, AnIndexThatCannotBeOpenedEndsWithAMessage) {
  // A directory under the index's name cannot be opened as a file; the message gives the error
  // number and the system's text.
  std::filesystem::create_directory(dir_ / "kestra.dat");
  EXPECT_EQ(Start(), IndexStartup::kCannotOpen);
  EXPECT_EQ(sink_.text(),
            "The file 'Kestra.dat' cannot be opened or written (error 75: Permission denied).\n");
}

}  // namespace
}  // namespace kestra::shell

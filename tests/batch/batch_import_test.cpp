// kestra import: the records a download stores through the command line are the bytes the
// menus store; a block without a usable target is skipped and told, the others imported.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/keys.h"
#include "file_commands/store_command_fixture.h"
#include "quotation_import/import_data.h"
#include "records/record_layouts.h"

namespace kestra::batch {
namespace {

using namespace kestra::console;

// Checks that the import command stores the same bytes as the menu import for the same download,
// and checks how it reports each block. The fixture's kestra.dat names four investments: FUND with
// one transaction, an empty XYZ_FUND, OLD, whose header is refused as the wrong format, and GONE,
// which has no file. Each test compares the per-block lines on standard output, the messages on
// standard error and the files' bytes. A block opens with a count and a symbol, and the count is
// the number of record lines that follow, as the short-file test shows.
const std::string kDownload =
    "Quotes downloaded 01/05/96\r\n"
    "1,a preamble line that would open a block\r\n"
    "\"CompuServe\",\"Data Retrieval for 01/05/96\"\r\n"
    "3,XYZ FUND\r\n"
    "951231,12.5,0,0\r\n"
    "960105,10,1000,0\r\n"
    "960220,11,-550,0\r\n"
    "2,SKIPPED\r\n"
    "960101,1,0,0\r\n"
    "960102,1,0,0\r\n"
    "Any other line\r\n"
    "2,GROWTH\r\n"
    "960220,11,0,-50\r\n"
    "960221,12,0,0\r\n";

class BatchImportTest : public file_commands::StoreCommandTest {
 protected:
  void SetUp() override {
    dir.Write("kestra.dat", Header(62) + Entry("fund", "Growth") + Entry("xyz_fund", "XYZ") +
                                Entry("old", "Not converted") + Entry("gone", "File lost"));
    dir.Write("FUND.dat", Header(41) + Transaction(19950105, 1, 500));
    dir.Write("XYZ_FUND.dat", Header(41));
    dir.Write("OLD.dat", Header(41, -1, 4));
    dir.Write("quotes.txt", kDownload);
  }

  // Clears both streams so each call's output is compared on its own, then runs the command with
  // the fixture's files and clock.
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // The files an import writes into.
  std::vector<std::string> Investments() const {
    return {dir.Read("FUND.dat"), dir.Read("XYZ_FUND.dat")};
  }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BatchImportTest, StoresTheSameBytesAsTheMenus) {
  const std::vector<std::string> before = Investments();
  // The menus: XYZ FUND to the offered XYZ_FUND, SKIPPED skipped, GROWTH typed as FUND; then
  // the same download again, duplicates refused.
  for (int run = 0; run < 2; ++run) {
    shell::OpenDirectoryOf(program);
    kestra::quotation_import::ImportSettings settings;
    // The keys are queued before ImportData runs: open quotes.txt, accept the offered XYZ_FUND,
    // and tab twice to skip SKIPPED; then six backspaces erase the six letters of GROWTH and fund
    // is typed.
    console.Press(kEnter).Type("quotes.txt").Press(kEnter);
    console.Press(kEnter);
    console.Press(kTab).Press(kTab).Press(kEnter);
    for (int i = 0; i < 6; ++i) console.Press(kBackspace);
    console.Type("fund").Press(kEnter);
    kestra::quotation_import::ImportData(program, settings);
    // Every queued key was used, so the keystrokes matched the prompts.
    EXPECT_EQ(console.pending(), 0u);
    // Resetting the session's investment and directory lets the second run start as the first did.
    program.session.investment.reset();
    program.session.directory.reset();
  }
  const std::vector<std::string> menus = Investments();
  ASSERT_NE(menus, before);

  // Restoring the files from before the menus lets the command line start from the same bytes.
  dir.Write("FUND.dat", before[0]);
  dir.Write("XYZ_FUND.dat", before[1]);
  const std::vector<std::string> args = {"import",  "quotes.txt", "--skip",
                                         "SKIPPED", "--target",   "GROWTH=fund"};
  EXPECT_EQ(Batch(args), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "XYZ FUND: 3 records stored in XYZ_FUND, 0 duplicates dropped\n"
            "SKIPPED: skipped, 2 records read\n"
            "GROWTH: 2 records stored in FUND, 0 duplicates dropped\n");
  // The second run drops every record as a duplicate and must leave the files equal to the menus'
  // result.
  EXPECT_EQ(Batch(args), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "XYZ FUND: 0 records stored in XYZ_FUND, 3 duplicates dropped\n"
            "SKIPPED: skipped, 2 records read\n"
            "GROWTH: 0 records stored in FUND, 2 duplicates dropped\n");
  EXPECT_EQ(Investments(), menus);
  EXPECT_TRUE(dir.Has("quotes.txt"));

  // Allowed, the duplicates are stored again.
  EXPECT_EQ(Batch({"import", "quotes.txt", "--skip", "SKIPPED", "--skip", "GROWTH",
                   "--allow-duplicates"}),
            kDone);
  EXPECT_EQ(out.str(),
            "XYZ FUND: 3 records stored in XYZ_FUND, 0 duplicates dropped\n"
            "SKIPPED: skipped, 2 records read\n"
            "GROWTH: skipped, 2 records read\n");
  // GROWTH is skipped here, so FUND.dat is unchanged, while XYZ_FUND.dat grows by three records of
  // 41 bytes each.
  EXPECT_EQ(dir.Read("FUND.dat"), menus[0]);
  EXPECT_EQ(dir.Read("XYZ_FUND.dat").size(), menus[1].size() + 3 * 41);
}

TEST_F(BatchImportTest, ABlockWithoutAUsableTargetIsSkippedAndTheOthersImported) {
  dir.Write("quotes.txt",
            "1,NOSUCH\r\n960101,1,0,0\r\n"
            "1,OLD\r\n960101,2,0,0\r\n"
            "1,GONE\r\n960101,3,0,0\r\n"
            "1,FUND\r\n960101,4,0,0\r\n");
  const std::string old = dir.Read("OLD.dat");
  // Any skipped block makes the status kWrongData and keeps the source despite --delete-source,
  // though FUND's block is still stored.
  EXPECT_EQ(Batch({"import", "quotes.txt", "--no-preamble", "--delete-source"}), kWrongData);
  EXPECT_EQ(out.str(),
            "NOSUCH: skipped, 1 record read\n"
            "OLD: skipped, 1 record read\n"
            "GONE: skipped, 1 record read\n"
            "FUND: 1 record stored in FUND, 0 duplicates dropped\n");
  EXPECT_EQ(err.str(),
            "kestra: The block of NOSUCH was skipped: there is no investment NOSUCH in "
            "kestra.dat.\n"
            "kestra: The block of OLD was skipped: the file OLD.dat is the wrong format.  Convert "
            "your data files to version 5, using KESMEND.EXE, and try again.\n"
            "kestra: The block of GONE was skipped: there is no file GONE.dat.\n"
            "kestra: The file quotes.txt was not deleted.\n");
  EXPECT_TRUE(dir.Has("quotes.txt"));
  // No file is created for a target that has none.
  EXPECT_FALSE(dir.Has("GONE.dat"));
  EXPECT_FALSE(dir.Has("NOSUCH.dat"));
  EXPECT_EQ(dir.Read("OLD.dat"), old);
  // The header and one transaction made two records; the imported record makes three.
  EXPECT_EQ(dir.Read("FUND.dat").size(), 3u * 41);
}

TEST_F(BatchImportTest, ATargetThatCannotBeOpenedIsNamedWithTheErrorThatRefusedIt) {
  // A directory where GONE.dat should be makes opening it fail, and the message names the error;
  // the directory is left in place.
  std::filesystem::create_directory(dir / "GONE.dat");
  dir.Write("quotes.txt", "1,GONE\r\n960101,3,0,0\r\n1,FUND\r\n960101,4,0,0\r\n");
  EXPECT_EQ(Batch({"import", "quotes.txt", "--no-preamble"}), kWrongData);
  EXPECT_EQ(out.str(),
            "GONE: skipped, 1 record read\n"
            "FUND: 1 record stored in FUND, 0 duplicates dropped\n");
  EXPECT_EQ(err.str(),
            "kestra: The block of GONE was skipped: can't access GONE.dat (error 75: Permission "
            "denied).\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "GONE.dat"));
}

TEST_F(BatchImportTest, TheSourceIsDeletedOnlyWhenAllOfItWasRead) {
  // The count 2 promises two records but only one follows, so the file ends inside the block; the
  // one record read is still stored, and the source is kept.
  dir.Write("short.txt", "2,FUND\r\n960101,4,0,0\r\n");
  EXPECT_EQ(Batch({"import", "short.txt", "--no-preamble", "--delete-source"}), kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: The file short.txt ends inside the block of FUND.  It was not "
            "deleted.\n");
  EXPECT_EQ(out.str(), "FUND: 1 record stored in FUND, 0 duplicates dropped\n");
  EXPECT_TRUE(dir.Has("short.txt"));

  // With every block read to its end, the source is deleted.
  EXPECT_EQ(
      Batch({"import", "quotes.txt", "--skip", "SKIPPED", "--skip", "GROWTH", "--delete-source"}),
      kDone)
      << err.str();
  EXPECT_FALSE(dir.Has("quotes.txt"));
}

TEST_F(BatchImportTest, ADamagedInvestmentFileIsNamedAndNotWrittenTo) {
  // XYZ_FUND.dat is cut inside its header; FUND.dat's free list points past its end.
  const std::string cut = Header(41).substr(0, 40);
  const std::string pastEnd = Header(41, 9) + Transaction(19950105, 1, 500);
  dir.Write("XYZ_FUND.dat", cut);
  dir.Write("FUND.dat", pastEnd);
  dir.Write("quotes.txt", "1,XYZ_FUND\r\n960101,1,0,0\r\n1,FUND\r\n960101,4,0,0\r\n");
  EXPECT_EQ(Batch({"import", "quotes.txt", "--no-preamble"}), kWrongData);
  EXPECT_EQ(out.str(), "XYZ_FUND: skipped, 1 record read\nFUND: skipped, 1 record read\n");
  EXPECT_EQ(err.str(),
            "kestra: The block of XYZ_FUND was skipped.  The file XYZ_FUND.dat is damaged: its "
            "header record is cut short (40 of 41 bytes).  Nothing was written to it; "
            "File/Rebuild repairs it.\n"
            "kestra: The block of FUND was skipped.  The file FUND.dat is damaged: the free list "
            "names record 9, past the 2 records the file holds.  Nothing was written to it; "
            "File/Rebuild repairs it.\n");
  // Neither damaged file is written to.
  EXPECT_EQ(dir.Read("XYZ_FUND.dat"), cut);
  EXPECT_EQ(dir.Read("FUND.dat"), pastEnd);
}

}  // namespace
}  // namespace kestra::batch

/*
 * Drives the rebuild command through scripted key presses, then checks the screen and the bytes
 * left in kestra.dat and the investment files. Cancelling leaves everything as it was. Going on
 * packs the index and each investment file it names: free records and trailing bytes are dropped
 * and the free-list head goes back to -1. It then closes the open investment and reloads the
 * sorted index. Missing, empty, stray and badly named files are covered, and so is a crash at each
 * file operation in turn.
 */
#include "file_commands/rebuild.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/golden.h"
#include "console/keys.h"
#include "platform/faulty_files.h"
#include "shell/main_screen.h"
#include "store_command_fixture.h"

namespace kestra::file_commands {
namespace {

using namespace console;  // key codes

class RebuildTest : public StoreCommandTest {
 protected:
  // The number of times a text shows on the screen as it is now.
  int TimesShown(const std::string& text) const {
    const std::string shown = ShownText(display.screen());
    int times = 0;
    // Searching again from one past each match counts overlapping matches too.
    for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) {
      ++times;
    }
    return times;
  }
};

TEST_F(RebuildTest, CancelChangesNothingAndKeepsTheOpenFile) {
  const std::string index = Header(62, 3) + Entry("alpha", "Stocks") + Free(62);
  const std::string alpha = Header(41, 2) + Free(41);
  StartWithIndex(index);
  dir.Write("ALPHA.dat", alpha);
  OpenAsCurrent("alpha", "Stocks");
  shell::RedrawMainScreen(program);
  const std::string before = Dump();
  // Escape and choosing Cancel are two ways of declining the alert, and each must leave the screen
  // as it was.
  for (const int answer : {kEscape, kTab}) {
    console.Capture().Press(answer);
    if (answer == kTab) console.Press(kEnter);  // Cancel chosen
    RebuildCommand(program);
    // No scripted key is left over, so the command read exactly the answers given.
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_EQ(Dump(), before);
  }
  // The first capture comes from the Escape pass while the alert is shown.
  EXPECT_TRUE(testing::MatchesGolden("store/rebuild_alert.txt", console.captures().at(0)));
  EXPECT_EQ(dir.Read("kestra.dat"), index);
  EXPECT_EQ(dir.Read("ALPHA.dat"), alpha);
  EXPECT_TRUE(program.session.investment.has_value());
}

TEST_F(RebuildTest, PacksTheIndexAndEveryInvestmentAndLeavesNoFileOpen) {
  // Index: ALPHA, a free record, BETA (no file), GAMMA (empty file). ALPHA.dat has a free record
  // between two transactions.
  StartWithIndex(Header(62, 3) + Entry("gamma", "Gold") + Free(62) + Entry("beta", "Bonds") +
                 Entry("alpha", "Stocks"));
  const std::string first = Transaction(19950101, 0, 100);
  const std::string second = Transaction(19950102, 0, 200);
  dir.Write("ALPHA.dat", Header(41, 3) + first + Free(41) + second);
  dir.Write("GAMMA.dat", "");
  OpenAsCurrent("alpha", "Stocks");
  program.session.fileNameLine = "Filename: ALPHA.DAT";
  shell::DrawScreenHeader(program);

  // The capture sits between Enter and x, so it records what the rebuild shows before it reads its
  // last key.
  console.Press(kEnter).Capture().Type("x");
  RebuildCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_TRUE(testing::MatchesGolden("store/rebuild_screen.txt", console.captures().at(0)));
  EXPECT_EQ(console.beeps(), 2);  // the alert and the completion tune

  // Packed, gamma stays record 2, beta moves from 4 to 3 and alpha from 5 to 4, because the free
  // record 3 is gone.
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("gamma", "Gold") + Entry("beta", "Bonds") +
                                        Entry("alpha", "Stocks"));
  EXPECT_EQ(dir.Read("ALPHA.dat"), Header(41) + first + second);
  EXPECT_EQ(dir.Read("GAMMA.dat"), "");
  // BETA has no file, and none is created for it.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ALPHA.dat", "GAMMA.dat", "kestra.dat"}));
  EXPECT_FALSE(program.session.investment.has_value());
  ASSERT_TRUE(program.session.directory.has_value());
  ASSERT_TRUE(program.session.indexTable);
  ASSERT_EQ(program.session.indexTable->size(), 3u);
  EXPECT_EQ((*program.session.indexTable)[0].name, "ALPHA   ");
  EXPECT_EQ((*program.session.indexTable)[0].recordNumber, 4);
  // Sorted, ALPHA comes first with record number 4 and GAMMA last with record number 2.
  EXPECT_EQ((*program.session.indexTable)[2].recordNumber, 2);
  EXPECT_EQ(program.ui.windows().count(), 0u);
  EXPECT_EQ(program.session.descriptionLine, "Rebuilding data files");
}

TEST_F(RebuildTest, AnIndexWithNoInvestmentsIsTheOnlyFilePacked) {
  StartWithIndex(Header(62, 2) + Free(62));
  // No index entry names STRAY.dat, so it stays unpacked.
  dir.Write("STRAY.dat", Header(41, 2) + Free(41));
  program.settings.soundOff = true;
  console.Press(kEnter);
  console.Then([this](const Screen&) {
    EXPECT_EQ(TimesShown(".DAT"), 1);
    // The header and one free record go in, and only the header comes out.
    EXPECT_EQ(TimesShown("Rebuilding KESTRA.DAT. 2 Recs In  1 Recs Out"), 1);
  });
  console.Type("x");
  RebuildCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(console.beeps(), 0);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62));
  EXPECT_EQ(dir.Read("STRAY.dat"), Header(41, 2) + Free(41));
  ASSERT_TRUE(program.session.indexTable);
  EXPECT_TRUE(program.session.indexTable->empty());
}

TEST_F(RebuildTest, ANameFromADamagedIndexNamesNoFileOutsideTheDirectory) {
  std::string damaged = Entry("x", "Damaged");
  damaged.replace(2, 8, "..\x2fOUT  ");  // "../OUT" as the name
  StartWithIndex(Header(62) + damaged);
  program.settings.soundOff = true;
  console.Press(kEnter);
  console.Then([this](const Screen&) {
    // The bad name is reported instead of being used as a path.
    EXPECT_EQ(TimesShown("Rebuilding ../OUT.DAT Illegal filename"), 1);
  });
  console.Type("x");
  RebuildCommand(program);
  EXPECT_EQ(console.pending(), 0u);
}

TEST_F(RebuildTest, AMissingIndexIsCreatedAgainEmptySoTheProgramCanGoOn) {
  StartWithIndex(Header(62) + Entry("alpha", "Stocks"));
  const std::string alpha = Header(41, 2) + Free(41);
  dir.Write("ALPHA.dat", alpha);
  OpenAsCurrent("alpha", "Stocks");
  // The index disappears after the directory and investment are open, so the rebuild starts from a
  // session whose index file is gone.
  std::filesystem::remove(dir / "kestra.dat");

  console.Press(kEnter);
  ExpectShown(
      "Rebuilding KESTRA.DAT The pathname does not exist.\n"
      "A new, empty KESTRA.DAT has been created.\n");
  ExpectShown("Press a key to continue");
  console.Type("x");
  RebuildCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62));
  EXPECT_EQ(dir.Read("ALPHA.dat"), alpha);  // nothing in the new index names it
  EXPECT_TRUE(program.session.directory.has_value());
  EXPECT_FALSE(program.session.investment.has_value());
  ASSERT_TRUE(program.session.indexTable);
  EXPECT_TRUE(program.session.indexTable->empty());
}

// A rebuild stopped at any point (as by a crash: that operation and all later ones fail) leaves
// every file either as it was or packed, never a mixture and never without a live record.
TEST_F(RebuildTest, AnInterruptionAnywhereLeavesEachFileOldOrPacked) {
  const std::string first = Transaction(19950101, 0, 100), second = Transaction(19950102, 0, 200);
  // The trailing text is not a whole record, and packing drops it.
  const std::string index =
      Header(62, 3) + Entry("alpha", "Stocks") + Free(62) + Entry("beta", "Bonds") + "partial";
  const std::string packedIndex = Header(62) + Entry("alpha", "Stocks") + Entry("beta", "Bonds");
  const std::string alpha = Header(41, 3) + first + Free(41) + second;
  const std::string packedAlpha = Header(41) + first + second;
  const std::string beta = Header(41, 9) + second;  // a damaged free list
  const std::string packedBeta = Header(41) + second;
  platform::FaultyFiles faulty(files);
  // Each pass stops the rebuild one file operation later than the pass before, until a pass runs
  // to the end without reaching its planned crash.
  for (int64_t at = 1;; ++at) {
    SCOPED_TRACE("stopped at operation " + std::to_string(at));
    // Every pass starts from the same unpacked files.
    dir.Write("kestra.dat", index);
    dir.Write("ALPHA.dat", alpha);
    dir.Write("BETA.dat", beta);
    // A fresh program whose file operations go through the faulty layer, so earlier passes leave
    // no session state behind.
    shell::Program broken(clock, faulty, ui);
    broken.settings.soundOff = true;
    auto directory = engine::DataDirectory::Open(faulty, engine::Access::kReadWrite);
    ASSERT_TRUE(directory.ok());
    broken.session.directory.emplace(std::move(*directory));
    // The crash is planned at the current operation count plus at, so this pass fails from its
    // at-th operation on.
    faulty.Plan({platform::FaultKind::kCrash, faulty.operations() + at});
    console.Press(kEnter).Type("x");
    RebuildCommand(broken);
    const bool stopped = faulty.triggered();
    // Clearing the plan lets the checks below read the files normally.
    faulty.Plan({});
    broken.session.investment.reset();
    broken.session.directory.reset();
    const std::string nowIndex = dir.Read("kestra.dat");
    EXPECT_TRUE(nowIndex == index || nowIndex == packedIndex);
    const std::string nowAlpha = dir.Read("ALPHA.dat");
    EXPECT_TRUE(nowAlpha == alpha || nowAlpha == packedAlpha);
    const std::string nowBeta = dir.Read("BETA.dat");
    EXPECT_TRUE(nowBeta == beta || nowBeta == packedBeta);
    // A pass that never reached its crash ran the whole rebuild, so the index and BETA.dat must be
    // packed.
    if (!stopped) {
      EXPECT_EQ(nowIndex, packedIndex);
      EXPECT_EQ(nowBeta, packedBeta);
      break;
    }
    for (const std::string& name : dir.Names()) {  // a copy left by the crash is only a copy
      // Leftover .packing copies are removed so the next pass starts with only the three files.
      if (name.find(".packing") != std::string::npos) std::filesystem::remove(dir / name);
    }
  }
}

}  // namespace
}  // namespace kestra::file_commands

// kesmend run again on a directory that an earlier run left half converted, or where a file
// already has the name kesmend writes its new copies under.
#include <gtest/gtest.h>

#include "convert/kesmend.h"
#include "convert_fixtures.h"
#include "directory_files.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "scripted_keys.h"
#include "support/temp_dir.h"

namespace kestra::convert {
namespace {

namespace fx = fixtures;
using testing_files::ExpectSameFiles;
using testing_files::Files;
using testing_files::PutFiles;
using testing_files::Snapshot;

struct RunResult {
  int status;
  std::string output;  // after the question
};

// Runs kesmend in the process on real files, answering y, and returns what came after the
// question; std::min keeps substr valid when the output is shorter than the question, a case the
// EXPECT has already reported.
RunResult RunIn(const testing::TempDir& dir) {
  platform::LocalFiles files(dir.path());
  ScriptedKeys keys('y');
  platform::CapturingSink sink;
  const int status = RunKesmend(files, keys, sink);
  std::string output = sink.text();
  EXPECT_EQ(output.substr(0, fx::kQuestion.size()), fx::kQuestion);
  return {status, output.substr(std::min(output.size(), fx::kQuestion.size()))};
}

// After the empty line that follows the answer.
const std::string kInterrupted = "\nAn earlier run of kesmend was interrupted: finishing it.\n";
const std::string kConverting30 = "\nConverting version 3.0 to 5 \n";
// kInterrupted already starts with the empty line, so the leading newline of kConverting30 is
// dropped to keep a single one.
const std::string kResuming30 = kInterrupted + kConverting30.substr(1);
// One dot per data record read, free ones included: the index has 4 records, FUND 6, OTHER none; a
// complete copy that is reused prints no dots.
const std::string kIndexDone = "Re-formating Kestra.dat .... Done.\n";
const std::string kIndexAlready = "Re-formating Kestra.dat  Already converted.\n";
const std::string kFundDone = "Re-formating FUND    .dat ...... Done.\n";
const std::string kOtherDone = "Re-formating OTHER   .dat  Done.\n";
// MISSING is listed in the index but has no file, so each 3.0 run ends with this line.
const std::string kFinished =
    "Re-formating MISSING .dat  Can't find it\n"
    "Finished.  When you are sure the new files are OK, you may delete the old files.\n"
    "End of Kesmend.exe\n";

// The directory one uninterrupted run leaves from the 3.0 files, every name in the case kesmend
// writes.
const Files kConverted30 = {{"FUND.bak", fx::Fund30()},    {"FUND.dat", fx::Fund30As5()},
                            {"OTHER.bak", fx::Other30()},  {"OTHER.dat", fx::Other30As5()},
                            {"kestra.bak", fx::Index30()}, {"kestra.dat", fx::Index30As5()}};

// The index converted, FUND not yet: what the other files look like while FUND is converted.
Files IndexDoneFundOld() {
  // The index keeps its new lower-case names while FUND.DAT and other.dat still carry the case
  // they were created with.
  return {{"kestra.bak", fx::Index30()},
          {"kestra.dat", fx::Index30As5()},
          {"FUND.DAT", fx::Fund30()},
          {"other.dat", fx::Other30()}};
}

// Both helpers take the set by value and return the changed copy, so the shared sets stay
// untouched.
Files With(Files files, const Files& more) {
  for (const auto& [name, bytes] : more) files[name] = bytes;
  return files;
}

Files Without(Files files, const std::string& name) {
  files.erase(name);
  return files;
}

TEST(KesmendResume, FinishesWhatAStoppedRunLeftWithoutConvertingAnythingTwice) {
  struct Case {
    const char* what;
    Files start;
    std::string output;
    // Only a case that keeps a backup in another case overrides the usual end.
    Files end = kConverted30;
  };
  const Files old30 = {
      {"KESTRA.DAT", fx::Index30()}, {"FUND.DAT", fx::Fund30()}, {"other.dat", fx::Other30()}};
  // The 41-byte header and 20 bytes of the first record: a copy cut inside a record.
  const std::string fundPart = fx::Fund30As5().substr(0, 41 + 20);
  // 70 bytes is the 62-byte index header and 8 bytes of a record; only a scratch copy equal to the
  // whole new file is used, anything shorter is removed and converted again; a backup with no data
  // file is reported as an interrupted run.
  const Case cases[] = {
      {"stopped while writing the index's copy",
       With(old30, {{"kestra.dat.converting", fx::Index30As5().substr(0, 70)}}),
       kConverting30 + "Found kestra.dat.converting, an unfinished copy: removing it.\n" +
           kIndexDone + kFundDone + kOtherDone + kFinished},
      {"stopped before the index's copy was written", With(old30, {{"kestra.dat.converting", ""}}),
       kConverting30 + "Found kestra.dat.converting, an unfinished copy: removing it.\n" +
           kIndexDone + kFundDone + kOtherDone + kFinished},
      {"stopped with the index's copy complete",
       With(old30, {{"kestra.dat.converting", fx::Index30As5()}}),
       kConverting30 + "Found kestra.dat.converting, a complete new copy: using it.\n" +
           "Re-formating Kestra.dat  Done.\n" + kFundDone + kOtherDone + kFinished},
      {"stopped between the index's renames",
       {{"kestra.bak", fx::Index30()},
        {"kestra.dat.converting", fx::Index30As5()},
        {"FUND.DAT", fx::Fund30()},
        {"other.dat", fx::Other30()}},
       kResuming30 + "Found kestra.bak but no kestra.dat.\n" +
           "Found kestra.dat.converting, a complete new copy: using it.\n" +
           "Re-formating Kestra.dat  Done.\n" + kFundDone + kOtherDone + kFinished},
      {"the old index only as its backup",
       {{"KESTRA.BAK", fx::Index30()}, {"FUND.DAT", fx::Fund30()}, {"other.dat", fx::Other30()}},
       kResuming30 + "Found kestra.bak but no kestra.dat.\n" + kIndexDone + kFundDone + kOtherDone +
           kFinished,
       With(Without(kConverted30, "kestra.bak"), {{"KESTRA.BAK", fx::Index30()}})},
      {"the old index as its backup and an unfinished copy",
       {{"kestra.bak", fx::Index30()},
        {"kestra.dat.converting", fx::IndexHeader5()},
        {"FUND.DAT", fx::Fund30()},
        {"other.dat", fx::Other30()}},
       kResuming30 + "Found kestra.bak but no kestra.dat.\n" +
           "Found kestra.dat.converting, an unfinished copy: removing it.\n" + kIndexDone +
           kFundDone + kOtherDone + kFinished},
      {"investment files not reached", IndexDoneFundOld(),
       kResuming30 + kIndexAlready + kFundDone + kOtherDone + kFinished},
      {"stopped while writing an investment file's copy",
       With(IndexDoneFundOld(), {{"FUND.dat.converting", fundPart}}),
       kResuming30 + kIndexAlready +
           "Found FUND.dat.converting, an unfinished copy: removing it.\n" + kFundDone +
           kOtherDone + kFinished},
      {"stopped between an investment file's renames",
       With(Without(IndexDoneFundOld(), "FUND.DAT"),
            {{"FUND.bak", fx::Fund30()}, {"FUND.dat.converting", fx::Fund30As5()}}),
       kResuming30 + kIndexAlready + "Found FUND.bak but no FUND.dat.\n" +
           "Found FUND.dat.converting, a complete new copy: using it.\n" +
           "Re-formating FUND    .dat  Done.\n" + kOtherDone + kFinished},
      {"an investment file only as its backup",
       With(Without(IndexDoneFundOld(), "FUND.DAT"), {{"FUND.bak", fx::Fund30()}}),
       kResuming30 + kIndexAlready + "Found FUND.bak but no FUND.dat.\n" + kFundDone + kOtherDone +
           kFinished},
      {"an investment file as its backup and an unfinished copy",
       With(Without(IndexDoneFundOld(), "FUND.DAT"),
            {{"FUND.bak", fx::Fund30()}, {"FUND.dat.converting", fundPart}}),
       kResuming30 + kIndexAlready + "Found FUND.bak but no FUND.dat.\n" +
           "Found FUND.dat.converting, an unfinished copy: removing it.\n" + kFundDone +
           kOtherDone + kFinished},
      {"one investment file converted, the next not reached",
       With(Without(IndexDoneFundOld(), "FUND.DAT"),
            {{"FUND.bak", fx::Fund30()}, {"FUND.dat", fx::Fund30As5()}}),
       kResuming30 + kIndexAlready + "Re-formating FUND    .dat  Already converted.\n" +
           kOtherDone + kFinished},
      {"version 4.x, one investment file converted",
       {{"kestra.bak", fx::Index4x()},
        {"kestra.dat", fx::Index4xAs5()},
        {"FUND.bak", fx::Fund4x()},
        {"FUND.dat", fx::Fund4xAs5()},
        {"TWO.DAT", fx::Two4x()}},
       kInterrupted + "Converting version 4.X to 5 \n" + kIndexAlready +
           "Re-formating FUND    .dat  Already converted.\n" +
           "Re-formating TWO     .dat . Done.\n" +
           "Finished.  When you are sure the new files are OK, you may delete the old files.\n"
           "End of Kesmend.exe\n",
       {{"FUND.bak", fx::Fund4x()},
        {"FUND.dat", fx::Fund4xAs5()},
        {"TWO.bak", fx::Two4x()},
        {"TWO.dat", fx::Two4xAs5()},
        {"kestra.bak", fx::Index4x()},
        {"kestra.dat", fx::Index4xAs5()}}},
  };
  // Every case must finish with status kExitFinished, print exactly the expected lines and leave
  // exactly the expected files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    PutFiles(dir, c.start);
    const RunResult run = RunIn(dir);
    EXPECT_EQ(run.status, kExitFinished);
    EXPECT_EQ(run.output, c.output);
    ExpectSameFiles(Snapshot(dir), c.end);
  }
}

TEST(KesmendResume, AFinishedDirectoryIsStillReportedAsAlreadyConverted) {
  // Nothing left to do, whatever the main program or the user did since.
  std::string fundWithMore = fx::Fund30As5() + fx::Fund30As5().substr(41, 41);
  // None of these starts a conversion: a missing backup, a foreign scratch file, a scratch file
  // for a name with no data file, or an index backup of no old version all still count as
  // finished.
  const Files cases[] = {
      kConverted30,
      With(kConverted30, {{"FUND.dat", fundWithMore}}),
      Without(kConverted30, "FUND.bak"),
      With(kConverted30, {{"FUND.dat.converting", "someone else's file"}}),
      With(kConverted30, {{"MISSING.dat.converting", fx::Fund30As5()}}),
      // An index backup of no old version says nothing about the other files.
      {{"kestra.dat", fx::Index30As5()}, {"kestra.bak", "notes"}, {"FUND.DAT", fx::Fund30()}},
  };
  for (const Files& start : cases) {
    testing::TempDir dir;
    PutFiles(dir, start);
    const RunResult run = RunIn(dir);
    EXPECT_EQ(run.status, kExitAborted);
    const std::string message = "\nKestra.dat appears to have been already converted.  Aborting.\n";
    EXPECT_EQ(run.output.substr(0, message.size()), message);
    EXPECT_TRUE(run.output.ends_with("\nEnd of Kesmend.exe\n")) << run.output;
    // An aborted run must change no file.
    ExpectSameFiles(Snapshot(dir), start);
  }
}

TEST(KesmendResume, ABackupBesideAnInvestmentFileNotConvertedStillStopsTheRun) {
  // FUND.bak is not FUND.DAT's: the rename that would make it is refused, as in a first run.
  const Files start = With(IndexDoneFundOld(), {{"FUND.BAK", "earlier backup"}});
  testing::TempDir dir;
  PutFiles(dir, start);
  const RunResult run = RunIn(dir);
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(run.output, kResuming30 + kIndexAlready +
                            "Re-formating FUND    .dat \nFile already exists: FUND.bak\n");
  ExpectSameFiles(Snapshot(dir), start);
}

// The shared end of the message for a scratch file kesmend did not write.
const std::string kNotOurs =
    " under that name, and that file is not one it made: move it away, then run kesmend "
    "again.\n";

TEST(KesmendResume, AFileUnderTheScratchNameThatKesmendDidNotMakeIsNeverOverwritten) {
  struct Case {
    const char* what;
    Files start;
    std::string output;
    Files end;
  };
  const Files old30 = {
      {"KESTRA.DAT", fx::Index30()}, {"FUND.DAT", fx::Fund30()}, {"other.dat", fx::Other30()}};
  std::string fundChanged = fx::Fund30As5();
  // Byte 49 is the first character of the first record's text (record at 41, text at offset 8), so
  // the copy differs from the new FUND file in one byte and is not taken as kesmend's.
  fundChanged[41 + 8] = 'X';
  // Neither a foreign file nor the complete copy followed by one more byte is ever overwritten; in
  // the second case the index is converted first, so it stays converted while FUND stays old.
  const Case cases[] = {
      {"the index's scratch name, before anything is converted",
       With(old30, {{"kestra.dat.converting", "my notes"}}),
       kConverting30 + "Re-formating Kestra.dat \n" +
           "File already exists: kestra.dat.converting\n" +
           "kesmend writes its new copy of kestra.dat" + kNotOurs,
       With(old30, {{"kestra.dat.converting", "my notes"}})},
      {"an investment file's scratch name: the complete copy and more",
       With(old30, {{"FUND.dat.converting", fx::Fund30As5() + "x"}}),
       kConverting30 + kIndexDone + "Re-formating FUND    .dat \n" +
           "File already exists: FUND.dat.converting\n" +
           "kesmend writes its new copy of FUND.dat" + kNotOurs,
       {{"kestra.bak", fx::Index30()},
        {"kestra.dat", fx::Index30As5()},
        {"FUND.DAT", fx::Fund30()},
        {"FUND.dat.converting", fx::Fund30As5() + "x"},
        {"other.dat", fx::Other30()}}},
      {"resuming, beside an investment file's backup: one byte differs",
       With(Without(IndexDoneFundOld(), "FUND.DAT"),
            {{"FUND.bak", fx::Fund30()}, {"FUND.dat.converting", fundChanged}}),
       kResuming30 + kIndexAlready + "Found FUND.bak but no FUND.dat.\n" +
           "Re-formating FUND    .dat \n" +
           "File already exists: FUND.dat.converting (the old data are in FUND.bak)\n" +
           "kesmend writes its new copy of FUND.dat" + kNotOurs,
       With(Without(IndexDoneFundOld(), "FUND.DAT"),
            {{"FUND.bak", fx::Fund30()}, {"FUND.dat.converting", fundChanged}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    PutFiles(dir, c.start);
    const RunResult run = RunIn(dir);
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.output, c.output);
    ExpectSameFiles(Snapshot(dir), c.end);

    // Once the user has moved the file away, the next run finishes the conversion.
    for (const auto& [name, bytes] : c.end) {
      // Removing each scratch file in the end set stands for the user moving it away; in the
      // resuming case FUND's old data are then only in FUND.bak.
      if (name.ends_with(".converting")) std::filesystem::remove(dir / name);
    }
    // From each of those states the run must end with exactly what a full run leaves.
    EXPECT_EQ(RunIn(dir).status, kExitFinished);
    ExpectSameFiles(Snapshot(dir), kConverted30);
  }
}

}  // namespace
}  // namespace kestra::convert

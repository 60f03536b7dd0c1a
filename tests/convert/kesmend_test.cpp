/*
 * Runs the whole converter, RunKesmend, against a temporary directory and checks both what it
 * prints and every byte of every file it leaves. Each test writes old-format files, answers the
 * confirmation prompt with a ScriptedKeys keyboard and compares the directory with fixtures. The
 * fixture passes all file access through a FaultyFiles wrapper around LocalFiles. That lets one
 * test plan a fault at each numbered file operation, while the tests themselves read and write
 * through dir_ directly. Run clears the captured sink first, so sink_.text() holds the output of
 * one run only.
 */
#include "convert/kesmend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "convert_fixtures.h"
#include "platform/faulty_files.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "scripted_keys.h"
#include "support/temp_dir.h"

namespace kestra::convert {
namespace {

namespace fx = fixtures;
using testing::FromHex;
using testing::ToHex;
using Files = std::map<std::string, std::string>;

// The advice printed after each refusal, between the refusal message and the closing line. The
// tests compare whole outputs, so this text must match the program's text exactly.
const std::string kHelp =
    "If you truly still need to convert your files to version 5, yet you have\n"
    "followed the instructions carefully, the following steps might help:\n"
    "1.  Delete 'Kestra.dat' if it exists.\n"
    "2.  Run your *old* version of 'Kestra.exe'.\n"
    "3.  For each of your investment files, pick the 'Open investment file' option\n"
    "    from the menu.\n"
    "4.  Enter the file name and description for each of your investment files as\n"
    "    if they were new.  Don't worry, the program will recognize that they\n"
    "    already exist, and will not damage them.  It will have the important\n"
    "    effect, however, of recreating 'Kestra.dat'.\n"
    "5.  Exit 'Kestra.exe'.\n"
    "6.  Re-run this program (Kesmend.exe).\n"
    "7.  If this does not remedy your problem, you'll have to delete your old\n"
    "    files, and re-input them with your new version of 'Kestra.exe'.\n";

class KesmendTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir_ exists before local_ is rooted at its path, and
  // faulty_ wraps local_. Runs go through faulty_, so a planned fault only affects the converter
  // and never the test's own reads.
  KesmendTest() : local_(dir_.path()), faulty_(local_) {}

  // By default this answers 'y' with nothing typed ahead. Clearing the sink first keeps output
  // from earlier runs of the same test out of text().
  int Run(std::optional<char> key = 'y', std::string typedAhead = "") {
    ScriptedKeys keys(key, std::move(typedAhead));
    sink_.Clear();
    return RunKesmend(faulty_, keys, sink_);
  }

  void Put(const Files& files) {
    for (const auto& [name, bytes] : files) dir_.Write(name, bytes);
  }

  // Every file of the directory with its bytes.
  Files Snapshot() const {
    // Files is a std::map, so whole-directory comparisons ignore listing order but are
    // case-sensitive: "FUND.bak" and "FUND.BAK" are different entries.
    Files files;
    for (const std::string& name : dir_.Names()) files[name] = dir_.Read(name);
    return files;
  }

  // The old files of a 3.0 run, named as DOS wrote them.
  static Files Old30() {
    // The names mix cases so the tests show that the converter finds files whatever case DOS left
    // them in.
    return {
        {"KESTRA.DAT", fx::Index30()}, {"FUND.DAT", fx::Fund30()}, {"other.dat", fx::Other30()}};
  }

  testing::TempDir dir_;
  platform::LocalFiles local_;
  platform::FaultyFiles faulty_;
  platform::CapturingSink sink_;
};

// Names and counts are checked first, so a missing or extra file fails before any bytes are
// compared. Bytes are compared as hex so that mismatches print readably.
void ExpectSameFiles(const Files& actual, const Files& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(actual.count(name)) << name;
    EXPECT_EQ(ToHex(actual.at(name)), ToHex(bytes)) << name;
  }
}

// Old 3.0 files end in a partial record: 5 × 60 + 8 = 308 bytes for the index and 7 × 41 + 10 =
// 297 for FUND. The 4.x and converted files hold whole records only: 62 bytes per index record and
// 41 per investment record.
TEST_F(KesmendTest, FixturesHaveWholeRecordsAndTheirPartialTails) {
  EXPECT_EQ(fx::Index30().size(), 5u * 60 + 8);
  EXPECT_EQ(fx::Fund30().size(), 7u * 41 + 10);
  EXPECT_EQ(fx::Index4x().size(), 4u * 62);
  EXPECT_EQ(fx::Fund4x().size(), 5u * 41);
  EXPECT_EQ(fx::Index30As5().size(), 4u * 62);
  EXPECT_EQ(fx::Fund30As5().size(), 5u * 41);
}

// Each old file is kept as a .bak and the new one takes the .dat name. Investment stems come out
// upper case and the index as lower-case "kestra", whatever case the old names had.
TEST_F(KesmendTest, ConvertsVersion30FilesByteForByte) {
  Put(Old30());
  EXPECT_EQ(Run('y'), kExitFinished);
  EXPECT_EQ(sink_.text(), fx::kQuestion + fx::kRun30Progress);
  // The names DOS matched are found; the new files get the case the program writes.
  ExpectSameFiles(Snapshot(), {{"FUND.bak", fx::Fund30()},
                               {"FUND.dat", fx::Fund30As5()},
                               {"OTHER.bak", fx::Other30()},
                               {"OTHER.dat", fx::Other30As5()},
                               {"kestra.bak", fx::Index30()},
                               {"kestra.dat", fx::Index30As5()}});
}

// The version word is little-endian, so "01 00" is 1. Such a header alone is enough to pick the
// 3.0 conversion.
TEST_F(KesmendTest, AnIndexVersionWordOfOneIsVersion30) {
  dir_.Write("kestra.dat", fx::Index30Header("01 00"));
  EXPECT_EQ(Run('Y'), kExitFinished);
  EXPECT_NE(sink_.text().find("Converting version 3.0 to 5 \nRe-formating Kestra.dat  Done.\n"),
            std::string::npos)
      << sink_.text();
  ExpectSameFiles(Snapshot(),
                  {{"kestra.bak", fx::Index30Header("01 00")}, {"kestra.dat", fx::IndexHeader5()}});
}

// The progress dots number one fewer than the file's whole records here: the 4-record index shows
// three, the 5-record FUND shows four.
TEST_F(KesmendTest, ConvertsVersion4xFilesByteForByte) {
  Put({{"kestra.dat", fx::Index4x()}, {"FUND.dat", fx::Fund4x()}, {"TWO.DAT", fx::Two4x()}});
  EXPECT_EQ(Run('y'), kExitFinished);
  EXPECT_EQ(sink_.text(), fx::kQuestion +
                              "\n"
                              "Converting version 4.X to 5 \n"
                              "Re-formating Kestra.dat ... Done.\n"
                              "Re-formating FUND    .dat .... Done.\n"
                              "Re-formating TWO     .dat . Done.\n"
                              "Finished.  When you are sure the new files are OK, you may delete "
                              "the old files.\n"
                              "End of Kesmend.exe\n");
  ExpectSameFiles(Snapshot(), {{"FUND.bak", fx::Fund4x()},
                               {"FUND.dat", fx::Fund4xAs5()},
                               {"TWO.bak", fx::Two4x()},
                               {"TWO.dat", fx::Two4xAs5()},
                               {"kestra.bak", fx::Index4x()},
                               {"kestra.dat", fx::Index4xAs5()}});
}

// A record number one past the file's last record is expected, e.g. FUND.dat holds 205 / 41 = 5
// records, so the next is 6. The index holds 248 / 62 = 4, so the next is 5.
TEST_F(KesmendTest, ConvertedFilesTakeNewRecordsAfterTheirLast) {
  // A header record shorter than a whole record would make the first allocation return 1 and
  // overwrite the header.
  Put(Old30());
  ASSERT_EQ(Run('y'), kExitFinished);
  struct Case {
    const char* name;
    int length;
    int32_t next;
  };
  for (const Case& c :
       {Case{"FUND.dat", 41, 6}, Case{"OTHER.dat", 41, 2}, Case{"kestra.dat", 62, 5}}) {
    const auto& [name, length, next] = c;
    SCOPED_TRACE(name);
    auto file = records::RecordFile::Open(local_, name, records::FileMode::kRecords,
                                          platform::Access::kReadWrite, length);
    ASSERT_TRUE(file.ok());
    auto allocated = records::AllocateRecord(*file, 5);
    ASSERT_TRUE(allocated.ok());
    EXPECT_EQ(*allocated, next);
  }
}

TEST_F(KesmendTest, OnlyYesGoesOnAndKeysTypedAheadDoNotCount) {
  struct Case {
    std::optional<char> key;
    std::string typedAhead;
    bool converts;
  };
  // Only 'Y' or 'y' read after the question converts. Escape, Ctrl-C, a space and std::nullopt (no
  // key at all) abort. The typed-ahead keys are discarded before the answer is read, so a
  // typed-ahead "y" cannot confirm and a typed-ahead "nN\x1b" cannot refuse.
  const Case cases[] = {{'Y', "", true},      {'y', "", true},           {'n', "", false},
                        {'N', "", false},     {'\x1b', "", false},       {' ', "", false},
                        {'\x03', "", false},  {std::nullopt, "", false}, {'n', "y", false},
                        {'y', "nN\x1b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << (c.key ? int(*c.key) : -1) << " typed ahead \""
                                      << c.typedAhead << "\"");
    Put(Old30());
    const Files before = Snapshot();
    const int status = Run(c.key, c.typedAhead);
    if (c.converts) {
      EXPECT_EQ(status, kExitFinished);
      EXPECT_EQ(sink_.text(), fx::kQuestion + fx::kRun30Progress);
      // Every file is removed after a conversion. Otherwise the backups left behind would make the
      // next case's run stop with "File already exists".
      for (const auto& [name, bytes] : Snapshot()) std::filesystem::remove(dir_ / name);
    } else {
      EXPECT_EQ(status, kExitAborted);
      EXPECT_EQ(sink_.text(), fx::kQuestion + "Aborted.\nEnd of Kesmend.exe\n");
      ExpectSameFiles(Snapshot(), before);
    }
  }
}

TEST_F(KesmendTest, RefusesAnIndexItCannotConvertAndChangesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> index;  // empty: no kestra.dat
    std::string message;
  };
  const std::string notAvailable =
      "Kestra.dat is not available in the current directory.  Aborting.";
  const std::string unknown = "I can't recognize the version of file 'Kestra.dat'.  Aborting.";
  // Version words are little-endian, so "ff ff" is -1 and "00 01" is 256. Each case expects the
  // same refusal text plus the help, and no change to any file.
  const Case cases[] = {
      {"missing", std::nullopt, notAvailable},
      {"a directory", std::nullopt, notAvailable},
      {"empty", "", "No data in Kestra.dat!  Aborting."},
      {"version 5", fx::IndexHeader5() + FromHex("05 00") + "FUND    " + std::string(52, ' '),
       "Kestra.dat appears to have been already converted.  Aborting."},
      {"version 2", fx::Index30Header("02 00"), unknown},
      {"version 3", fx::Index30Header("03 00"), unknown},
      {"version 6", fx::Index30Header("06 00"), unknown},
      {"version -1", fx::Index30Header("ff ff"), unknown},
      {"version 256", fx::Index30Header("00 01"), unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir fresh;
    platform::LocalFiles files(fresh.path());
    fresh.Write("FUND.dat", fx::Fund30());
    if (c.index) fresh.Write("KESTRA.DAT", *c.index);
    // A directory named kestra.dat must be treated like a missing index and reported as "not
    // available".
    if (std::string(c.what) == "a directory")
      std::filesystem::create_directory(fresh / "kestra.dat");
    ScriptedKeys keys('y');
    platform::CapturingSink sink;
    EXPECT_EQ(RunKesmend(files, keys, sink), kExitAborted);
    EXPECT_EQ(sink.text(),
              fx::kQuestion + "\n" + c.message + "\n" + kHelp + "End of Kesmend.exe\n");
    EXPECT_EQ(fresh.Read("FUND.dat"), fx::Fund30());
    if (c.index) {
      EXPECT_EQ(fresh.Read("KESTRA.DAT"), *c.index);
    }
    // FUND.dat plus the index (or the directory standing in its place) makes two names. One name
    // means the index was absent. Either way, no backup or scratch file may appear.
    EXPECT_EQ(fresh.Names().size(), c.index || std::string(c.what) == "a directory" ? 2u : 1u);
  }
}

TEST_F(KesmendTest, ASecondRunFindsTheFilesConvertedAndChangesNothing) {
  Put(Old30());
  ASSERT_EQ(Run('y'), kExitFinished);
  const Files converted = Snapshot();
  // The first run left a version-5 index, so the second refuses before touching anything.
  EXPECT_EQ(Run('y'), kExitAborted);
  EXPECT_EQ(sink_.text(), fx::kQuestion +
                              "\nKestra.dat appears to have been already converted.  Aborting.\n" +
                              kHelp + "End of Kesmend.exe\n");
  ExpectSameFiles(Snapshot(), converted);
}

TEST_F(KesmendTest, AMissingInvestmentFileIsReportedAndTheOthersConverted) {
  // MISSING names no file; the files named before and after it are converted.
  Files old = Old30();
  std::string index = fx::Index30();
  // The 3.0 index loses its 8-byte partial tail and gains one 60-byte record: a 2-byte word of 1,
  // the 8-character name "LAST    " and 50 blanks (2 + 8 + 50 = 60).
  index.resize(5 * 60);  // without the partial record
  index += FromHex("01 00") + "LAST    " + std::string(50, ' ');
  old["KESTRA.DAT"] = index;
  // The lower-case stem checks that the index name "LAST" is matched without regard to case. The
  // result is written as LAST.dat and LAST.bak.
  old["last.DAT"] = fx::Other30();
  Put(old);
  EXPECT_EQ(Run('y'), kExitFinished);
  EXPECT_NE(sink_.text().find("Re-formating OTHER   .dat  Done.\n"
                              "Re-formating MISSING .dat  Can't find it\n"
                              "Re-formating LAST    .dat  Done.\n"
                              "Finished."),
            std::string::npos)
      << sink_.text();
  const Files after = Snapshot();
  EXPECT_EQ(after.at("LAST.dat"), fx::Other30As5());
  EXPECT_EQ(after.at("LAST.bak"), fx::Other30());
  EXPECT_EQ(after.at("FUND.dat"), fx::Fund30As5());
  EXPECT_FALSE(after.count("MISSING.bak"));
}

TEST_F(KesmendTest, ABackupInTheWayEndsTheRunWithTheOriginalUntouched) {
  // The index's backup exists: nothing is converted.
  Put(Old30());
  dir_.Write("kestra.bak", "earlier backup");
  Files before = Snapshot();
  // The existing kestra.bak stops the run before anything is written, with a failure status rather
  // than an abort.
  EXPECT_EQ(Run('y'), kExitFailed);
  EXPECT_EQ(sink_.text(), fx::kQuestion +
                              "\nConverting version 3.0 to 5 \n"
                              "Re-formating Kestra.dat \n"
                              "File already exists: kestra.bak\n");
  ExpectSameFiles(Snapshot(), before);

  // An investment file's backup exists: the index is converted, that file is left as it was,
  // and the run ends there.
  std::filesystem::remove(dir_ / "kestra.bak");
  dir_.Write("FUND.BAK", "earlier backup");
  EXPECT_EQ(Run('y'), kExitFailed);
  EXPECT_EQ(sink_.text(), fx::kQuestion +
                              "\nConverting version 3.0 to 5 \n"
                              "Re-formating Kestra.dat .... Done.\n"
                              "Re-formating FUND    .dat \n"
                              "File already exists: FUND.bak\n");
  // The run ends at FUND, so other.dat is never reached and keeps its old name and bytes. FUND.DAT
  // also keeps its old case.
  ExpectSameFiles(Snapshot(), {{"FUND.BAK", "earlier backup"},
                               {"FUND.DAT", fx::Fund30()},
                               {"kestra.bak", fx::Index30()},
                               {"kestra.dat", fx::Index30As5()},
                               {"other.dat", fx::Other30()}});
}

TEST_F(KesmendTest, ANameOutsideTheCurrentDirectoryIsNotFollowed) {
  testing::TempDir outer;
  std::filesystem::create_directory(outer / "work");
  outer.Write("OUT.dat", fx::Fund30());
  // The record names "../OUT", which would point at OUT.dat one level up if names were taken as
  // paths.
  outer.Write("work/kestra.dat",
              fx::Index30Header() + FromHex("01 00") + "../OUT  " + std::string(50, ' '));
  platform::LocalFiles files(outer / "work");
  ScriptedKeys keys('y');
  platform::CapturingSink sink;
  EXPECT_EQ(RunKesmend(files, keys, sink), kExitFinished);
  EXPECT_NE(sink.text().find("Re-formating ../OUT  .dat  Can't find it\n"), std::string::npos)
      << sink.text();
  // Only OUT.dat and the work directory remain, so nothing was written or renamed outside the
  // current directory.
  EXPECT_EQ(outer.Names(), (std::vector<std::string>{"OUT.dat", "work"}));
  EXPECT_EQ(outer.Read("OUT.dat"), fx::Fund30());
}

TEST_F(KesmendTest, NoFailureOrInterruptionLosesTheOldData) {
  // For a fault at every file operation in turn: each old file is complete under its own name
  // or under its backup name, and its own name holds either the old file or the whole new one.
  const Files old = Old30();
  struct Expected {
    std::string oldName, name, backup, oldBytes, newBytes;
  };
  const Expected expected[] = {
      {"KESTRA.DAT", "kestra.dat", "kestra.bak", fx::Index30(), fx::Index30As5()},
      {"FUND.DAT", "FUND.dat", "FUND.bak", fx::Fund30(), fx::Fund30As5()},
      {"other.dat", "OTHER.dat", "OTHER.bak", fx::Other30(), fx::Other30As5()},
  };
  // Lookup ignores case because a fault can leave either an old name such as "KESTRA.DAT" or the
  // new "kestra.dat" in place.
  auto find = [](const Files& files, const std::string& name) -> const std::string* {
    for (const auto& [n, bytes] : files) {
      if (n.size() == name.size() &&
          std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        return &bytes;
      }
    }
    return nullptr;
  };
  for (auto kind : {platform::FaultKind::kCrash, platform::FaultKind::kTornWrite,
                    platform::FaultKind::kFullDisk, platform::FaultKind::kFailOnce}) {
    // A fault is planned at operation 1, 2, 3 and so on. The loop ends at the first count the run
    // never reaches, which is when the plan did not trigger, so every operation of a full run is
    // faulted once.
    for (int64_t at = 1;; ++at) {
      SCOPED_TRACE(::testing::Message() << "fault " << static_cast<int>(kind) << " at " << at);
      // Each attempt starts from the old files alone, with no backups or scratch files left from
      // the previous attempt.
      for (const std::string& name : dir_.Names()) std::filesystem::remove(dir_ / name);
      Put(old);
      faulty_.Plan({kind, at});
      const int status = Run('y');
      const bool hit = faulty_.triggered();
      faulty_.Plan({});
      const Files after = Snapshot();
      for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const std::string* atName = find(after, e.name);
        const std::string* atBackup = find(after, e.backup);
        // Whatever the fault, each file's old bytes survive under its own name or its backup name.
        // Its own name never holds a partly written new file.
        EXPECT_TRUE((atName && *atName == e.oldBytes) || (atBackup && *atBackup == e.oldBytes));
        if (atName) {
          EXPECT_TRUE(*atName == e.oldBytes || *atName == e.newBytes);
        }
        const bool converted =
            atName && *atName == e.newBytes && atBackup && *atBackup == e.oldBytes;
        const bool untouched = atName && *atName == e.oldBytes && !atBackup;
        if (status == kExitFinished) {
          EXPECT_TRUE(converted);
        } else if (kind == platform::FaultKind::kFailOnce) {
          // One failed operation, everything else working: each file is converted or as it was.
          EXPECT_TRUE(converted || untouched);
        }
      }
      if (status == kExitFinished) {
        // A finished run leaves three .dat files and three .bak files.
        EXPECT_EQ(after.size(), 6u);
      } else {
        EXPECT_EQ(status, kExitFailed);
        // A failed run never prints the closing line, so a user cannot mistake it for a finished
        // one.
        EXPECT_EQ(sink_.text().find("End of Kesmend.exe"), std::string::npos);
      }
      // Scratch files are removed, except where the fault stops every later operation too.
      if (kind != platform::FaultKind::kCrash) {
        for (const auto& [name, bytes] : after) {
          // Scratch files carry ".converting" in their names. Any fault other than a crash must
          // leave none behind.
          EXPECT_EQ(name.find(".converting"), std::string::npos) << name;
        }
      }
      if (!hit) break;
    }
  }
}

TEST_F(KesmendTest, NothingIsConvertedWhileAnotherProgramWritesTheData) {
  Put(Old30());
  const Files before = Snapshot();
  {
    // The lock is held by this test process, so the refusal text names this process's id from
    // getpid().
    const platform::DirectoryLock writer = local_.LockForWriting("kestra");
    ASSERT_EQ(writer.outcome(), platform::DirectoryLock::Outcome::kTaken);
    const Files held = Snapshot();
    EXPECT_EQ(Run('y'), kExitFailed);
    EXPECT_EQ(sink_.text(), fx::kQuestion + "\n" +
                                "The data in this directory are in use by kestra (process " +
                                std::to_string(::getpid()) +
                                "), and only one program at a time may change them.  Try again "
                                "when it has ended.\nEnd of Kesmend.exe\n");
    // While the lock is held, the run changes no file, including the lock's own.
    ExpectSameFiles(Snapshot(), held);
  }
  // Leaving the block releases the lock, so the same run now finishes and leaves no kestra.lck
  // behind.
  EXPECT_EQ(Run('y'), kExitFinished);  // once it has ended
  EXPECT_EQ(Snapshot().count("kestra.lck"), 0u);
  EXPECT_NE(Snapshot(), before);
}

}  // namespace
}  // namespace kestra::convert

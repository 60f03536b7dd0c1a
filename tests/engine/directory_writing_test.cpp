// A data directory's one index writer: investments created, described and deleted, the bytes
// they leave, the refusals, and the directory a stop after each file operation leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/data_directory.h"
#include "platform/error_codes.h"
#include "platform/faulty_files.h"
#include "records/free_list.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"
#include "values/text.h"

namespace kestra::engine {
namespace {

// Record 1 of a record file: the version as an int16 at offset 0, then the head of the free list
// as an int32 at offset 2, with zeros to the record length.
std::string Header(int length, int32_t freeHead = records::kEndOfChain) {
  std::string bytes(static_cast<size_t>(length), '\0');
  records::PutInt16({bytes.data(), bytes.size()}, 0, records::kFileVersion);
  records::PutInt32({bytes.data(), bytes.size()}, 2, freeHead);
  return bytes;
}
// The description goes over the start of the record's default description, so a longer one is cut
// by replace only up to the default's size.
std::string Entry(std::string_view typed, std::string_view description) {
  records::IndexRecord r;
  r.name = records::NameKey(typed);
  r.description.replace(0, description.size(), description);
  const records::IndexBytes bytes = records::EncodeIndexRecord(r);
  return std::string(bytes.begin(), bytes.end());
}
// A free record's status and link.
std::string FreeEntry(int32_t link = records::kEndOfChain) {
  // Two zero bytes for the status, then the link to the next free record.
  std::string bytes(6, '\0');
  records::PutInt32({bytes.data(), bytes.size()}, 2, link);
  return bytes;
}
// A transaction file with its header and one purchase record.
std::string Transactions() {
  records::TransactionRecord t;
  t.date = 19990105;
  t.description = "Purchase";
  t.amount = 100;
  t.price = 10;
  t.shares = 10;
  const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
  return Header(records::kTransactionRecordLength) + std::string(bytes.begin(), bytes.end());
}

// BOND and STOCK with their files, record 3 free between them.
void WriteTwoInvestments(const testing::TempDir& dir) {
  // With 62-byte records, the index holds its header as record 1, BOND as record 2, a free record
  // 3 made of 6 status and link bytes plus 56 zeros, and STOCK as record 4; the header's free head
  // names 3.
  dir.Write("kestra.dat", Header(62, 3) + Entry("bond", "Bonds") + FreeEntry() +
                              std::string(56, '\0') + Entry("stock", "Stocks"));
  dir.Write("BOND.dat", Transactions());
  // STOCK.dat gets more bytes than BOND.dat, so any write landing in the wrong file shows up.
  dir.Write("STOCK.dat", Transactions() + Transactions().substr(41));
}

// The live entries as name -> description, read as another program would.
std::map<std::string, std::string> LiveEntries(platform::FileServices& files) {
  // Opened read-only, so this check writes nothing. A failed open is marked as a test failure and
  // gives an empty map.
  auto directory = DataDirectory::Open(files, Access::kReadOnly);
  EXPECT_TRUE(directory.ok());
  std::map<std::string, std::string> live;
  if (!directory.ok()) return live;
  for (const IndexEntry& e : directory->index()) live[e.name] = e.description;
  return live;
}

// What is wrong with a record file, or nothing.
std::string DamageOf(platform::FileServices& files, const char* name, int length) {
  // "cannot open" and "cannot read" stand for failures of the check itself; an empty string means
  // FindDamage found nothing wrong.
  auto file = records::RecordFile::Open(files, name, records::FileMode::kRecords,
                                        platform::Access::kRead, length);
  if (!file) return "cannot open";
  auto damage = records::FindDamage(*file);
  if (!damage) return "cannot read";
  return damage->value_or("");
}

class DirectoryWritingTest : public ::testing::Test {
 protected:
  DataDirectory OpenForWriting(platform::FileServices& through) {
    auto directory = DataDirectory::Open(through, Access::kReadWrite);
    EXPECT_TRUE(directory.ok());
    return std::move(*directory);
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
};

TEST_F(DirectoryWritingTest, CreateDescribeAndDeleteWriteTheIndexAsTheMenusDo) {
  WriteTwoInvestments(dir);
  DataDirectory directory = OpenForWriting(files);
  // Opening does not read the entries; index() stays empty until ReadIndex.
  EXPECT_TRUE(directory.index().empty());  // read when asked
  ASSERT_TRUE(directory.ReadIndex().ok());
  ASSERT_EQ(directory.index().size(), 2u);

  // The free record is reused; the file is made empty.
  auto cash = directory.Create(records::NameKey("cash"), "Money market");
  ASSERT_TRUE(cash.ok());
  // CASH takes record 3, the head of the free list, and the header's free head goes back to the
  // end of the chain.
  EXPECT_EQ(cash->recordNumber, 3);
  // A new investment's file starts with no bytes, not even a header.
  EXPECT_EQ(dir.Read("CASH.dat"), "");
  // The next one goes at the end, its description cut to 52 characters.
  auto gold = directory.Create(records::NameKey("gold"), std::string(60, 'g'));
  ASSERT_TRUE(gold.ok());
  // With no free record left, GOLD goes after STOCK as record 5.
  EXPECT_EQ(gold->recordNumber, 5);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("bond", "Bonds") +
                                        Entry("cash", "Money market") + Entry("stock", "Stocks") +
                                        Entry("gold", std::string(52, 'g')));
  // index() is kept in name order even though the file holds BOND, CASH, STOCK, GOLD in record
  // order.
  std::vector<std::string> names;
  for (const IndexEntry& e : directory.index()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BOND    ", "CASH    ", "GOLD    ", "STOCK   "}));

  ASSERT_TRUE(directory.Describe(*cash, "Cash").ok());
  // index()[1] is CASH in name order; its new description is padded to 52 characters.
  EXPECT_EQ(directory.index()[1].description, values::Padded("Cash", 52));

  // Deleting frees the record (it joins the free list) and deletes the file.
  ASSERT_TRUE(directory.Delete(directory.index()[0]).ok());
  EXPECT_FALSE(dir.Has("BOND.dat"));
  // A freed record keeps its bytes after the status and the link.
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62, 2) + FreeEntry() + Entry("bond", "Bonds").substr(6) +
                                        Entry("cash", "Cash") + Entry("stock", "Stocks") +
                                        Entry("gold", std::string(52, 'g')));
  EXPECT_EQ(directory.index().size(), 3u);
  // STOCK's file is left as it was.
  EXPECT_EQ(dir.Read("STOCK.dat"), Transactions() + Transactions().substr(41));
}

TEST_F(DirectoryWritingTest, CreateTakesAnExistingFileAsItIsAndRefusesWhatItMustNotMake) {
  WriteTwoInvestments(dir);
  const std::string made = Transactions();
  // A file already there under a different case is found and kept byte for byte, and no upper-case
  // copy is made.
  dir.Write("Fund.DAT", made);
  DataDirectory directory = OpenForWriting(files);
  auto fund = directory.Create(records::NameKey("fund"), "Made elsewhere");
  ASSERT_TRUE(fund.ok());
  EXPECT_EQ(dir.Read("Fund.DAT"), made);
  EXPECT_FALSE(dir.Has("FUND.dat"));

  const std::string index = dir.Read("kestra.dat");
  // A key already in the index, the index's own name, eight blanks, a path, and a key that is not
  // eight wide are each refused before anything is written.
  const struct {
    std::string key;
    Problem problem;
  } refused[] = {{records::NameKey("bond"), Problem::kInIndex},
                 {records::NameKey("kestra"), Problem::kIllegalName},
                 {std::string(8, ' '), Problem::kIllegalName},
                 {"../UP   ", Problem::kIllegalName},
                 {"bond", Problem::kIllegalName}};  // not a name key
  for (const auto& r : refused) {
    auto created = directory.Create(r.key, "x");
    ASSERT_FALSE(created.ok()) << r.key;
    EXPECT_EQ(created.failure().problem, r.problem) << r.key;
  }
  // The refusals leave the index's bytes as they were and add no file.
  EXPECT_EQ(dir.Read("kestra.dat"), index);
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"BOND.dat", "Fund.DAT", "STOCK.dat", "kestra.dat"}));

  // An entry that cannot be written takes back the file just made for it (still empty).
  platform::FaultyFiles faulty(files);
  DataDirectory failing = OpenForWriting(faulty);
  // kFailOnce with a count of 2 fails only the second file operation.
  faulty.Plan({platform::FaultKind::kFailOnce, 2});  // the file made, then the index's first write
  auto unwritten = failing.Create(records::NameKey("cash"), "x");
  ASSERT_FALSE(unwritten.ok());
  // The failure names the index file, the one that could not be written.
  EXPECT_EQ(unwritten.failure().file, kIndexFileName);
  EXPECT_TRUE(faulty.triggered());
  EXPECT_EQ(dir.Read("kestra.dat"), index);
  EXPECT_FALSE(dir.Has("CASH.dat"));

  // Read-write opening refuses a missing index: it is made only by start-up and init.
  testing::TempDir empty;
  platform::LocalFiles nothing(empty.path());
  // Read-write opening of an empty directory makes nothing in it.
  auto none = DataDirectory::Open(nothing, Access::kReadWrite);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.failure().problem, Problem::kNoIndex);
  EXPECT_TRUE(empty.Names().empty());
}

TEST_F(DirectoryWritingTest, ADamagedIndexIsRefusedAndNothingIsWrittenOrMade) {
  // The free head names record 9, but the file ends after record 2.
  const std::string damaged = Header(62, 9) + Entry("bond", "Bonds");
  dir.Write("kestra.dat", damaged);
  dir.Write("BOND.dat", Transactions());
  DataDirectory directory = OpenForWriting(files);
  // Reading a damaged index still succeeds; only the writes are refused.
  ASSERT_TRUE(directory.ReadIndex().ok());
  const IndexEntry bond = directory.index().at(0);

  auto created = directory.Create(records::NameKey("cash"), "x");
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.failure().code, platform::kDamagedFile);
  EXPECT_EQ(created.failure().file, kIndexFileName);
  // IndexDamage says why the writes were refused.
  EXPECT_NE(directory.IndexDamage().find("the free list names record 9"), std::string::npos);
  const Status described = directory.Describe(bond, "New");
  const Status deleted = directory.Delete(bond);
  EXPECT_EQ(described.error(), platform::kDamagedFile);
  EXPECT_EQ(deleted.error(), platform::kDamagedFile);
  // Each refused write leaves the damaged bytes untouched and makes no file.
  EXPECT_EQ(dir.Read("kestra.dat"), damaged);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BOND.dat", "kestra.dat"}));
}

// Each writing stopped after each of its file operations in turn, as by a crash: the index is
// sound and read as it is, every byte stored before is where it was, and what was under way is
// either whole or absent (at most a file no entry names); doing it again then finishes it.
TEST_F(DirectoryWritingTest, AStopAfterAnyFileOperationLeavesADirectoryReadAsItIs) {
  enum class Writing {
    kCreateInFreeRecord,
    kCreateAtEnd,
    kCreateOverExistingFile,
    kDescribe,
    kDelete
  };
  // Reads the index, then runs one writing and is true only if every write in it succeeded; STOCK
  // is last by name, after BOND.
  const auto run = [](DataDirectory& directory, Writing writing) -> bool {
    if (!directory.ReadIndex()) return false;
    const IndexEntry stock = directory.index().back();
    switch (writing) {
      case Writing::kCreateInFreeRecord:
      case Writing::kCreateOverExistingFile:
        return directory.Create(records::NameKey("cash"), "Money market").ok();
      case Writing::kCreateAtEnd:
        // CASH fills the free record 3, so GOLD then has to extend the file.
        return directory.Create(records::NameKey("cash"), "x").ok() &&
               directory.Create(records::NameKey("gold"), "Gold").ok();
      case Writing::kDescribe:
        return directory.Describe(stock, "Shares").ok();
      case Writing::kDelete:
        return directory.Delete(stock).ok();
    }
    return false;
  };
  const std::string stockBytes = Transactions() + Transactions().substr(41);
  const std::string existingCash = Transactions();
  for (const Writing writing :
       {Writing::kCreateInFreeRecord, Writing::kCreateAtEnd, Writing::kCreateOverExistingFile,
        Writing::kDescribe, Writing::kDelete}) {
    int stops = 0;
    // Stops at operation `at`, so at-1 operations finish, and raises `at` until a writing runs to
    // its end without being stopped.
    for (int64_t at = 1;; ++at) {
      SCOPED_TRACE("writing " + std::to_string(static_cast<int>(writing)) + ", stop after " +
                   std::to_string(at - 1) + " operations");
      // A fresh directory each time, so every stop starts from the same two investments.
      testing::TempDir crashed;
      platform::LocalFiles local(crashed.path());
      WriteTwoInvestments(crashed);
      if (writing == Writing::kCreateOverExistingFile) crashed.Write("CASH.dat", existingCash);
      platform::FaultyFiles faulty(local);
      faulty.Plan({platform::FaultKind::kCrash, at});
      {
        // The directory is dropped at the end of this block, before what it left on disk is
        // checked.
        DataDirectory directory = OpenForWriting(faulty);
        const bool done = run(directory, writing);
        // Not triggered means the writing needs fewer operations than `at`, so every stopping
        // point has been tried.
        if (!faulty.triggered()) {
          EXPECT_TRUE(done);
          break;
        }
      }
      ++stops;
      // What the stop left.
      EXPECT_EQ(DamageOf(local, "kestra.dat", records::kIndexRecordLength), "");
      const std::map<std::string, std::string> live = LiveEntries(local);
      EXPECT_EQ(crashed.Read("BOND.dat"), Transactions());
      EXPECT_EQ(live.at("BOND    "), values::Padded("Bonds", 52));
      // A delete that was cut short may or may not have removed STOCK's entry; if the entry is
      // still there, its file must be whole.
      if (writing == Writing::kDelete) {
        if (live.contains("STOCK   ")) {
          EXPECT_EQ(crashed.Read("STOCK.dat"), stockBytes);
        }
      } else {
        EXPECT_EQ(crashed.Read("STOCK.dat"), stockBytes);
        // A describe that was cut short leaves either the old description or the new one, never a
        // mix.
        const std::string description = live.at("STOCK   ");
        EXPECT_TRUE(description == values::Padded("Stocks", 52) ||
                    description == values::Padded("Shares", 52));
      }
      for (const char* name : {"CASH    ", "GOLD    "}) {
        const std::string file = records::InvestmentFileName(name);
        if (live.contains(name)) {
          EXPECT_TRUE(crashed.Has(file)) << name;  // never an entry without its file
        }
      }
      // A file that existed before the create is never written; one the create made may be left
      // behind but stays empty.
      if (writing == Writing::kCreateOverExistingFile) {
        EXPECT_EQ(crashed.Read("CASH.dat"), existingCash);
      } else if (crashed.Has("CASH.dat")) {
        EXPECT_EQ(crashed.Read("CASH.dat"), "");
      }

      // Done again, uninterrupted, over what the stop left.
      DataDirectory again = OpenForWriting(local);
      ASSERT_TRUE(again.ReadIndex().ok());
      bool redone = true;
      if (writing == Writing::kCreateInFreeRecord || writing == Writing::kCreateOverExistingFile) {
        if (!again.Find("cash").ok())
          redone = again.Create(records::NameKey("cash"), "Money market").ok();
      } else if (writing == Writing::kCreateAtEnd) {
        if (!again.Find("cash").ok()) redone = again.Create(records::NameKey("cash"), "x").ok();
        if (!again.Find("gold").ok()) {
          redone = redone && again.Create(records::NameKey("gold"), "Gold").ok();
        }
      } else if (writing == Writing::kDescribe) {
        // Describing again gives "Shares" whether or not the stopped run got that far.
        redone = run(again, writing);
      } else if (again.Find("stock").ok()) {
        redone = again.Delete(*again.Find("stock")).ok();
        EXPECT_FALSE(crashed.Has("STOCK.dat"));
      }
      EXPECT_TRUE(redone);
      std::map<std::string, std::string> expected = {{"BOND    ", values::Padded("Bonds", 52)},
                                                     {"STOCK   ", values::Padded("Stocks", 52)}};
      switch (writing) {
        case Writing::kCreateInFreeRecord:
        case Writing::kCreateOverExistingFile:
          expected["CASH    "] = values::Padded("Money market", 52);
          break;
        case Writing::kCreateAtEnd:
          expected["CASH    "] = values::Padded("x", 52);
          expected["GOLD    "] = values::Padded("Gold", 52);
          break;
        case Writing::kDescribe:
          expected["STOCK   "] = values::Padded("Shares", 52);
          break;
        case Writing::kDelete:
          expected.erase("STOCK   ");
          break;
      }
      // After the redo the live entries are the same whatever point the stop came at.
      EXPECT_EQ(LiveEntries(local), expected);
      EXPECT_EQ(DamageOf(local, "kestra.dat", records::kIndexRecordLength), "");
      if (writing == Writing::kCreateOverExistingFile) {
        EXPECT_EQ(crashed.Read("CASH.dat"), existingCash);
      }
    }
    // Each writing has to have been stopped at least once, so the loop did test something.
    EXPECT_GE(stops, 1);
  }
}

}  // namespace
}  // namespace kestra::engine

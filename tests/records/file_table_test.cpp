/*
 * Exercises the table that binds numbered slots to open files: opening by mode and access strings,
 * handle numbering, case-insensitive name lookup, line reading, buffered text output, device
 * attachment, fixed-length record access and truncation. Each test works through the RecordsTest
 * fixture: files are seeded with dir_.Write, opened and used through table_, and inspected with
 * dir_.Read once Close has written them out. Handle reports a positive file number while a slot is
 * open, 0 after Close and a negated error code after a failed open. Faults planned on faulty_ make
 * chosen writes fail so that error reporting can be checked.
 */
#include "records/file_table.h"

#include <gtest/gtest.h>

#include "platform/error_codes.h"
#include "records_fixture.h"

namespace kestra::records {
namespace {

using FileTableTest = RecordsTest;

// A device that keeps every write it is sent, in order; it cannot be read.
class RecordingDevice final : public platform::File {
 public:
  // Keeps a reference to the caller's vector, which receives one entry per write.
  explicit RecordingDevice(std::vector<std::string>& writes) : writes_(writes) {}
  // Reading always fails with kBadFileMode, so ReadLine on a slot holding this device must fail.
  Result<size_t> ReadAt(uint64_t, std::span<char>) override {
    return Failure{platform::kBadFileMode};
  }
  // The offset is ignored and each call appends its own entry, so a test can see whether texts
  // arrive one write at a time or merged.
  Status WriteAt(uint64_t, std::span<const char> data) override {
    writes_.emplace_back(data.begin(), data.end());
    return {};
  }
  // Writing and syncing succeed; only reading and truncating report an error.
  Result<uint64_t> Length() override { return uint64_t{0}; }
  Status Truncate(uint64_t) override { return Failure{platform::kBadFileMode}; }
  Status Sync() override { return {}; }

 private:
  std::vector<std::string>& writes_;
};

// Every accepted pair is tried on one slot; the lowercase pair at the end shows that mode and
// access letters are matched regardless of case.
TEST_F(FileTableTest, EveryModeAndAccessOpensAndRecordsTheLength) {
  // The file must already exist, because the "I" cases open it for input.
  dir_.Write("data.txt", "x");
  const struct {
    const char* mode;
    const char* access;
  } cases[] = {{"I", "R"}, {"R", "R"},  {"B", "R"},  {"O", "W"},  {"R", "W"},
               {"B", "W"}, {"A", "RW"}, {"R", "RW"}, {"B", "RW"}, {"r", "rw"}};
  for (const auto& c : cases) {
    // Close runs at the end of each pass, so every open sees no other file open and gets handle 1
    // again.
    table_.OpenRecordFile(kSequentialSlot, "data.txt", c.mode, c.access, "", 62);
    EXPECT_EQ(table_.Handle(kSequentialSlot), 1) << c.mode << " " << c.access;
    EXPECT_EQ(table_.RecordLength(kSequentialSlot), 62);
    EXPECT_TRUE(table_.Close(kSequentialSlot).ok());
    EXPECT_EQ(table_.Handle(kSequentialSlot), 0);
  }
}

TEST_F(FileTableTest, AFailedOpenLeavesTheNegatedErrorCode) {
  table_.OpenRecordFile(kSequentialSlot, "missing.cfg", "I", "R", "", 512);
  // A missing input file stores -kFileNotFound as the handle but still records the requested
  // length, and it is not created.
  EXPECT_EQ(table_.Handle(kSequentialSlot), -platform::kFileNotFound);
  EXPECT_EQ(table_.RecordLength(kSequentialSlot), 512);
  EXPECT_FALSE(dir_.Has("missing.cfg"));
  // "Q" is not an accepted mode, so the open fails with -kBadFileMode before any lookup matters.
  table_.OpenRecordFile(kSequentialSlot, "x", "Q", "R", "", 512);
  EXPECT_EQ(table_.Handle(kSequentialSlot), -platform::kBadFileMode);
  // A random open creates the file.
  table_.OpenRecordFile(kIndexSlot, "kestra.dat", "R", "RW", "", 62);
  EXPECT_GT(table_.Handle(kIndexSlot), 0);
  EXPECT_TRUE(dir_.Has("kestra.dat"));
}

// Handles are the lowest free numbers: once handle 2 is closed, the next open reuses 2 rather than
// taking 4.
TEST_F(FileTableTest, HandlesAreTheNextFreeFileNumbers) {
  table_.OpenRecordFile(kIndexSlot, "a.dat", "R", "RW", "", 62);
  table_.OpenRecordFile(kInvestmentSlot, "b.dat", "R", "RW", "", 41);
  table_.OpenRecordFile(kReportSlot, "c.txt", "O", "W", "", 512);
  EXPECT_EQ(table_.Handle(kIndexSlot), 1);
  EXPECT_EQ(table_.Handle(kInvestmentSlot), 2);
  EXPECT_EQ(table_.Handle(kReportSlot), 3);
  ASSERT_TRUE(table_.Close(kInvestmentSlot).ok());
  table_.OpenRecordFile(kSequentialSlot, "d.txt", "O", "W", "", 512);
  EXPECT_EQ(table_.Handle(kSequentialSlot), 2);
}

TEST_F(FileTableTest, NamesAreFoundIgnoringCaseWithAnExactMatchFirst) {
  dir_.Write("KESTRA.DAT", "upper");
  // Only KESTRA.DAT exists, so the lowercase request finds it by ignoring case.
  table_.OpenRecordFile(kSequentialSlot, "kestra.dat", "I", "R", "", 512);
  EXPECT_EQ(**table_.ReadLine(kSequentialSlot), "upper");
  dir_.Write("kestra.dat", "exact");
  // Reopening the slot without a Close; now that an exact spelling exists, it wins over the
  // case-insensitive match.
  table_.OpenRecordFile(kSequentialSlot, "kestra.dat", "I", "R", "", 512);
  EXPECT_EQ(**table_.ReadLine(kSequentialSlot), "exact");
  dir_.Write("Kestra.dat", "mixed");
  // No file is spelled "KESTRA.dat", so among the three case variants the first in name order is
  // taken; in byte order upper case sorts first, so "KESTRA.DAT" comes before "Kestra.dat" and
  // "kestra.dat".
  table_.OpenRecordFile(kSequentialSlot, "KESTRA.dat", "I", "R", "", 512);
  EXPECT_EQ(**table_.ReadLine(kSequentialSlot), "upper");  // first in name order
  ASSERT_TRUE(table_.Close(kSequentialSlot).ok());
  // Opening for input created no files: the directory still holds only the three names written
  // above.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"KESTRA.DAT", "Kestra.dat", "kestra.dat"}));
}

// "three\r\r\n" yields "three" and then "": the lone CR ends one line and the CR LF ends an empty
// one. Ctrl-Z ends the input, so "junk" is never returned.
TEST_F(FileTableTest, ReadsLinesEndedByCrLfLfOrCrUpToCtrlZ) {
  dir_.Write("in.txt", std::string("one\r\ntwo\nthree\r\r\nlast") + '\x1a' + "junk");
  table_.OpenRecordFile(kSequentialSlot, "in.txt", "I", "R", "", 512);
  std::vector<std::string> lines;
  // The outer result is false on a read error; an empty inner value marks the end of the input.
  while (auto line = table_.ReadLine(kSequentialSlot)) {
    if (!*line) break;
    lines.push_back(**line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
}

TEST_F(FileTableTest, LinesReadWholeWhereverTheyFallInTheReadBuffer) {
  // Lines of every length around the 128 KiB read buffer: one whose CR lies at the buffer's end
  // and its LF just past it, one longer than the buffer, and short ones between and after.
  constexpr size_t kBuffer = 128 * 1024;
  // expected[0] plus its LF fill offsets 0-100, so the kBuffer - 102 b's end at kBuffer - 2 and
  // the CR lands at kBuffer - 1, the last byte of the first buffer; the 200,000-character line is
  // longer than a whole buffer.
  const std::vector<std::string> expected = {std::string(100, 'x'),
                                             std::string(kBuffer - 102, 'b'),
                                             "tail",
                                             std::string(200'000, 'c'),
                                             "",
                                             "end"};
  std::string text = expected[0] + "\n" + expected[1] + "\r\n" + expected[2] + "\r" + expected[3] +
                     "\n" + expected[4] + "\r\n" + expected[5] + '\x1a' + "junk";
  ASSERT_EQ(text[kBuffer - 1], '\r');
  dir_.Write("in.txt", text);
  table_.OpenRecordFile(kSequentialSlot, "in.txt", "I", "R", "", 512);
  std::vector<std::string> lines;
  while (auto line = table_.ReadLine(kSequentialSlot)) {
    if (!*line) break;
    lines.push_back(**line);
  }
  EXPECT_EQ(lines, expected);
}

// Text written through WriteText reaches the file only at Close; "A" appends to the existing file
// even when it is named in another case.
TEST_F(FileTableTest, SequentialOutputAndAppendWriteTheirTextAtClose) {
  table_.OpenRecordFile(kReportSlot, "report.txt", "O", "W", "", 512);
  ASSERT_TRUE(table_.WriteText(kReportSlot, "first\r\n").ok());
  ASSERT_TRUE(table_.Close(kReportSlot).ok());
  table_.OpenRecordFile(kReportSlot, "REPORT.TXT", "A", "RW", "", 512);
  ASSERT_TRUE(table_.WriteText(kReportSlot, "second\r\n").ok());
  ASSERT_TRUE(table_.Close(kReportSlot).ok());
  EXPECT_EQ(dir_.Read("report.txt"), "first\r\nsecond\r\n");
  // Reopening with "O" and closing without writing empties the file.
  table_.OpenRecordFile(kReportSlot, "report.txt", "O", "W", "", 512);
  ASSERT_TRUE(table_.Close(kReportSlot).ok());
  EXPECT_EQ(dir_.Read("report.txt"), "");
}

TEST_F(FileTableTest, AFullDiskIsReportedWhenBufferedOutputIsWritten) {
  // The fault is planned for the first write; WriteText still succeeds because it only buffers, so
  // the disk-full error comes back from Close.
  table_.OpenRecordFile(kReportSlot, "report.txt", "O", "W", "", 512);
  faulty_.Plan({platform::FaultKind::kFullDisk, 1});
  ASSERT_TRUE(table_.WriteText(kReportSlot, "text").ok());
  EXPECT_EQ(table_.Close(kReportSlot).error(), platform::kDiskFull);
}

// Attaching a device to an open slot first closes its file, flushing the buffered text, while
// keeping the slot's handle and record length.
TEST_F(FileTableTest, AnAttachedDeviceGetsEveryTextAsItIsWritten) {
  table_.OpenRecordFile(kReportSlot, "report.txt", "O", "W", "", 512);
  ASSERT_TRUE(table_.WriteText(kReportSlot, "buffered").ok());
  std::vector<std::string> writes;
  table_.AttachDevice(kReportSlot, std::make_unique<RecordingDevice>(writes), 512);
  EXPECT_EQ(dir_.Read("report.txt"), "buffered");  // the file was closed first
  EXPECT_EQ(table_.Handle(kReportSlot), 1);
  EXPECT_EQ(table_.RecordLength(kReportSlot), 512);
  // From here on each WriteText goes straight to the device as a separate write.
  ASSERT_TRUE(table_.WriteText(kReportSlot, "Date").ok());
  ASSERT_TRUE(table_.WriteText(kReportSlot, "\r\n").ok());
  EXPECT_EQ(writes, (std::vector<std::string>{"Date", "\r\n"}));
  EXPECT_FALSE(table_.ReadLine(kReportSlot).ok());
  // Close releases the device without sending it anything more, so the two writes are all it got.
  ASSERT_TRUE(table_.Close(kReportSlot).ok());
  EXPECT_FALSE(table_.IsOpen(kReportSlot));
  EXPECT_EQ(writes.size(), 2u);
}

// The investment file holds 41-byte records numbered from 1. Record 2 is written before record 1,
// so a write may extend the file past records not yet written.
TEST_F(FileTableTest, RecordsReadBackWhatWasWrittenAndZerosPastTheEnd) {
  OpenTransactions();
  const std::string a = Transaction(5, 19950101, 1), b = Transaction(5, 19950102, 2);
  ASSERT_TRUE(table_.WriteRecord(kInvestmentSlot, 2, {b.data(), b.size()}).ok());
  ASSERT_TRUE(table_.WriteRecord(kInvestmentSlot, 1, {a.data(), a.size()}).ok());
  std::string got(41, 'x');
  ASSERT_TRUE(table_.ReadRecord(kInvestmentSlot, 2, {got.data(), got.size()}).ok());
  EXPECT_EQ(got, b);
  // A write after a read is seen by the next read of the same place.
  ASSERT_TRUE(table_.WriteRecord(kInvestmentSlot, 2, {a.data(), a.size()}).ok());
  ASSERT_TRUE(table_.ReadRecord(kInvestmentSlot, 2, {got.data(), got.size()}).ok());
  EXPECT_EQ(got, a);
  // Record 9 lies past the end; the read still succeeds and fills the whole buffer with zeros,
  // replacing the earlier contents.
  ASSERT_TRUE(table_.ReadRecord(kInvestmentSlot, 9, {got.data(), got.size()}).ok());
  EXPECT_EQ(got, std::string(41, '\0'));
  // Record numbers start at 1, so 0 is refused with kBadRecordNumber.
  EXPECT_EQ(table_.ReadRecord(kInvestmentSlot, 0, {got.data(), got.size()}).error(),
            platform::kBadRecordNumber);
}

TEST_F(FileTableTest, TruncateAtPositionCutsABinaryFile) {
  dir_.Write("FUND.dat", std::string(100, 'a'));
  // Binary mode with record length 0 addresses the file by byte; "fund.dat" finds FUND.dat by
  // ignoring case.
  table_.OpenRecordFile(kInvestmentSlot, "fund.dat", "B", "RW", "", 0);
  ASSERT_TRUE(table_.Seek(kInvestmentSlot, 82).ok());
  // The file is cut at the current byte position, so 82 of the 100 bytes remain and the on-disk
  // name keeps its original case.
  ASSERT_TRUE(table_.TruncateAtPosition(kInvestmentSlot).ok());
  EXPECT_EQ(*table_.Length(kInvestmentSlot), 82u);
  ASSERT_TRUE(table_.Close(kInvestmentSlot).ok());
  EXPECT_EQ(dir_.Read("FUND.dat"), std::string(82, 'a'));
}

}  // namespace
}  // namespace kestra::records

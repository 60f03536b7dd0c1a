// Record files in a temporary directory, opened through the file table, with the hex of whole
// files at hand for byte-exact expectations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/faulty_files.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::records {

// The file table's slots as the old program numbered them.
inline constexpr int kIndexSlot = 1;
inline constexpr int kInvestmentSlot = 2;
inline constexpr int kReportSlot = 3;
inline constexpr int kSequentialSlot = 5;

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() : local_(dir_.path()), faulty_(local_), table_(faulty_) {}

  // A transaction record with recognisable contents.
  static std::string Transaction(int16_t status, int32_t date, double amount) {
    TransactionRecord t;
    t.status = status;
    t.date = date;
    t.description = "Purchase";
    t.amount = amount;
    t.price = 10;
    t.shares = amount / 10;
    const TransactionBytes bytes = EncodeTransactionRecord(t);
    return std::string(bytes.begin(), bytes.end());
  }

  // A header record of a transaction file with the given free-list head.
  static std::string Header(int32_t freeHead) {
    std::string bytes(kTransactionRecordLength, '\0');
    std::span<char> span(bytes.data(), bytes.size());
    PutInt16(span, 0, kFileVersion);
    PutInt32(span, 2, freeHead);
    return bytes;
  }

  void OpenTransactions(const char* name = "FUND.dat") {
    table_.OpenRecordFile(kInvestmentSlot, name, "R", "RW", "", kTransactionRecordLength);
    ASSERT_GT(table_.Handle(kInvestmentSlot), 0);
  }

  std::string Record(const std::string& file, int n, int length = kTransactionRecordLength) {
    return file.substr(static_cast<size_t>((n - 1) * length), static_cast<size_t>(length));
  }

  testing::TempDir dir_;
  platform::LocalFiles local_;
  platform::FaultyFiles faulty_;
  FileTable table_;
};

}  // namespace kestra::records

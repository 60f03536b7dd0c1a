// The directory, the commands run in process and what the investments hold, for the tests of
// kestra import-ofx and import-csv.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "ingest/staged.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::batch {

// A fixture of tests/data/ingest, whole.
inline std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(std::getenv("KESTRA_TEST_DATA")) + "/ingest/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return bytes.str();
}

inline std::string Bytes(const auto& array) {
  return std::string(array.begin(), array.end());
}

class IngestCommandTest : public ::testing::Test {
 protected:
  // kestra.dat with an entry for each name, and each investment's file, empty.
  void Investments(const std::vector<std::string>& names) {
    std::string index(records::kIndexRecordLength, '\0');
    records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
    records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
    for (const std::string& name : names) {
      records::IndexRecord entry;
      entry.name = records::NameKey(name);
      entry.description.replace(0, name.size(), name);
      index += Bytes(records::EncodeIndexRecord(entry));
      dir.Write(records::InvestmentFileName(entry.name), "");
    }
    dir.Write("kestra.dat", index);
  }

  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // The live records of an investment's file in file order, as kestra's CSV gives them.
  std::vector<std::string> Rows(const std::string& name) const {
    const std::string bytes = dir.Read(records::InvestmentFileName(records::NameKey(name)));
    std::vector<std::string> rows;
    const size_t length = records::kTransactionRecordLength;
    for (size_t at = length; at + length <= bytes.size(); at += length) {
      const records::TransactionRecord r =
          records::DecodeTransactionRecord({bytes.data() + at, length});
      if (r.status != 0) rows.push_back(ingest::RecordCsvFields(r));
    }
    return rows;
  }

  // Every file of the directory, byte for byte.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> all;
    for (const std::string& name : dir.Names()) all[name] = dir.Read(name);
    return all;
  }

  kestra::testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  platform::FixedClock clock{platform::DateTime{2024, 3, 1, 9, 0, 0}};
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace kestra::batch

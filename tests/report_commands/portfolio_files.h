// The data files of a portfolio for report tests: kestra.dat with one index record per
// investment (in the order given, so that the index table's sort matters) and each investment's
// file, written into a test directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::report_commands {

// One transaction of a test file.
struct Tx {
  int32_t date;  // stored date
  const char* description;
  double amount;
  double price;
  double shares;
};
using PortfolioTx = Tx;

// An investment file's bytes: a header of the version and the transactions (sequence numbers
// in order).
inline std::string InvestmentFileBytes(int16_t version, const std::vector<Tx>& txs) {
  std::string file(records::kTransactionRecordLength, '\0');
  records::PutInt16({file.data(), file.size()}, 0, version);
  records::PutInt32({file.data(), file.size()}, 2, records::kEndOfChain);
  int16_t sequence = 0;
  for (const Tx& tx : txs) {
    records::TransactionRecord t;
    t.date = tx.date;
    t.sequence = ++sequence;
    t.description = tx.description;
    t.description.resize(records::kTransactionDescriptionLength, ' ');
    t.amount = tx.amount;
    t.price = tx.price;
    t.shares = tx.shares;
    const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

struct Investment {
  std::string name;
  std::string description;
  std::vector<PortfolioTx> txs;
  int16_t version = records::kFileVersion;
};

// The investment's file, NAME.dat.
inline void WriteInvestmentFile(const testing::TempDir& dir, const Investment& inv) {
  dir.Write(inv.name + ".dat", InvestmentFileBytes(inv.version, inv.txs));
}

inline void WritePortfolioFiles(const testing::TempDir& dir,
                                const std::vector<Investment>& investments) {
  std::string index(records::kIndexRecordLength, '\0');
  records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
  records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
  for (const Investment& inv : investments) {
    records::IndexRecord record;
    record.name = records::NameKey(inv.name);
    record.description = inv.description;
    record.description.resize(records::kIndexDescriptionLength, ' ');
    const records::IndexBytes bytes = records::EncodeIndexRecord(record);
    index.append(bytes.begin(), bytes.end());
    WriteInvestmentFile(dir, inv);
  }
  dir.Write("kestra.dat", index);
}

// Bought in June 1994; FUNDA sold out on 1 March 1995, FUNDB on 1 June 1995.
inline const Investment kFundA = {"FUNDA",
                                  "Fund A, sold in March",
                                  {{19940601, "PURCHASE", 1000, 10, 0},
                                   {19941201, "PRICE", 0, 10.5, 0},
                                   {19950301, "SALE", -1100, 11, 100}}};
inline const Investment kFundB = {
    "FUNDB",
    "Fund B, sold in June",
    {{19940601, "PURCHASE", 1000, 10, 0}, {19950601, "SALE", -1200, 12, 100}}};
// A sample file: it would be listed if its name did not mark it.
inline const Investment kDowSample = {
    "DJ_30", "Dow Jones sample", {{19950101, "PURCHASE", 500, 5, 0}}};
// Still held at the end of 1995: a listing asks today's price.
inline const Investment kHeld = {"HELD",
                                 "Still held",
                                 {{19950103, "PURCHASE", 1000, 10, 0},
                                  {19950601, "REINVEST", 0, 10.5, 2},
                                  {19951201, "PRICE", 0, 11.25, 0}}};

}  // namespace kestra::report_commands

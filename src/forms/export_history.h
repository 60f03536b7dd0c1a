// An investment's history as the exports write it: its index entry and every live transaction in
// key order, each with its kind and the share balance the listing shows after it.
//
// The kind follows from the fields exactly as the listing's rules read them
// (engine/listing_ledger.h); "split" in the description wins over the rest:
//   split         "SPLIT" in the description, in any case
//   purchase      amount > 0, price > 0
//   charge        amount > 0, price 0, shares 0          (a service charge)
//   reinvestment  amount 0, price > 0, shares > 0
//   price         amount 0, price > 0, shares 0          (a share-price update)
//   fee           amount 0, price 0, shares < 0          (a fee paid in shares)
//   sale          amount < 0, price > 0, shares > 0
//   dividend      amount < 0, price 0, shares 0          (a cash dividend)
//   other         any record that fits none of these
// The balances come from the listing's own ledger, so an export holds what the listing shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_directory.h"
#include "engine/transaction_kind.h"
#include "values/result.h"

namespace kestra::forms {

// The listing's kind of a record (engine/transaction_kind.h).
using Kind = engine::TransactionKind;
using engine::KindOf;
using engine::KindWord;

struct ExportedTransaction {
  int32_t date = 0;  // stored date YYYYMMDD
  int16_t sequence = 0;
  std::string description;  // the stored 9 characters without trailing blanks
  double amount = 0;
  double price = 0;
  double shares = 0;  // as stored (a purchase's listing shares are amount / price)
  Kind kind = Kind::kOther;
  double balance = 0;    // the listing's share balance after the transaction
  double lastPrice = 0;  // the last non-zero price up to the transaction, its own included
};

struct ExportedInvestment {
  std::string name;         // the name key without trailing blanks
  std::string description;  // the index's description without trailing blanks
  std::string fileName;     // NAME.dat
  bool sample = false;      // one of the sample files that come with the program
  std::vector<ExportedTransaction> transactions;
};

// Reads an open investment's live transactions in key order; a record that cannot be read fails
// with its error code.
Result<ExportedInvestment> ReadHistory(engine::InvestmentFile& investment);

// Takes out of a history the transactions an export cannot write soundly, and names each: a
// value that is not a finite number, a date that is not a day of the calendar, and for the
// journals a year before 1400 or after 9999, which ledger and beancount cannot hold. The texts
// name the transaction and say why ("the transaction "Buy" (sequence 3) of FUND of ...").
std::vector<std::string> LeaveOutUnwritable(ExportedInvestment& investment, bool forJournals);

}  // namespace kestra::forms

// What each transaction does to a journal's holding of the investment's shares.
//
// A journal posts changes, the listing keeps a balance; so each transaction posts the change
// that brings the journal's balance to the listing's balance after it, both counted in
// millionths of a share. The journal's balance then equals the listing's at every step (to a
// millionth), a sale never takes more than is held (the listing's balance is never below 0),
// and a split posts just the shares it added or took away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exports/export_history.h"

namespace kestra::exports {

struct JournalStep {
  const ExportedTransaction* transaction = nullptr;
  int64_t shareChange = 0;  // millionths of a share
  double dayPrice = 0;      // the share price at the end of the day: what a fee in shares is worth
};

std::vector<JournalStep> JournalSteps(const ExportedInvestment& investment);

// A record whose price is the share's price that day (a price update, a split, a trade): the
// journals write it as a price directive as well.
bool IsPriced(const ExportedTransaction& t);

// Why a history cannot be written as a journal, if it cannot: a share balance that is not a
// number or beyond what a journal's millionths can count (the transactions themselves were
// checked by LeaveOutUnwritable).
std::optional<std::string> UnjournalableRecord(const ExportedInvestment& investment);

}  // namespace kestra::exports

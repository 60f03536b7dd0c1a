// The kind of a transaction, read from its fields as the listing reads it (listing_ledger.h):
// kinds are never stored. The exports write a kind as its word and kestra's own CSV is checked
// against it when it is read back.
#pragma once

#include <optional>
#include <string_view>

namespace kestra::engine {

enum class TransactionKind {
  kPurchase,
  kCharge,
  kReinvestment,
  kSale,
  kDividend,
  kPrice,
  kSplit,
  kFee,
  kOther  // fits none of the others
};

TransactionKind KindOf(std::string_view description, double amount, double price, double shares);

// The kind as one lower-case word: purchase, charge, reinvestment, sale, dividend, price, split,
// fee, other; and the kind of such a word.
std::string_view KindWord(TransactionKind kind);
std::optional<TransactionKind> KindOfWord(std::string_view word);

}  // namespace kestra::engine

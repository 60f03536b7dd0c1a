/*
 * Classifies a transaction by the signs of its amount, price and shares, with a split description
 * checked first. Each kind maps to and from a lowercase word through its position in one table.
 */
#include "engine/transaction_kind.h"

#include <array>
#include <cstddef>

#include "engine/listing_ledger.h"

namespace kestra::engine {

namespace {

// KindWord and KindOfWord convert between kind and place by casting, so this order must match the
// enum's values.
constexpr std::array<std::string_view, 9> kKindWords = {
    "purchase", "charge", "reinvestment", "sale", "dividend", "price", "split", "fee", "other"};

}  // namespace

TransactionKind KindOf(std::string_view description, double amount, double price, double shares) {
  using Kind = TransactionKind;
  if (IsSplit(description)) return Kind::kSplit;
  if (amount > 0) {
    if (price > 0) return Kind::kPurchase;
    if (price == 0 && shares == 0) return Kind::kCharge;
  } else if (amount == 0) {
    if (price > 0 && shares > 0) return Kind::kReinvestment;
    if (price > 0 && shares == 0) return Kind::kPrice;
    if (price == 0 && shares < 0) return Kind::kFee;
  } else if (amount < 0) {
    if (price > 0 && shares > 0) return Kind::kSale;
    if (price == 0 && shares == 0) return Kind::kDividend;
  }
  return Kind::kOther;  // and a NaN amount
}

std::string_view KindWord(TransactionKind kind) {
  return kKindWords[static_cast<size_t>(kind)];
}

// Exact, case-sensitive comparison; an unknown word gives empty.
std::optional<TransactionKind> KindOfWord(std::string_view word) {
  for (size_t i = 0; i < kKindWords.size(); ++i) {
    if (kKindWords[i] == word) return static_cast<TransactionKind>(i);
  }
  return std::nullopt;
}

}  // namespace kestra::engine

#include "engine/sort_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kestra::engine {
namespace {

// Date and sequence as one unsigned number in the same order (signs flipped so that negative
// values come first).
uint64_t Composite(const TransactionKey& k) {
  return (uint64_t{static_cast<uint32_t>(k.date) ^ 0x80000000u} << 16) |
         (static_cast<uint16_t>(k.sequence) ^ 0x8000u);
}

// Stable least-significant-digit radix sort on the 48-bit composite, `Bits` bits a pass. The
// digits' counts are all taken in one pass over the keys, and a pass whose digit is the same in
// every key (the high bits of dates a few years apart) moves nothing, so it is left out.
template <int Bits>
void RadixSortBy(std::vector<TransactionKey>& keys) {
  constexpr int kPasses = (48 + Bits - 1) / Bits;
  constexpr size_t kDigits = size_t{1} << Bits;
  constexpr uint64_t kMask = kDigits - 1;
  std::vector<std::array<size_t, kDigits + 1>> counts(kPasses);
  for (const TransactionKey& k : keys) {
    const uint64_t composite = Composite(k);
    for (int pass = 0; pass < kPasses; ++pass) {
      ++counts[static_cast<size_t>(pass)][((composite >> (pass * Bits)) & kMask) + 1];
    }
  }
  std::vector<TransactionKey> buffer(keys.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    std::array<size_t, kDigits + 1>& start = counts[static_cast<size_t>(pass)];
    if (std::find(start.begin(), start.end(), keys.size()) != start.end()) continue;
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    const int shift = pass * Bits;
    for (const TransactionKey& k : keys) buffer[start[(Composite(k) >> shift) & kMask]++] = k;
    keys.swap(buffer);
  }
}

// Wide digits for many keys, narrow ones for few: the counts of a 16-bit digit take longer to
// clear and add up than a few thousand keys take to move.
void RadixSort(std::vector<TransactionKey>& keys) {
  if (keys.size() < (size_t{1} << 16)) {
    RadixSortBy<8>(keys);
  } else {
    RadixSortBy<16>(keys);
  }
}

}  // namespace

void SortTransactionKeys(std::vector<TransactionKey>& keys) {
  auto before = [](const TransactionKey& a, const TransactionKey& b) {
    return KeysOutOfOrder(b, a);
  };
  if (std::is_sorted(keys.begin(), keys.end(), before)) return;
  std::vector<TransactionKey> sorted = keys;
  RadixSort(sorted);
  const bool repeats =
      std::adjacent_find(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.date == b.date && a.sequence == b.sequence;
      }) != sorted.end();
  if (repeats) {
    ExchangeSort(keys, KeysOutOfOrder);
  } else {
    keys = std::move(sorted);
  }
}

}  // namespace kestra::engine

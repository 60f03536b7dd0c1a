#include "engine/sort_table.h"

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

// Stable least-significant-digit radix sort on the 48-bit composite, 16 bits a pass.
void RadixSort(std::vector<TransactionKey>& keys) {
  std::vector<TransactionKey> buffer(keys.size());
  for (int shift = 0; shift < 48; shift += 16) {
    std::array<size_t, 65537> counts{};
    for (const TransactionKey& k : keys) ++counts[((Composite(k) >> shift) & 0xFFFF) + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    for (const TransactionKey& k : keys) buffer[counts[(Composite(k) >> shift) & 0xFFFF]++] = k;
    keys.swap(buffer);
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

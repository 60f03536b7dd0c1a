// The table sort: a diminishing-gap exchange sort (Shell's method with a shrinking bound on the
// last exchange). Equal keys are never exchanged, so where keys repeat (basis lots of one price,
// say) the order it leaves is part of the result, and this exact procedure must be used.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/tables.h"

namespace kestra::engine {

// outOfOrder(a, b) is true when a must come after b.
template <class T, class OutOfOrder>
void ExchangeSort(std::vector<T>& table, OutOfOrder outOfOrder) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(table.size());
  for (std::ptrdiff_t gap = (n + 1) / 2; gap > 0; gap /= 2) {
    std::ptrdiff_t limit = n - gap;
    std::ptrdiff_t last = 0;
    do {
      last = 0;
      for (std::ptrdiff_t i = 1; i <= limit; ++i) {  // one-based, as the bound arithmetic is
        T& a = table[static_cast<size_t>(i - 1)];
        T& b = table[static_cast<size_t>(i - 1 + gap)];
        if (outOfOrder(a, b)) {
          std::swap(a, b);
          last = i;
        }
      }
      limit = last - gap;
    } while (last != 0);
  }
}

// The same order for tables whose keys never repeat, where any correct sort agrees with the
// exchange sort: a fast sort, falling back to the exchange sort when keys do repeat.
template <class T, class OutOfOrder>
void SortUniqueKeys(std::vector<T>& table, OutOfOrder outOfOrder) {
  auto before = [&](const T& a, const T& b) { return outOfOrder(b, a); };
  // Files mostly hold their records in order already; the exchange sort leaves those alone.
  if (std::is_sorted(table.begin(), table.end(), before)) return;
  std::vector<T> sorted = table;
  std::sort(sorted.begin(), sorted.end(), before);
  const bool repeats =
      std::adjacent_find(sorted.begin(), sorted.end(),
                         [&](const T& a, const T& b) { return !before(a, b); }) != sorted.end();
  if (repeats) {
    ExchangeSort(table, outOfOrder);
  } else {
    table = std::move(sorted);
  }
}

// The transaction keys in date and sequence order, as the exchange sort leaves them: keys in
// order already are left alone; otherwise a radix sort, which agrees with the exchange sort when
// no two keys are equal, with the exchange sort kept for tables where two keys are equal.
void SortTransactionKeys(std::vector<TransactionKey>& keys);

}  // namespace kestra::engine

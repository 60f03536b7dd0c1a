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

// What a table sorted by the exchange sort keeps for sorting it again by the same order after a
// few changes: each place's key when it was in order and the places changed since.
template <class Key>
struct SortMemory {
  std::vector<Key> keys;
  std::vector<size_t> changed;  // places below keys.size() whose element may have changed
  // Scratch kept between sorts to spare allocations; `marked` is all 0 between sorts.
  std::vector<size_t> dirty;
  std::vector<size_t> pending;
  std::vector<char> marked;
};

// The exchange sort's result for a table that it left in this order, changed since only at the
// places in memory.changed and by elements appended; brings memory up to date. outOfOrder must
// be a strict weak order decided by key(element) alone (no NaN costs). Gives the first place
// whose element may have moved or changed (the table's size if none).
//
// Why the result is the same: for each gap, the exchange sort's passes exchange pairs a gap
// apart that are out of order until no such pair is left (its shrinking bound only skips pairs
// that stay in order), which sorts each chain of places a gap apart. It never exchanges equal
// keys, so each chain ends in the one stable order of its elements, whichever out-of-order pair
// is exchanged first. A pair can be out of order only if one of its places holds a key other than
// the one it held when the table was in order; so each gap need only check the pairs at such
// places, and again the pairs next to each exchange. The sort then costs the number of places
// changed and exchanges made, per gap, in place of a pass over the table per gap.
template <class T, class OutOfOrder, class Key, class K>
size_t ExchangeSortChanged(std::vector<T>& table, OutOfOrder outOfOrder, Key key,
                           SortMemory<K>& memory) {
  const size_t n = table.size();
  const size_t known = std::min(memory.keys.size(), n);
  std::vector<size_t>& dirty = memory.dirty;      // places whose key may differ from memory.keys
  std::vector<size_t>& pending = memory.pending;  // places p whose pair (p, p + gap) to check
  std::vector<char>& marked = memory.marked;
  dirty.clear();
  pending.clear();
  marked.resize(std::max(marked.size(), n), 0);
  size_t first = n;
  auto mark = [&](size_t place) {
    if (marked[place] == 0) {
      marked[place] = 1;
      dirty.push_back(place);
      first = std::min(first, place);
    }
  };
  for (size_t place : memory.changed) {
    if (place < n) mark(place);
  }
  for (size_t place = known; place < n; ++place) mark(place);
  for (size_t gap = (n + 1) / 2; gap > 0; gap /= 2) {
    size_t kept = 0;
    for (size_t place : dirty) {
      if (place >= known || key(table[place]) != memory.keys[place]) {
        dirty[kept++] = place;
      } else {
        marked[place] = 0;
      }
    }
    dirty.resize(kept);
    for (size_t place : dirty) {
      if (place >= gap) pending.push_back(place - gap);
      if (place + gap < n) pending.push_back(place);
    }
    while (!pending.empty()) {
      const size_t p = pending.back();
      pending.pop_back();
      if (!outOfOrder(table[p], table[p + gap])) continue;
      std::swap(table[p], table[p + gap]);
      mark(p);
      mark(p + gap);
      if (p >= gap) pending.push_back(p - gap);
      if (p + 2 * gap < n) pending.push_back(p + gap);
    }
  }
  memory.keys.resize(n);
  for (size_t place : dirty) {
    memory.keys[place] = key(table[place]);
    marked[place] = 0;
  }
  memory.changed.clear();
  return first;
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

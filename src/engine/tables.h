// The in-memory tables commands work from: the live records' keys, sorted into the order a
// command needs, each with the record number through which the full record is read.
//
// A table is not loaded (std::nullopt), loaded empty (no elements) or loaded with one element
// per live record. Unlike the old 32,767-element tables they grow as far as memory allows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestra::engine {

struct IndexEntry {
  std::string name;         // name key, 8 characters
  std::string description;  // 52 characters
  int32_t recordNumber = 0;
};

struct TransactionKey {
  int32_t date = 0;  // stored date YYYYMMDD
  int16_t sequence = 0;
  int32_t recordNumber = 0;
};

template <class T>
using Table = std::optional<std::vector<T>>;

// Out-of-order tests of the index (by name, unsigned bytes) and of the transaction keys (by
// date, then sequence number): true when a must come after b.
inline bool IndexOutOfOrder(const IndexEntry& a, const IndexEntry& b) {
  return a.name.compare(b.name) > 0;  // std::string compares as unsigned char
}
inline bool KeysOutOfOrder(const TransactionKey& a, const TransactionKey& b) {
  return a.date > b.date || (a.date == b.date && b.sequence < a.sequence);
}

}  // namespace kestra::engine

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/loaders.h"
#include "engine/sort_table.h"
#include "platform/file_services.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::engine {
namespace {

struct Lot {
  double price;
  char id;
};

std::string Ids(const std::vector<Lot>& lots) {
  std::string ids;
  for (const Lot& l : lots) ids += l.id;
  return ids;
}

TEST(ExchangeSort, LeavesEqualKeysWhereTheExchangesPutThem) {
  // Descending price: the two lots of price 5 end up swapped, unlike a stable sort.
  std::vector<Lot> lots = {{5, 'a'}, {5, 'b'}, {7, 'c'}};
  ExchangeSort(lots, [](const Lot& a, const Lot& b) { return a.price < b.price; });
  EXPECT_EQ(Ids(lots), "cba");

  std::vector<Lot> one = {{1, 'x'}};
  ExchangeSort(one, [](const Lot& a, const Lot& b) { return a.price < b.price; });
  EXPECT_EQ(Ids(one), "x");
  std::vector<Lot> none;
  ExchangeSort(none, [](const Lot& a, const Lot& b) { return a.price < b.price; });
  EXPECT_TRUE(none.empty());
}

TEST(ExchangeSort, SortUniqueKeysAgreesWithItEvenWhenKeysRepeat) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<TransactionKey> keys(static_cast<size_t>(random() % 200));
    int32_t n = 2;
    for (auto& k : keys) {
      k = {19950101 + static_cast<int32_t>(random() % 5) - (random() % 2 ? 40000000 : 0),
           static_cast<int16_t>(random() % 3), n++};
    }
    // Half the rounds with keys that may repeat, half with every key unique.
    if (round % 2 == 1) {
      for (auto& k : keys) k.sequence = static_cast<int16_t>(k.recordNumber - 1000);
    }
    std::vector<TransactionKey> expected = keys;
    ExchangeSort(expected, KeysOutOfOrder);
    std::vector<TransactionKey> generic = keys;
    SortUniqueKeys(generic, KeysOutOfOrder);
    SortTransactionKeys(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(keys[i].recordNumber, expected[i].recordNumber) << "round " << round << " at " << i;
      ASSERT_EQ(generic[i].recordNumber, expected[i].recordNumber) << "round " << round;
    }
  }
}

// Many keys, as a long history holds, with dates of both signs and years apart and sequences
// of both signs: sorted by date, then sequence, like a few.
TEST(SortTransactionKeys, SortsAHistoryOfManyKeysByDateThenSequence) {
  std::mt19937 random(11);
  std::vector<TransactionKey> keys;
  for (int32_t n = 2; n < 70002; ++n) {  // (n % 200, n / 200) tells the keys apart
    const int32_t date = (random() % 50 == 0 ? -1 : 1) * ((1900 + n % 200) * 10000 + 101);
    keys.push_back({date, static_cast<int16_t>(n / 200 - 175), n});
  }
  std::shuffle(keys.begin(), keys.end(), random);
  std::vector<TransactionKey> expected = keys;
  std::sort(expected.begin(), expected.end(), [](const TransactionKey& a, const TransactionKey& b) {
    return a.date != b.date ? a.date < b.date : a.sequence < b.sequence;
  });
  SortTransactionKeys(keys);
  for (size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(keys[i].recordNumber, expected[i].recordNumber) << "at " << i;
  }
}

// The exchange sort as plainly as it can be written: for each gap, passes over the whole table
// exchanging every pair a gap apart that is out of order, until a pass exchanges nothing.
template <class T, class OutOfOrder>
void PlainExchangeSort(std::vector<T>& table, OutOfOrder outOfOrder) {
  const size_t n = table.size();
  for (size_t gap = (n + 1) / 2; gap > 0; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (size_t i = 0; i + gap < n; ++i) {
        if (outOfOrder(table[i], table[i + gap])) {
          std::swap(table[i], table[i + gap]);
          exchanged = true;
        }
      }
    }
  }
}

TEST(ExchangeSort, SortingOnlyTheChangedPlacesGivesWhatSortingEverythingGives) {
  // Tables of a few repeated keys, sorted, then changed at random places and by appended
  // elements, again and again: sorting from the changes leaves every element exactly where the
  // whole exchange sort (and its plain form) leaves it, equal keys included.
  struct Item {
    int key;
    int id;
  };
  auto outOfOrder = [](const Item& a, const Item& b) { return a.key < b.key; };
  auto key = [](const Item& item) { return item.key; };
  auto ids = [](const std::vector<Item>& items) {
    std::vector<int> out;
    for (const Item& item : items) out.push_back(item.id);
    return out;
  };
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int keysUsed = 1 + static_cast<int>(random() % (round % 3 == 0 ? 3 : 40));
    int nextId = 0;
    std::vector<Item> table(random() % 60);
    for (Item& item : table) item = {static_cast<int>(random() % keysUsed), nextId++};
    std::vector<Item> whole = table;
    ExchangeSort(table, outOfOrder);
    PlainExchangeSort(whole, outOfOrder);
    ASSERT_EQ(ids(table), ids(whole));
    SortMemory<int> memory;
    for (const Item& item : table) memory.keys.push_back(key(item));
    for (int step = 0; step < 25; ++step) {
      // A few elements get new keys (some the same key again), a few are appended; sometimes
      // nothing changes at all.
      const int changes = static_cast<int>(random() % 4);
      for (int c = 0; c < changes && !table.empty(); ++c) {
        const size_t place = random() % table.size();
        table[place].key = static_cast<int>(random() % keysUsed);
        memory.changed.push_back(place);
      }
      const int added = static_cast<int>(random() % 4);
      for (int a = 0; a < added; ++a) {
        table.push_back({static_cast<int>(random() % keysUsed), nextId++});
      }
      std::vector<Item> expected = table;
      PlainExchangeSort(expected, outOfOrder);
      std::vector<Item> plain = table;
      ExchangeSort(plain, outOfOrder);
      const std::vector<Item> before = table;
      const size_t first = ExchangeSortChanged(table, outOfOrder, key, memory);
      ASSERT_EQ(ids(table), ids(expected)) << "step " << step;
      ASSERT_EQ(ids(plain), ids(expected)) << "step " << step;
      ASSERT_EQ(memory.keys.size(), table.size());
      for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(memory.keys[i], table[i].key);
      ASSERT_LE(first, table.size());
      // Nothing moved before the first place it names.
      for (size_t i = 0; i < first; ++i) ASSERT_EQ(table[i].id, before[i].id);
    }
  }
}

class LoadTest : public ::testing::Test {
 protected:
  static std::string Header(int recordLength) {
    std::string h(static_cast<size_t>(recordLength), '\0');
    records::PutInt16({h.data(), h.size()}, 0, 5);
    records::PutInt32({h.data(), h.size()}, 2, -1);
    return h;
  }
  static std::string Index(int16_t status, const char* name) {
    records::IndexRecord r;
    r.status = status;
    r.name = records::NameKey(name);
    r.description = std::string("about ") + name;
    const auto bytes = records::EncodeIndexRecord(r);
    return {bytes.begin(), bytes.end()};
  }
  static std::string Transaction(int16_t status, int32_t date, int16_t sequence) {
    records::TransactionRecord t;
    t.status = status;
    t.date = date;
    t.sequence = sequence;
    const auto bytes = records::EncodeTransactionRecord(t);
    return {bytes.begin(), bytes.end()};
  }
  testing::TempDir dir_;
  platform::LocalFiles files_{dir_.path()};
  // A record file opened for reading and writing, created when missing.
  records::RecordFile Open(const char* name, int recordLength) {
    auto opened = records::RecordFile::Open(files_, name, records::FileMode::kRecords,
                                            platform::Access::kReadWrite, recordLength);
    EXPECT_TRUE(opened.ok()) << name;
    return std::move(*opened);
  }
};

TEST_F(LoadTest, TheIndexLoadsItsLiveRecordsByName) {
  dir_.Write("kestra.dat", Header(62) + Index(5, "zeta") + Index(0, "gone") + Index(5, "alpha") +
                               Index(5, "1st") + "partial");
  records::RecordFile entriesFile = Open("kestra.dat", 62);
  auto entries = LoadIndexEntries(entriesFile);
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].name, "1ST     ");
  EXPECT_EQ((*entries)[0].recordNumber, 5);
  EXPECT_EQ((*entries)[1].name, "ALPHA   ");
  EXPECT_EQ((*entries)[1].recordNumber, 4);
  EXPECT_EQ((*entries)[1].description.substr(0, 11), "about alpha");
  EXPECT_EQ((*entries)[2].name, "ZETA    ");
  EXPECT_EQ((*entries)[2].recordNumber, 2);
}

TEST_F(LoadTest, TransactionKeysLoadByDateThenSequenceSkippingFreeRecords) {
  dir_.Write("FUND.dat", Header(41) + Transaction(5, 19950301, 1) + Transaction(0, 19940101, 0) +
                             Transaction(5, 19950301, 0) + Transaction(5, 19941231, 0));
  records::RecordFile keysFile = Open("fund.dat", 41);
  auto keys = LoadTransactionKeys(keysFile);
  ASSERT_TRUE(keys.ok());
  ASSERT_EQ(keys->size(), 3u);
  EXPECT_EQ((*keys)[0].recordNumber, 5);
  EXPECT_EQ((*keys)[1].recordNumber, 4);
  EXPECT_EQ((*keys)[1].sequence, 0);
  EXPECT_EQ((*keys)[2].recordNumber, 2);
}

TEST_F(LoadTest, AFileWithOnlyItsHeaderOrNothingLoadsEmpty) {
  dir_.Write("kestra.dat", Header(62));
  records::RecordFile entriesFile = Open("kestra.dat", 62);
  auto entries = LoadIndexEntries(entriesFile);
  ASSERT_TRUE(entries.ok());
  EXPECT_TRUE(entries->empty());
  records::RecordFile keysFile = Open("new.dat", 41);
  auto keys = LoadTransactionKeys(keysFile);
  ASSERT_TRUE(keys.ok());
  EXPECT_TRUE(keys->empty());
}

}  // namespace
}  // namespace kestra::engine

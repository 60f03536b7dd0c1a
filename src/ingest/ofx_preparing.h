// What libofx is given in place of a download's own bytes, so that every download reads the
// same right way. libofx converts a 1.x file's text to UTF-8 by its header's CHARSET (and
// refuses a file holding a byte that set lacks), hands a 2.x file's text over as it stands,
// turns a date with a time and zone into UTC (so a trade late in the day west of UTC moves to
// the next day), knows none of OFX's 401(k) details, and takes a time that grows with the
// square of a statement's transactions. So, before libofx reads a download:
//   - its text becomes UTF-8, from the encoding its header names or else the one its bytes
//     show, and the header says UTF-8;
//   - each date is cut to its day: the date the file states, in the file's own zone;
//   - the 401(k) details are taken out (the plan, its balances, each transaction's source of
//     money and a loan repayment's or withdrawal's parts); everything else stays as it is;
//   - a statement of many transactions is given in parts (OfxParts).
// Line breaks stay where they were inside the document, but the header may change length: a
// position in the file is found in the user's own bytes, never in these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/cp437.h"

namespace kestra::ingest {

struct PreparedOfx {
  std::string text;  // what libofx reads
  // The download's own encoding: the one its header names, unless its bytes cannot be that
  // (text that is not UTF-8 is read as the 8-bit set the header names, else Windows-1252; text
  // that is UTF-8 and not plain ASCII is UTF-8 whatever an 8-bit header says).
  values::TextEncoding encoding = values::TextEncoding::kUtf8;
  int64_t planDetailsLeftOut = 0;  // 401(k) elements taken out
};

PreparedOfx PrepareOfx(std::string_view bytes);

// A prepared download as whole documents of at most `most` transactions each: the header,
// the statements' accounts and the securities in every one, each transaction list holding only
// its share; a statement's positions (and a list of cash transactions outside an investment
// statement) go with the part that holds the transactions before them, so that everything comes
// in file order and once. A download of no more
// transactions (or one whose transaction lists are not laid out as OFX lays them) is one part, the
// text itself.
class OfxParts {
 public:
  OfxParts(std::string_view text, int64_t most);

  size_t size() const { return chunks_.size(); }
  std::string Part(size_t index) const;
  // The transactions of the parts up to and including `index`, and of all of them.
  int64_t TransactionsThrough(size_t index) const;
  int64_t transactions() const { return static_cast<int64_t>(transactions_.size()); }

 private:
  struct Range {
    size_t begin = 0;
    size_t end = 0;
  };
  struct List {
    size_t first = 0;  // its first transaction's index in transactions_
    size_t count = 0;
  };

  bool FindLists();

  std::string_view text_;
  std::vector<Range> transactions_;  // every investment transaction, in file order
  std::vector<List> lists_;          // each INVTRANLIST's share of them
  // Positions and cash transactions, each with the one part that holds it.
  std::vector<std::pair<Range, size_t>> heldOnce_;
  std::vector<Range> chunks_;  // indexes [begin, end) into transactions_ of each part
};

}  // namespace kestra::ingest

// What a broker download or a CSV file becomes before anything is stored: for each investment
// (or security) the records it would add, in the order the file gives them, and each line or
// element that cannot be used with its reason. Readers fill these; the import (staged_import.h)
// checks the targets and stores them through the one transaction writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transaction_kind.h"
#include "records/record_layouts.h"

namespace kestra::ingest {

// The listing's kind of a record (engine/transaction_kind.h), and its word in kestra's CSV.
using Kind = engine::TransactionKind;
using engine::KindOf;
using engine::KindOfWord;
using engine::KindWord;

struct StagedRecord {
  records::TransactionRecord record;  // date, description, amount, price, shares
  int64_t line = 0;                   // where the file gave it (0: no line)
  // A split whose new balance and price follow from the holding before it: the ratio
  // numerator / denominator (0 when the record is complete).
  double splitNumerator = 0;
  double splitDenominator = 0;
  // A split given with its new balance but no price: the price follows from the holding.
  bool splitPriceFromHolding = false;
  bool madeUpDescription = false;  // the reader chose the description, the file gave none
  // The download's own id of the transaction (an OFX FITID); empty when the file gives none.
  std::string downloadId;
};

// A line or element that cannot be used, and why; `key` names the investment or security it
// belongs to when that is known.
struct Unusable {
  int64_t line = 0;
  std::string reason;
  std::string key;
};

// A holding the statement reports: compared with the share balance after the import.
struct Position {
  int32_t date = 0;  // stored date of its price
  double units = 0;
  double price = 0;  // the unit price on that date (0: none given)
};

// Everything one file gives for one investment or security.
struct StagedGroup {
  std::string key;                   // the investment's name as the file gives it, or the security
  std::string description;           // for a new investment: the security's name
  std::vector<std::string> aliases;  // other names --target may use (ticker, CUSIP)
  std::vector<StagedRecord> records;
  std::vector<Position> positions;
  int64_t unusable = 0;
};

struct Staging {
  std::vector<StagedGroup> groups;
  std::vector<Unusable> unusable;  // in file order
  int64_t passedOver = 0;          // elements that concern no security (cash movements)
  int64_t unconverted = 0;         // characters of stored text with no code page 437 form
  // What the reader left out of the file on purpose, each a phrase to tell after the file's
  // name ("its 401(k) details (...) were left out: ...").
  std::vector<std::string> notes;
  // The file is one long line: each `line` above is the position of its element counted in
  // bytes from 1, not a line number.
  bool linesAreBytes = false;

  // The group of `key`, made when new.
  StagedGroup& Group(std::string_view key);
  // Notes an unusable line; counted in its group when it has one.
  void Refuse(int64_t line, std::string reason, std::string_view key = {});
};

// What a transaction is, whatever its description: its date, kind, amount, price and shares,
// as text ("2024-01-15,1000,25,0,purchase"). A split is known by its date and kind alone, since
// its figures follow from the holding before it. Two records with one identity are the same
// transaction unless the download's own ids tell them apart.
std::string IdentityOf(const records::TransactionRecord& record);
std::string IdentityOf(const StagedRecord& staged);

// A record's fields as one CSV line of the export layout, without the investment column:
// YYYY-MM-DD,"description",amount,price,shares,kind.
std::string RecordCsvFields(const records::TransactionRecord& record);

// The shortest decimal text that reads back to the same double.
std::string ShortestText(double value);

}  // namespace kestra::ingest

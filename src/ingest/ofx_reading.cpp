/*
 * Reads a downloaded OFX file with libofx and turns its investment transactions, positions and
 * securities into a Staging of records grouped by security. ReadOfx prepares the bytes and splits
 * them into OfxParts. Each part goes through a scratch file to libofx, whose callbacks hand every
 * element to one OfxStaging shared by all parts; the first part refused ends the reading.
 * OfxStaging turns each element into a record or a refusal, placing it in the user's own bytes by
 * FITID. Finish attaches tickers and descriptions once every part is read, and libofx's captured
 * output supplies the refusal text.
 */
#include "ingest/ofx_reading.h"

#include <libofx/libofx.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ingest/ofx_preparing.h"
#include "records/record_layouts.h"
#include "values/cp437.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

// Rounds half away from zero: 0.125 becomes 12.5 cents, rounds to 13, and gives 0.13.
double Cents(double amount) {
  return std::round(amount * 100) / 100;
}

// Returns the UTC day as the integer YYYYMMDD. A year outside 1583 to 9999, or a time gmtime_r
// cannot break down, gives nothing.
std::optional<int32_t> StoredDate(time_t when) {
  // Dates reach libofx cut to their day (ofx_preparing.h), which it gives as 10:59 UTC: the UTC
  // day is the date the file states.
  std::tm parts{};
  if (gmtime_r(&when, &parts) == nullptr) return std::nullopt;
  const int year = parts.tm_year + 1900;
  if (year < 1583 || year > 9999) return std::nullopt;
  return year * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// Names only the three kinds that a refusal most needs to explain; any other kind shows its enum
// number.
std::string TypeName(InvTransactionType type) {
  switch (type) {
    case OFX_RETOFCAP:
      return "a RETOFCAP (return of capital)";
    case OFX_JRNLSEC:
      return "a JRNLSEC (shares moved between subaccounts)";
    case OFX_CLOSUREOPT:
      return "a CLOSUREOPT (an option closed)";
    default:
      return "a transaction of type " + std::to_string(static_cast<int>(type));
  }
}

// The first `count` characters of UTF-8 text (each a lead byte and its continuation bytes).
std::string_view Utf8Prefix(std::string_view text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx, and every other byte counts as a lead. The cut
    // falls just before lead number count + 1: two 2-byte characters with count 1 give the first
    // two bytes.
    const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (lead && characters++ == count) return text.substr(0, i);
  }
  return text;
}

// valid is libofx's flag for the field; value is looked at only when valid is nonzero.
struct Number {
  int valid;
  double value;
  const char* element;
};

// The element of the first number that is not finite; empty when every number is.
std::string FirstNotFinite(std::initializer_list<Number> numbers) {
  for (const Number& number : numbers) {
    if (number.valid != 0 && !std::isfinite(number.value)) return number.element;
  }
  return "";
}

// Unset fields are skipped by their flags; the names are the OFX elements reported in a refusal.
std::string NotFinite(const OfxTransactionData& d) {
  return FirstNotFinite({
      {d.units_valid, d.units, "UNITS"},
      {d.unitprice_valid, d.unitprice, "UNITPRICE"},
      {d.amount_valid, d.amount, "TOTAL"},
      {d.commission_valid, d.commission, "COMMISSION"},
      {d.fees_valid, d.fees, "FEES"},
      {d.oldunits_valid, d.oldunits, "OLDUNITS"},
      {d.newunits_valid, d.newunits, "NEWUNITS"},
      {d.market_value_valid, d.market_value, "MKTVAL"},
      {d.currency_ratio_valid, d.currency_ratio, "CURRATE"},
      {d.accrued_interest_valid, d.accrued_interest, "ACCRDINT"},
      {d.avg_cost_basis_valid, d.avg_cost_basis, "AVGCOSTBASIS"},
      {d.denominator_valid, d.denominator, "DENOMINATOR"},
      {d.numerator_valid, d.numerator, "NUMERATOR"},
      {d.gain_valid, d.gain, "GAIN"},
      {d.cash_for_fractional_valid, d.cash_for_fractional, "FRACCASH"},
      {d.load_valid, d.load, "LOAD"},
      {d.loan_interest_valid, d.loan_interest, "LOANINTEREST"},
      {d.loan_principal_valid, d.loan_principal, "LOANPRINCIPAL"},
      {d.markdown_valid, d.markdown, "MARKDOWN"},
      {d.markup_valid, d.markup, "MARKUP"},
      {d.penalty_valid, d.penalty, "PENALTY"},
      {d.shares_per_cont_valid, d.shares_per_cont, "SHPERCTRCT"},
      {d.state_withholding_valid, d.state_withholding, "STATEWITHHOLDING"},
      {d.taxes_valid, d.taxes, "TAXES"},
      {d.withholding_valid, d.withholding, "WITHHOLDING"},
  });
}

std::string NotFinite(const OfxPositionData& d) {
  return FirstNotFinite({
      {d.units_valid, d.units, "UNITS"},
      {d.unit_price_valid, d.unit_price, "UNITPRICE"},
      {d.market_value_valid, d.market_value, "MKTVAL"},
      {d.currency_ratio_valid, d.currency_ratio, "CURRATE"},
  });
}

// What libofx prints while it reads is caught in a scratch file, never shown: its first error
// becomes the reason a file is refused.
class CapturedOutput {
 public:
  // Flushes every stream first so that output already buffered is not sent into the scratch file,
  // then points descriptors 1 and 2 at it. Without a scratch file nothing is redirected, and Text
  // returns empty.
  CapturedOutput() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    scratch_ = std::tmpfile();
    if (scratch_ == nullptr) return;
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    dup2(fileno(scratch_), 1);
    dup2(fileno(scratch_), 2);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // Restores first, so that stdout and stderr never point at a closed file.
  ~CapturedOutput() {
    Restore();
    if (scratch_ != nullptr) std::fclose(scratch_);
  }

  // Everything printed, once the output is back where it was.
  std::string Text() {
    // Restore flushes again, so libofx's buffered output reaches the file before it is read back
    // from the start.
    Restore();
    std::string text;
    if (scratch_ == nullptr) return text;
    std::rewind(scratch_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, scratch_)) > 0;)
      text.append(buffer, n);
    return text;
  }

 private:
  // Runs only once: savedOut_ becomes -1, so a call from the destructor after Text does nothing.
  void Restore() {
    if (savedOut_ < 0) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }

  std::FILE* scratch_ = nullptr;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

// The first error libofx printed, without its scratch file's name.
std::string FirstError(const std::string& printed) {
  // The message is the rest of that line after the 13-character marker.
  const size_t error = printed.find("LibOFX ERROR:");
  if (error == std::string::npos) return "";
  size_t end = printed.find('\n', error);
  std::string text = printed.substr(error + 13, end == std::string::npos ? end : end - error - 13);
  // The parser's own words are on the next line: "FILE:LINE:COLUMN:E: what".
  if (text.find("OpenSP") != std::string::npos && end != std::string::npos) {
    const size_t next = printed.find('\n', end + 1);
    const std::string detail =
        printed.substr(end + 1, next == std::string::npos ? next : next - end - 1);
    const size_t mark = detail.find(":E: ");
    if (mark != std::string::npos) text = detail.substr(mark + 4);
  }
  // An error line with nothing after its marker is reported as "an error".
  const std::string message = values::TrimLeft(text);
  return message.empty() ? "an error" : message;
}

// Gathers libofx's callbacks from every part into one Staging: securities by unique id, and
// transactions and positions into a group per security key, with refusals placed in the user's
// bytes. Finish must come after the last part.
class OfxStaging {
 public:
  // The user's own bytes, and the encoding their text is in.
  OfxStaging(std::string_view bytes, values::TextEncoding encoding)
      : bytes_(bytes), encoding_(encoding) {
    // A file whose document stands on one line: positions are told in bytes.
    const size_t body = bytes.find("<OFX>");
    if (body != std::string_view::npos) {
      // Trailing whitespace is trimmed first, so that a final line break does not make a one-line
      // document count as two lines.
      oneLine_ =
          values::TrimRightView(bytes.substr(body), " \t\r\n").find('\n') == std::string_view::npos;
    }
    staging_.linesAreBytes = oneLine_;
  }

  void Security(const OfxSecurityData& data) {
    if (!data.unique_id_valid) return;
    // A later element with the same id overwrites only the fields it carries.
    Known& known = securities_[data.unique_id];
    if (data.ticker_valid) known.ticker = data.ticker;
    if (data.secname_valid) known.name = data.secname;
  }

  void Transaction(const OfxTransactionData& data) {
    // Fund journals, margin interest and bank transactions inside an investment statement are
    // counted as passed over too.
    if (!data.invtransactiontype_valid) {
      ++staging_.passedOver;  // a bank or card transaction
      return;
    }
    const InvTransactionType type = data.invtransactiontype;
    if (type == OFX_JRNLFUND || type == OFX_MARGININTEREST || type == OFX_INVBANKTRAN) {
      ++staging_.passedOver;
      return;
    }
    const std::string fitid = data.fi_id_valid ? data.fi_id : "";
    // The position is found before any check, so every refusal can say where the element stands.
    // Each call also advances the FITID search, keeping equal FITIDs matched in order.
    const int64_t line = PositionOf(fitid);
    const std::string key = data.unique_id_valid ? data.unique_id : "";
    if (const std::string number = NotFinite(data); !number.empty()) {
      staging_.Refuse(line, "its " + number + " is not a finite number", key);
      return;
    }
    if (key.empty()) {
      staging_.Refuse(line, "it names no security");
      return;
    }
    // The initiated date is preferred over the posted date; a date outside the storable years
    // refuses the element.
    const std::optional<int32_t> date = data.date_initiated_valid ? StoredDate(data.date_initiated)
                                        : data.date_posted_valid  ? StoredDate(data.date_posted)
                                                                  : std::nullopt;
    if (!date) {
      staging_.Refuse(line, "it has no date kestra can store", key);
      return;
    }
    if (data.fi_id_corrected_valid) {
      staging_.Refuse(line, "it corrects another transaction, which kestra does not do", key);
      return;
    }
    StagedRecord staged;
    staged.line = line;
    if (data.fi_id_valid) staged.downloadId = data.fi_id;
    staged.record.date = *date;
    // Stays true unless Typed changes it, which only TypedSplit does.
    staged.madeUpDescription = true;
    staged.downloadId = fitid;
    if (std::string why = Typed(type, data, staged); !why.empty()) {
      staging_.Refuse(line, why, key);
      return;
    }
    // Records land in their group in callback order, which follows file order within a part and
    // across parts.
    GroupOf(key).records.push_back(std::move(staged));
  }

  void PositionHeld(const OfxPositionData& data) {
    if (!data.unique_id_valid) return;
    const std::string key = data.unique_id;
    // Positions are refused at place 0, since no FITID locates them.
    if (const std::string number = NotFinite(data); !number.empty()) {
      staging_.Refuse(0, "the position of " + key + ": its " + number + " is not a finite number",
                      key);
      return;
    }
    const std::optional<int32_t> date =
        data.date_unit_price_valid ? StoredDate(data.date_unit_price) : std::nullopt;
    if (!date) {
      staging_.Refuse(0, "the position of " + key + " has no price date kestra can store", key);
      return;
    }
    StagedGroup& group = GroupOf(key);
    // Units are kept even without a price, with 0 as the price. A positive price also becomes a
    // Price record on the price date.
    if (data.units_valid)
      group.positions.push_back(
          Position{*date, data.units, data.unit_price_valid ? data.unit_price : 0});
    if (data.unit_price_valid && data.unit_price > 0) {
      StagedRecord staged;
      staged.record.date = *date;
      staged.record.description = "Price";
      staged.record.price = data.unit_price;
      group.records.push_back(std::move(staged));
    }
  }

  void Note(std::string note) { staging_.notes.push_back(std::move(note)); }

  // The security list may come in a later part than the transactions, so names are attached only
  // here. A group whose key no security element named gets no alias and no description.
  Staging Finish() {
    for (StagedGroup& group : staging_.groups) {
      const auto known = securities_.find(group.key);
      if (known != securities_.end()) {
        if (!known->second.ticker.empty()) group.aliases.push_back(known->second.ticker);
        // libofx gives the text as UTF-8 (ofx_preparing.h): the description is the characters
        // its field holds, in code page 437, and only those are counted.
        values::Cp437Text name =
            values::ToCp437(Utf8Prefix(known->second.name, records::kIndexDescriptionLength),
                            values::TextEncoding::kUtf8);
        // Each group's name.unconverted is summed into the staging.
        staging_.unconverted += name.unconverted;
        group.description = std::move(name.text);
      }
    }
    // Moves the staging out; nothing further should be added afterwards.
    return std::move(staging_);
  }

 private:
  struct Known {
    std::string ticker;
    std::string name;
  };

  // The group of a security, found by its key without a search through every group (a group
  // may have been made by an unusable element first).
  StagedGroup& GroupOf(const std::string& key) {
    // Keeps an index rather than a reference, so an entry still holds after the groups vector
    // grows.
    const auto known = groupIndex_.find(key);
    if (known != groupIndex_.end()) return staging_.groups[known->second];
    StagedGroup& group = staging_.Group(key);
    groupIndex_.emplace(key, static_cast<size_t>(&group - staging_.groups.data()));
    return group;
  }

  // A transfer's record: shares out, or shares in at their cost basis or price.
  static std::string TypedTransfer(const OfxTransactionData& data, double units, double unitPrice,
                                   records::TransactionRecord& r) {
    // The direction comes from the transfer action when it is present, otherwise from the sign of
    // units.
    if (units == 0) return "a transfer needs units";
    const bool out = data.transfer_action_valid
                         ? data.transfer_action == OfxTransactionData::OFX_TFERACTION_OUT
                         : units < 0;
    if (out) {
      r.description = "Xfer out";
      // The magnitude is taken, so an OUT with positive units and an unsigned negative transfer
      // both store negative shares.
      r.shares = -std::fabs(units);
      return "";
    }
    if (units < 0) {
      return "a transfer in of a negative number of units, which kestra cannot store";
    }
    if (data.avg_cost_basis_valid && data.avg_cost_basis > 0) {
      r.description = "Xfer in";
      // Example: 10 units with a cost basis of 12.345 give an amount of 123.45 and a price of
      // 12.345.
      r.amount = Cents(data.avg_cost_basis * units);
      r.price = r.amount / units;
      return "";
    }
    if (unitPrice <= 0) return "a transfer in needs a price or a cost basis";
    r.description = "Xfer in";
    r.price = unitPrice;
    r.shares = units;
    return "";
  }

  // A split's record: by its ratio, or by the units held after it.
  static std::string TypedSplit(const OfxTransactionData& data, StagedRecord& staged) {
    records::TransactionRecord& r = staged.record;
    staged.madeUpDescription = false;
    // A positive ratio wins. The label is the two numbers around a colon followed by " split", and
    // it is kept only when it fits in nine characters.
    if (data.numerator_valid && data.denominator_valid && data.numerator > 0 &&
        data.denominator > 0) {
      staged.splitNumerator = data.numerator;
      staged.splitDenominator = data.denominator;
      const std::string ratio =
          ShortestText(data.numerator) + ":" + ShortestText(data.denominator) + " split";
      r.description = ratio.size() <= 9 ? ratio : "Split";
      return "";
    }
    // Without a ratio, the units after the split become the shares, and splitPriceFromHolding
    // marks that the price is to come from the holding.
    if (data.newunits_valid && data.newunits > 0) {
      r.description = "Split";
      r.shares = data.newunits;
      staged.splitPriceFromHolding = true;
      return "";
    }
    return "a split needs its ratio or the units after it";
  }

  // The record of an element as the manual types its kind; or why there is none.
  static std::string Typed(InvTransactionType type, const OfxTransactionData& data,
                           StagedRecord& staged) {
    // Absent numbers count as 0, so a missing total and a zero total are treated alike; commission
    // and fees add up to costs.
    records::TransactionRecord& r = staged.record;
    const double units = data.units_valid ? data.units : 0;
    const double unitPrice = data.unitprice_valid ? data.unitprice : 0;
    const double total = data.amount_valid ? data.amount : 0;
    const double costs =
        (data.commission_valid ? data.commission : 0) + (data.fees_valid ? data.fees : 0);
    if (unitPrice < 0) return "its unit price is negative";
    switch (type) {
      case OFX_BUYDEBT:
      case OFX_BUYMF:
      case OFX_BUYOPT:
      case OFX_BUYOTHER:
      case OFX_BUYSTOCK: {
        if (units < 0) return "a buy of a negative number of units, which kestra cannot store";
        // Example without a total: 10 units at 5 with costs of 1 pay 51, at a price of 5.1.
        const double paid = total != 0 ? std::fabs(total) : Cents(units * unitPrice + costs);
        if (units == 0 || paid <= 0) return "a buy needs units and a total";
        r.description = "Purchase";
        r.amount = paid;
        r.price = paid / units;
        return "";
      }
      case OFX_SELLDEBT:
      case OFX_SELLMF:
      case OFX_SELLOPT:
      case OFX_SELLOTHER:
      case OFX_SELLSTOCK: {
        const double sold = std::fabs(units);
        // Without a total, received is units times price minus costs. The amount is stored
        // negative and the shares positive, and the price falls back to received over units.
        const double received = total != 0 ? std::fabs(total) : Cents(sold * unitPrice - costs);
        if (sold == 0 || received <= 0) return "a sale needs units and a total";
        r.description = "Sale";
        r.amount = -received;
        r.price = unitPrice > 0 ? unitPrice : received / sold;
        r.shares = sold;
        return "";
      }
      case OFX_REINVEST: {
        if (units < 0) {
          return "a reinvestment of a negative number of units, which kestra cannot store";
        }
        // Without a unit price, the price is the absolute total over the units.
        const double price = unitPrice > 0 ? unitPrice : (units > 0 ? std::fabs(total) / units : 0);
        if (units == 0 || price <= 0) return "a reinvestment needs units and a price";
        r.description = "Reinvest";
        r.price = price;
        r.shares = units;
        return "";
      }
      case OFX_INCOME:
        if (total == 0) return "an income needs a total";
        // Money received is a dividend; money taken back is a charge.
        r.description = total > 0 ? "Dividend" : "Reversal";
        // The sign is reversed: an income of 25 is stored as -25, as a Dividend.
        r.amount = -total;
        return "";
      case OFX_INVEXPENSE:
        if (total == 0) return "an expense needs a total";
        // Money paid is a service charge; money paid back is received, as a dividend is.
        r.description = total < 0 ? "Expense" : "Refund";
        // An expense of -10 is stored as 10, as an Expense; a positive total is stored negative,
        // as a Refund.
        r.amount = -total;
        return "";
      case OFX_TRANSFER:
        return TypedTransfer(data, units, unitPrice, r);
      case OFX_SPLIT:
        return TypedSplit(data, staged);
      default:
        return TypeName(type) + " has no kestra kind";
    }
  }

  // Where in the user's own file an element's FITID stands: its line, or in a file of one line
  // its byte counted from 1; 0 when it is not found. Elements come in file order, so of equal
  // FITIDs the first after the last one placed is taken.
  int64_t PositionOf(const std::string& fitid) {
    // An element without a FITID is placed at 0.
    if (fitid.empty()) return 0;
    if (!fitidsFound_) FindFitids();
    const auto found = fitids_.find(fitid);
    if (found == fitids_.end()) return 0;
    const std::vector<size_t>& places = found->second;
    // Takes the first place of this FITID at or after searchFrom_, and falls back to its first
    // place once all have been used. With places 100 and 900: 100, then 900, then 100 again.
    const auto next = std::lower_bound(places.begin(), places.end(), searchFrom_);
    const size_t at = next != places.end() ? *next : places.front();
    searchFrom_ = at + 1;
    if (oneLine_) return static_cast<int64_t>(at) + 1;
    return std::upper_bound(lineBreaks_.begin(), lineBreaks_.end(), at) - lineBreaks_.begin() + 1;
  }

  // Every FITID of the file with the places it stands (libofx gives it trimmed, in UTF-8), and
  // where the lines end: one pass, however many elements there are.
  void FindFitids() {
    // Set first, so the file is scanned at most once per staging.
    fitidsFound_ = true;
    constexpr std::string_view kMark = "<FITID>";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (size_t at = bytes_.find(kMark); at != std::string_view::npos;
         at = bytes_.find(kMark, at + 1)) {
      // A value is read after spaces and tabs, up to '<' or a line break, with trailing blanks
      // trimmed. It is converted to UTF-8 so that it matches libofx's fi_id. The places of <FITID>
      // go in increasing order.
      size_t from = at + kMark.size();
      while (from < bytes_.size() && (bytes_[from] == ' ' || bytes_[from] == '\t')) ++from;
      size_t to = from;
      while (to < bytes_.size() && bytes_[to] != '<' && bytes_[to] != '\n') ++to;
      while (to > from && blank(bytes_[to - 1])) --to;
      const std::string_view id = bytes_.substr(from, to - from);
      fitids_[encoding_ == values::TextEncoding::kUtf8 ? std::string(id)
                                                       : values::ToUtf8(id, encoding_)]
          .push_back(at);
    }
    // Every line break's byte offset, in increasing order, for the binary search in PositionOf.
    for (size_t i = bytes_.find('\n'); i != std::string_view::npos; i = bytes_.find('\n', i + 1)) {
      lineBreaks_.push_back(i);
    }
  }

  std::string_view bytes_;
  bool oneLine_ = false;
  Staging staging_;
  std::map<std::string, Known> securities_;
  std::unordered_map<std::string, size_t> groupIndex_;
  values::TextEncoding encoding_;
  bool fitidsFound_ = false;
  std::unordered_map<std::string, std::vector<size_t>> fitids_;  // each FITID's places in order
  size_t searchFrom_ = 0;
  std::vector<size_t> lineBreaks_;  // where each line ends
};

// Each callback casts the user data back to the OfxStaging that ReadDocument registered, and
// returns 0.
int OnSecurity(const OfxSecurityData data, void* staging) {
  static_cast<OfxStaging*>(staging)->Security(data);
  return 0;
}
int OnTransaction(const OfxTransactionData data, void* staging) {
  static_cast<OfxStaging*>(staging)->Transaction(data);
  return 0;
}
int OnPosition(const OfxPositionData data, void* staging) {
  static_cast<OfxStaging*>(staging)->PositionHeld(data);
  return 0;
}

// A scratch copy of the bytes for libofx, removed with this object.
class ScratchFile {
 public:
  // Uses mkstemp in the system temp directory, or in /tmp when that cannot be found, and repeats
  // partial writes. A failed write leaves the path empty and removes the partly written file.
  explicit ScratchFile(std::string_view bytes) {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "kestra-ofx-XXXXXX").string();
    if (error) pattern = "/tmp/kestra-ofx-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    path_ = pattern;
    for (size_t written = 0; written < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) {
        path_.clear();
        break;
      }
      written += static_cast<size_t>(n);
    }
    close(fd);
    if (path_.empty()) std::remove(pattern.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One document read by libofx into the staging; the reason it is refused, or empty.
std::string ReadDocument(const std::string& document, OfxStaging& staging) {
  // The scratch file lives until the function returns, after libofx has closed it.
  const ScratchFile scratch(document);
  if (scratch.path().empty()) return "no scratch copy of it could be written for libofx";
  int result = 0;
  std::string printed;
  {
    // The inner scope ends the capture before the printed text is examined.
    CapturedOutput captured;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_security_cb(context, OnSecurity, &staging);
    ofx_set_transaction_cb(context, OnTransaction, &staging);
    ofx_set_position_cb(context, OnPosition, &staging);
    result = libofx_proc_file(context, scratch.path().c_str(), OFX);
    libofx_free_context(context);
    printed = captured.Text();
  }
  const std::string error = FirstError(printed);
  // Any printed error refuses the part, even when libofx returned 0.
  if (result != 0 || !error.empty()) {
    return "libofx cannot read it: " + (error.empty() ? "it is no OFX file" : error);
  }
  return "";
}

std::string PlanDetailsNote(int64_t count) {
  return "its 401(k) details (" + std::to_string(count) + (count == 1 ? " element" : " elements") +
         ": the plan, its balances, the source of each transaction's money, loan and withdrawal "
         "parts) were left out, as kestra keeps none of them";
}

}  // namespace

OfxReading ReadOfx(std::string_view bytes, const OfxReadingOptions& options) {
  OfxReading reading;
  // Only errors are printed, without positions in libofx's own scratch files.
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
  ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
  // These are libofx's global settings, set again on each call.
  ofx_ERROR_msg = 1;
  ofx_show_position = 0;

  const PreparedOfx prepared = PrepareOfx(bytes);
  const OfxParts parts(prepared.text, options.transactionsPerPart);
  // Given the original bytes and the chosen encoding, so that FITIDs are found where the user's
  // own file has them.
  OfxStaging staging(bytes, prepared.encoding);
  for (size_t i = 0; i < parts.size(); ++i) {
    // A refusal from any part ends the reading, and the reading then returns without a finished
    // staging.
    reading.refusal = ReadDocument(parts.Part(i), staging);
    if (!reading.refusal.empty()) return reading;
    // Progress is reported only when there are several parts, after each part, as transactions
    // done so far and in total.
    if (options.progress && parts.size() > 1) {
      options.progress(parts.TransactionsThrough(i), parts.transactions());
    }
  }
  // The note is added once for the whole file, because PrepareOfx counted the removed elements
  // before splitting.
  if (prepared.planDetailsLeftOut > 0) staging.Note(PlanDetailsNote(prepared.planDetailsLeftOut));
  reading.staging = staging.Finish();
  return reading;
}

}  // namespace kestra::ingest

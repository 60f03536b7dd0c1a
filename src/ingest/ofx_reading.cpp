#include "ingest/ofx_reading.h"

#include <libofx/libofx.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

namespace kestra::ingest {

namespace {

double Cents(double amount) {
  return std::round(amount * 100) / 100;
}

std::optional<int32_t> StoredDate(time_t when) {
  // libofx gives a date without a time as 10:59 UTC, so the UTC day is the date the file gives.
  std::tm parts{};
  if (gmtime_r(&when, &parts) == nullptr) return std::nullopt;
  const int year = parts.tm_year + 1900;
  if (year < 1583 || year > 9999) return std::nullopt;
  return year * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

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

// What libofx prints while it reads is caught in a scratch file, never shown: its first error
// becomes the reason a file is refused.
class CapturedOutput {
 public:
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
  ~CapturedOutput() {
    Restore();
    if (scratch_ != nullptr) std::fclose(scratch_);
  }

  // Everything printed, once the output is back where it was.
  std::string Text() {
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
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "an error" : text.substr(first);
}

class OfxStaging {
 public:
  explicit OfxStaging(std::string_view bytes) : bytes_(bytes) {}

  void Security(const OfxSecurityData& data) {
    if (!data.unique_id_valid) return;
    Known& known = securities_[data.unique_id];
    if (data.ticker_valid) known.ticker = data.ticker;
    if (data.secname_valid) known.name = data.secname;
  }

  void Transaction(const OfxTransactionData& data) {
    if (!data.invtransactiontype_valid) {
      ++staging_.passedOver;  // a bank or card transaction
      return;
    }
    const InvTransactionType type = data.invtransactiontype;
    if (type == OFX_JRNLFUND || type == OFX_MARGININTEREST || type == OFX_INVBANKTRAN) {
      ++staging_.passedOver;
      return;
    }
    const int64_t line = LineOf(data.fi_id_valid ? data.fi_id : "");
    if (!data.unique_id_valid) {
      staging_.Refuse(line, "it names no security");
      return;
    }
    const std::string key = data.unique_id;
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
    staged.madeUpDescription = true;
    if (std::string why = Typed(type, data, staged); !why.empty()) {
      staging_.Refuse(line, why, key);
      return;
    }
    staging_.Group(key).records.push_back(std::move(staged));
  }

  void PositionHeld(const OfxPositionData& data) {
    if (!data.unique_id_valid) return;
    const std::string key = data.unique_id;
    const std::optional<int32_t> date =
        data.date_unit_price_valid ? StoredDate(data.date_unit_price) : std::nullopt;
    if (!date) {
      staging_.Refuse(0, "the position of " + key + " has no price date kestra can store", key);
      return;
    }
    StagedGroup& group = staging_.Group(key);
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

  Staging Finish() {
    for (StagedGroup& group : staging_.groups) {
      const auto known = securities_.find(group.key);
      if (known != securities_.end()) {
        if (!known->second.ticker.empty()) group.aliases.push_back(known->second.ticker);
        group.description = known->second.name;
      }
    }
    return std::move(staging_);
  }

 private:
  struct Known {
    std::string ticker;
    std::string name;
  };

  // The record of an element as the manual types its kind; or why there is none.
  static std::string Typed(InvTransactionType type, const OfxTransactionData& data,
                           StagedRecord& staged) {
    records::TransactionRecord& r = staged.record;
    const double units = data.units_valid ? std::fabs(data.units) : 0;
    const double unitPrice = data.unitprice_valid ? std::fabs(data.unitprice) : 0;
    const double total = data.amount_valid ? std::fabs(data.amount) : 0;
    const double costs =
        (data.commission_valid ? data.commission : 0) + (data.fees_valid ? data.fees : 0);
    switch (type) {
      case OFX_BUYDEBT:
      case OFX_BUYMF:
      case OFX_BUYOPT:
      case OFX_BUYOTHER:
      case OFX_BUYSTOCK: {
        const double paid = total > 0 ? total : Cents(units * unitPrice + costs);
        if (units <= 0 || paid <= 0) return "a buy needs units and a total";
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
        const double received = total > 0 ? total : Cents(units * unitPrice - costs);
        if (units <= 0 || received <= 0) return "a sale needs units and a total";
        r.description = "Sale";
        r.amount = -received;
        r.price = unitPrice > 0 ? unitPrice : received / units;
        r.shares = units;
        return "";
      }
      case OFX_REINVEST: {
        const double price = unitPrice > 0 ? unitPrice : (units > 0 ? total / units : 0);
        if (units <= 0 || price <= 0) return "a reinvestment needs units and a price";
        r.description = "Reinvest";
        r.price = price;
        r.shares = units;
        return "";
      }
      case OFX_INCOME:
        if (total <= 0) return "an income needs a total";
        r.description = "Dividend";
        r.amount = -total;
        return "";
      case OFX_INVEXPENSE:
        if (total <= 0) return "an expense needs a total";
        r.description = "Expense";
        r.amount = total;
        return "";
      case OFX_TRANSFER: {
        if (units <= 0) return "a transfer needs units";
        const bool out = data.transfer_action_valid
                             ? data.transfer_action == OfxTransactionData::OFX_TFERACTION_OUT
                             : data.units < 0;
        if (out) {
          r.description = "Xfer out";
          r.shares = -units;
          return "";
        }
        if (data.avg_cost_basis_valid && data.avg_cost_basis > 0) {
          r.description = "Xfer in";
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
      case OFX_SPLIT: {
        staged.madeUpDescription = false;
        if (data.numerator_valid && data.denominator_valid && data.numerator > 0 &&
            data.denominator > 0) {
          staged.splitNumerator = data.numerator;
          staged.splitDenominator = data.denominator;
          const std::string ratio =
              ShortestText(data.numerator) + ":" + ShortestText(data.denominator) + " split";
          r.description = ratio.size() <= 9 ? ratio : "Split";
          return "";
        }
        if (data.newunits_valid && data.newunits > 0) {
          r.description = "Split";
          r.shares = data.newunits;
          staged.splitPriceFromHolding = true;
          return "";
        }
        return "a split needs its ratio or the units after it";
      }
      default:
        return TypeName(type) + " has no kestra kind";
    }
  }

  // The line of the file on which an element's FITID stands (0 when it is not found).
  int64_t LineOf(std::string_view fitid) {
    if (fitid.empty()) return 0;
    const std::string mark = "<FITID>" + std::string(fitid);
    size_t at = bytes_.find(mark, searchFrom_);
    if (at == std::string_view::npos) at = bytes_.find(mark);
    if (at == std::string_view::npos) return 0;
    // Lines are counted from the last one found, as elements come in file order.
    if (at < countedTo_) {
      countedTo_ = 0;
      countedLines_ = 1;
    }
    for (size_t i = countedTo_; i < at; ++i) {
      if (bytes_[i] == '\n') ++countedLines_;
    }
    countedTo_ = at;
    searchFrom_ = at + mark.size();
    return countedLines_;
  }

  std::string_view bytes_;
  Staging staging_;
  std::map<std::string, Known> securities_;
  size_t searchFrom_ = 0;
  size_t countedTo_ = 0;
  int64_t countedLines_ = 1;
};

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

}  // namespace

OfxReading ReadOfx(std::string_view bytes) {
  OfxReading reading;
  const ScratchFile scratch(bytes);
  if (scratch.path().empty()) {
    reading.refusal = "no scratch copy of it could be written for libofx";
    return reading;
  }
  // Only errors are printed, without positions in libofx's own scratch files.
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
  ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
  ofx_ERROR_msg = 1;
  ofx_show_position = 0;

  OfxStaging staging(bytes);
  int result = 0;
  std::string printed;
  {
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
  if (result != 0 || !error.empty()) {
    reading.refusal = "libofx cannot read it: " + (error.empty() ? "it is no OFX file" : error);
    return reading;
  }
  reading.staging = staging.Finish();
  return reading;
}

}  // namespace kestra::ingest

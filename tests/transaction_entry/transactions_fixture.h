// A program on the headless 25-line screen with the investment file FUND.dat open as the current
// one, and the bytes such a file holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "records/record_layouts.h"
#include "shell/program_fixture.h"

namespace kestra::transaction_entry {

class TransactionsTest : public shell::ProgramTest {
 protected:
  TransactionsTest() {
    program.screen().SetColor(program.settings.colors.fore, program.settings.colors.back);
    program.screen().ClearScreen();
  }

  // Writes the file (when given bytes) and opens it as the program opens an investment.
  void OpenFund(std::string_view bytes = {}) {
    if (!bytes.empty()) dir.Write("FUND.dat", bytes);
    OpenCurrent("fund", "");
  }
  std::string FundBytes() const { return dir.Read("FUND.dat"); }

  // Record 1: version 5, the free-list head, zeros.
  static std::string Header(int32_t freeHead) {
    std::string bytes(41, '\0');
    records::PutInt16({bytes.data(), 41}, 0, 5);
    records::PutInt32({bytes.data(), 41}, 2, freeHead);
    return bytes;
  }
  static records::TransactionRecord Transaction(int32_t date, int16_t sequence,
                                                std::string_view description, double amount,
                                                double price, double shares) {
    records::TransactionRecord t;
    t.date = date;
    t.sequence = sequence;
    t.description = std::string(description);
    t.description.resize(9, ' ');
    t.amount = amount;
    t.price = price;
    t.shares = shares;
    return t;
  }
  static std::string Bytes(const records::TransactionRecord& t) {
    const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Live(int32_t date, int16_t sequence, std::string_view description,
                          double amount = 0, double price = 0, double shares = 0) {
    return Bytes(Transaction(date, sequence, description, amount, price, shares));
  }
  // A freed record: status 0 and the link; the rest of it as it was.
  static std::string Freed(std::string record, int32_t link) {
    records::PutInt16({record.data(), 41}, 0, 0);
    records::PutInt32({record.data(), 41}, 2, link);
    return record;
  }

  // A row of the screen as shown, without trailing blanks.
  static std::string Row(const console::Screen& shown, int row) {
    std::string text = shown.RowText(shown.visiblePage(), row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // True when some row of the screen as shown holds the text.
  static bool Shows(const console::Screen& shown, std::string_view text) {
    for (int row = 1; row <= shown.lines(); ++row) {
      if (shown.RowText(shown.visiblePage(), row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace kestra::transaction_entry

// The File menu's commands on a program over a temporary directory: kestra.dat and investment
// files written from records, opened as the program opens them, and the screen as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "records/record_layouts.h"
#include "shell/program_fixture.h"
#include "support/temp_dir.h"

namespace kestra::file_commands {

class StoreCommandTest : public shell::ProgramTest {
 public:
  static std::string Bytes(const auto& array) { return std::string(array.begin(), array.end()); }

  // Record 1: the version and the free-list head, zeros after them.
  static std::string Header(int length, int32_t freeHead = -1, int16_t version = 5) {
    std::string bytes(static_cast<size_t>(length), '\0');
    records::PutInt16({bytes.data(), bytes.size()}, 0, version);
    records::PutInt32({bytes.data(), bytes.size()}, 2, freeHead);
    return bytes;
  }
  static std::string Entry(const std::string& typed, const std::string& description) {
    records::IndexRecord r;
    r.name = records::NameKey(typed);
    r.description.replace(0, description.size(), description);
    return Bytes(records::EncodeIndexRecord(r));
  }
  // A free record: status 0 and the link, zeros after it.
  static std::string Free(int length, int32_t link = -1) {
    std::string bytes(static_cast<size_t>(length), '\0');
    records::PutInt32({bytes.data(), bytes.size()}, 2, link);
    return bytes;
  }
  static std::string Transaction(int32_t date, int16_t sequence, double amount) {
    records::TransactionRecord t;
    t.date = date;
    t.sequence = sequence;
    t.description = "Purchase ";
    t.amount = amount;
    t.price = 10;
    t.shares = amount / 10;
    return Bytes(records::EncodeTransactionRecord(t));
  }

 protected:
  // kestra.dat with these bytes, open as start-up leaves it.
  void StartWithIndex(const std::string& bytes) {
    dir.Write("kestra.dat", bytes);
    OpenDirectory();
  }
  // An investment made current, as Open leaves it.
  void OpenAsCurrent(const std::string& typed, const std::string& description) {
    OpenCurrent(typed, description);
  }

  // Every row of a screen, without trailing blanks, joined by "\n".
  static std::string ShownText(const console::Screen& screen) {
    std::string text;
    for (int row = 1; row <= screen.lines(); ++row) {
      std::string line = screen.RowText(screen.visiblePage(), row);
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }
  // Checks, at this point of the script, that the screen shows a text.
  void ExpectShown(const std::string& text) {
    console.Then([text](const console::Screen& shown) {
      EXPECT_NE(ShownText(shown).find(text), std::string::npos)
          << "expected \"" << text << "\" on\n"
          << ShownText(shown);
    });
  }
  void ExpectNotShown(const std::string& text) {
    console.Then([text](const console::Screen& shown) {
      EXPECT_EQ(ShownText(shown).find(text), std::string::npos)
          << "did not expect \"" << text << "\" on\n"
          << ShownText(shown);
    });
  }
};

}  // namespace kestra::file_commands

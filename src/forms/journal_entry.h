// One dated entry of a journal as its postings, and the accounts a journal uses, so that each
// writer declares them before the entries.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestra::forms {

struct Posting {
  std::string account;
  std::string amount;  // empty: the program works it out so the entry balances
};

class JournalEntries {
 public:
  // An entry with its heading line; an entry without postings is written as a comment.
  void Add(const std::string& heading, const std::vector<Posting>& postings,
           const std::string& emptyNote);
  // A line of its own (a price directive).
  void AddLine(const std::string& line) { body_ += line + "\n"; }
  void Use(const std::string& account) { accounts_.insert(account); }

  const std::set<std::string>& accounts() const { return accounts_; }
  const std::string& body() const { return body_; }

 private:
  std::set<std::string> accounts_;
  std::string body_;
};

}  // namespace kestra::forms

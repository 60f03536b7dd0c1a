/*
 * Appends each entry's text to the journal body and records each posting's account for the
 * writer's declarations.
 */
#include "forms/journal_entry.h"

namespace kestra::forms {

void JournalEntries::Add(const std::string& heading, const std::vector<Posting>& postings,
                         const std::string& emptyNote) {
  // An empty entry writes only a comment line and records no account.
  if (postings.empty()) {
    body_ += "; " + heading + ": " + emptyNote + "\n\n";
    return;
  }
  body_ += heading + "\n";
  for (const Posting& posting : postings) {
    accounts_.insert(posting.account);
    body_ += "    " + posting.account;
    if (!posting.amount.empty()) body_ += "  " + posting.amount;
    body_ += "\n";
  }
  body_ += "\n";
}

}  // namespace kestra::forms

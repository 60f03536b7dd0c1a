// An OFX or QFX download (OFX 1.x SGML or 2.x XML) read with libofx into staged records, one
// group per security (keyed by its unique id, CUSIP as a rule; its ticker an alias), as the
// manual types each kind:
//   BUY...          purchase: the total paid, at the total per unit (commission and fees
//                   included, so the shares the listing works out are the units bought)
//   SELL...         sale: the total received (negative), the unit price, the units sold
//   REINVEST        reinvestment: the unit price and the units bought
//   INCOME          cash dividend: the total received (negative); an income taken back (a
//                   negative TOTAL) is a charge of what was taken
//   INVEXPENSE      service charge: the total paid; an expense paid back (a positive TOTAL) is
//                   money received, as a dividend is
//   TRANSFER out    fee in shares: the units taken (negative)
//   TRANSFER in     purchase at its average cost basis when it carries one, else a reinvestment
//                   at its unit price
//   SPLIT           split: the balance after it (the holding before it times the ratio) and
//                   the last price restated, "2:1 split" as its description
// and each position of the statement's position list a price update at its price date.
// Signs are never turned round. Shares coming in (a buy, a reinvestment, a transfer in) of a
// negative count are a reversal kestra cannot store: unusable. Shares going out (a sale, a
// transfer out) count the same written either way, as OFX writes them negative and several
// brokers as the count sold; so does the TOTAL of a buy or a sale, whose sign brokers write
// either way too. A negative unit price, or a number that is not finite (NaN, infinity) in any
// field, makes a transaction unusable.
// Transactions of cash only (bank transactions, margin interest, cash journals) concern no
// investment and are passed over; the other kinds (return of capital, security journals, option
// closures, corrections) cannot be used and are noted with the line of their FITID (the byte
// of it in a file of one line).
// Dates are the days the file states, in its own zone; a security's name becomes code page
// 437 (ofx_preparing.h says what libofx is given).
//
// A file libofx cannot read, or in which it reports an error, is refused whole; what libofx
// prints is kept from the user and its first error given as the reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ingest/staged.h"

namespace kestra::ingest {

struct OfxReadingOptions {
  // Told after each part of a download read in parts: the transactions read so far, and all.
  std::function<void(int64_t read, int64_t total)> progress;
  // The most transactions libofx reads at once: its time grows with the square of a
  // statement's transactions, so a longer statement is read in parts.
  int64_t transactionsPerPart = 1000;
};

struct OfxReading {
  Staging staging;
  std::string refusal;  // why the file is refused whole; empty when it was read
};

// Reads the bytes of an OFX file (libofx reads files by path: each part is written to a
// temporary file, removed after).
OfxReading ReadOfx(std::string_view bytes, const OfxReadingOptions& options = {});

}  // namespace kestra::ingest

// An OFX or QFX download (OFX 1.x SGML or 2.x XML) read with libofx into staged records, one
// group per security (keyed by its unique id, CUSIP as a rule; its ticker an alias), as the
// manual types each kind:
//   BUY...          purchase: the total paid, at the total per unit (commission and fees
//                   included, so the shares the listing works out are the units bought)
//   SELL...         sale: the total received (negative), the unit price, the units sold
//   REINVEST        reinvestment: the unit price and the units bought
//   INCOME          cash dividend: the total received (negative)
//   INVEXPENSE      service charge: the total paid
//   TRANSFER out    fee in shares: the units taken (negative)
//   TRANSFER in     purchase at its average cost basis when it carries one, else a reinvestment
//                   at its unit price
//   SPLIT           split: the balance after it (the holding before it times the ratio) and
//                   the last price restated, "2:1 split" as its description
// and each position of the statement's position list a price update at its price date.
// Transactions of cash only (bank transactions, margin interest, cash journals) concern no
// investment and are passed over; the other kinds (return of capital, security journals, option
// closures, corrections) cannot be used and are noted with the line of their FITID.
//
// A file libofx cannot read, or in which it reports an error, is refused whole; what libofx
// prints is kept from the user and its first error given as the reason.
#pragma once

#include <string>
#include <string_view>

#include "ingest/staged.h"

namespace kestra::ingest {

struct OfxReading {
  Staging staging;
  std::string refusal;  // why the file is refused whole; empty when it was read
};

// Reads the bytes of an OFX file (libofx reads files by path: they are written to a temporary
// file, removed after).
OfxReading ReadOfx(std::string_view bytes);

}  // namespace kestra::ingest

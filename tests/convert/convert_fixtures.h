// Data files of the old versions 3.0 and 4.x and the current-version files they must become,
// written out byte for byte (numbers as little-endian hex, texts as their characters).
//
// Numbers used below:
//   single 101 = 00 00 ca 42, 991231 = f0 ff 71 49, 951231 = f0 3b 68 49, 950315 = b0 02 68 49
//   int32 19000101 = 25 eb 21 01, 19991231 = bf 0a 31 01, 19951231 = 7f 6e 30 01,
//         19950315 = eb 6a 30 01, 19920315 = bb f5 2f 01, 19930101 = f5 1b 30 01
//   double 0 = 00 00 00 00 00 00 00 00, 2.5 = .. 04 40, 10 = .. 24 40, 12.5 = .. 29 40,
//          -12.5 = .. 29 c0, 25 = .. 39 40, -25 = .. 39 c0, 40 = .. 44 40, 100 = .. 59 40,
//          -0.25 = .. d0 bf (the six bytes before each are 00)
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace kestra::convert::fixtures {

using testing::FromHex;

inline std::string Zeros(size_t n) {
  return std::string(n, '\0');
}

// ---- version 3.0 ----

// The 3.0 header of the index: version word 0, then bytes nobody reads.
inline std::string Index30Header(const char* versionWord = "00 00") {
  return FromHex(versionWord) + FromHex("ff ff ff ff 12 34") + Zeros(52);
}

inline const std::string kDescription50 = "Growth fund, distributions reinvested, since 1988.";

// kestra.dat of version 3.0 (60-byte records), 4 data records and 8 bytes of a partial one.
inline std::string Index30() {
  return Index30Header() +                                                     //
         FromHex("01 00") + "FUND    " + kDescription50 +                      // 2 live
         FromHex("00 00 ff ff ff ff") + "GONE" + std::string(50, 'x') +        // 3 free
         FromHex("02 00") + "OTHER   " + "Bond fund" + std::string(41, ' ') +  // 4 live (2)
         FromHex("01 00") + "MISSING " + "No file" + std::string(43, ' ') +    // 5 live
         FromHex("01 00") + "PART  ";                                          // partial, ignored
}

inline std::string Investment30Header() {
  return FromHex("01 00 ff ff ff ff") + Zeros(35);
}

// FUND.DAT of version 3.0 (41-byte records): 6 data records and 10 bytes of a partial one.
inline std::string Fund30() {
  return Investment30Header() +
         // 2 live: 1 January 1900, a positive amount without a price
         FromHex("01 00 | 00 00 ca 42 | 00 00") + "Dividend " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         // 3 free
         FromHex("00 00 | ff ff ff ff | 00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 04 40") +
         // 4 status 2: not carried over
         FromHex("02 00 | f0 ff 71 49 | 00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 04 40") +
         // 5 live: 31 December 1999, 25 at a price of 10
         FromHex("01 00 | f0 ff 71 49 | 01 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 04 40") +
         // 6 live: 31 December 1995 (not representable in single precision), -25 without price
         FromHex("01 00 | f0 3b 68 49 | 00 00") + "Sale     " +
         FromHex("00 00 00 00 00 00 39 c0 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         // 7 live: 15 March 1995, amount 0 without price
         FromHex("01 00 | b0 02 68 49 | 00 00") + "Price    " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         FromHex("01 00 | f0 ff 71 49 | 00 00 50 61");  // partial, ignored
}

// OTHER's file of version 3.0: the header record alone.
inline std::string Other30() {
  return Investment30Header();
}

// ---- the current version, as converted from 3.0 ----

inline std::string IndexHeader5() {
  return FromHex("05 00 ff ff ff ff") + Zeros(56);
}

inline std::string InvestmentHeader5() {
  return FromHex("05 00 ff ff ff ff") + Zeros(35);
}

inline std::string Index30As5() {
  return IndexHeader5() +                                                      //
         FromHex("05 00") + "FUND    " + kDescription50 + "  " +               //
         FromHex("05 00") + "OTHER   " + "Bond fund" + std::string(43, ' ') +  //
         FromHex("05 00") + "MISSING " + "No file" + std::string(45, ' ');
}

inline std::string Fund30As5() {
  return InvestmentHeader5() +  //
         FromHex("05 00 | 25 eb 21 01 | 00 00") + "Dividend " +
         FromHex("00 00 00 00 00 00 39 c0 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         FromHex("05 00 | bf 0a 31 01 | 01 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 04 40") +
         FromHex("05 00 | 7f 6e 30 01 | 00 00") + "Sale     " +
         FromHex("00 00 00 00 00 00 39 c0 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         FromHex("05 00 | eb 6a 30 01 | 00 00") + "Price    " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00");
}

inline std::string Other30As5() {
  return InvestmentHeader5();
}

// The console of a 3.0 run answered with y, after the question.
inline const std::string kRun30Progress =
    "\n"
    "Converting version 3.0 to 5 \n"
    "Re-formating Kestra.dat .... Done.\n"
    "Re-formating FUND    .dat ...... Done.\n"
    "Re-formating OTHER   .dat  Done.\n"
    "Re-formating MISSING .dat  Can't find it\n"
    "Finished.  When you are sure the new files are OK, you may delete the old files.\n"
    "End of Kesmend.exe\n";

inline const std::string kQuestion =
    "This program will rename all your Quillfund data files with\n"
    "the extension '.BAK'.  Then, it will re-format those data files created with\n"
    "version 3.0, or any version of 4.X to version 5.  If this is NOT what you want\n"
    "to do, press 'N' now.  Continue (Y/N)? \n";

// ---- version 4.x ----

inline std::string Index4xHeader() {
  return FromHex("04 00 ff ff ff ff") + Zeros(56);
}

// kestra.dat of version 4.x (62-byte records): a description with a code-page byte (0x82).
inline std::string Index4x() {
  return Index4xHeader() +                                                  //
         FromHex("04 00") + "FUND    " + "Caf" + FromHex("82") + " fund" +  //
         std::string(43, ' ') +                                             // 2 live
         FromHex("00 00 ff ff ff ff") + std::string(56, '?') +              // 3 free
         FromHex("02 00") + "TWO     " + "Second" + std::string(46, ' ');   // 4 live (2)
}

inline std::string Investment4xHeader() {
  return FromHex("04 00 03 00 00 00") + Zeros(35);
}

inline std::string Fund4x() {
  return Investment4xHeader() +
         // 2 live
         FromHex("04 00 | bb f5 2f 01 | 00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 59 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 24 40") +
         // 3 free
         FromHex("00 00 | ff ff ff ff | 00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 59 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 24 40") +
         // 4 status 2: live in 4.x; a positive amount without a price
         FromHex("02 00 | f5 1b 30 01 | 00 00") + "Dividend " +
         FromHex("00 00 00 00 00 00 29 40 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         // 5 live: a fee charged in shares
         FromHex("04 00 | f5 1b 30 01 | 01 00") + "Fee      " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 d0 bf");
}

inline std::string Two4x() {
  return Investment4xHeader() +  //
         FromHex("04 00 | f5 1b 30 01 | 00 00") + "Split    " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 44 40");
}

inline std::string Index4xAs5() {
  return IndexHeader5() +                                                   //
         FromHex("05 00") + "FUND    " + "Caf" + FromHex("82") + " fund" +  //
         std::string(43, ' ') +                                             //
         FromHex("05 00") + "TWO     " + "Second" + std::string(46, ' ');
}

inline std::string Fund4xAs5() {
  return InvestmentHeader5() +  //
         FromHex("05 00 | bb f5 2f 01 | 00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 59 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 24 40") +
         FromHex("05 00 | f5 1b 30 01 | 00 00") + "Dividend " +
         FromHex("00 00 00 00 00 00 29 c0 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00") +
         FromHex("05 00 | f5 1b 30 01 | 01 00") + "Fee      " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 d0 bf");
}

inline std::string Two4xAs5() {
  return InvestmentHeader5() +  //
         FromHex("05 00 | f5 1b 30 01 | 00 00") + "Split    " +
         FromHex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 44 40");
}

}  // namespace kestra::convert::fixtures

// How a cell's PC attribute (console/attribute.h) is shown on a terminal. One table decides it
// for every depth of colour a terminal may have:
//
//   16 colours  the PC colour by the ANSI number (PC and ANSI order differ: bits 0 and 2 swap,
//               so PC 1 blue is ANSI 4 and PC 4 red is ANSI 1), bright ones as ANSI 8-15
//   8 colours   bright foregrounds 8-15 as their base colour in bold
//   none        monochrome: reversed where the background is lighter than the foreground,
//               bold for bright foregrounds, dim for dark grey (8)
//
// Blink is shown where the terminal has it. Colour pairs are numbered so that white on black,
// the terminal's default pair 0, needs no pair of its own: pair = (back * n + fore) XOR 7, with
// n = 16 or 8 foreground colours.
#pragma once

#include "console/attribute.h"

namespace kestra::terminal {

enum class ColourDepth { kNone, k8, k16 };

struct CellStyle {
  int pair = 0;        // colour pair number (0 without colours)
  int foreground = 7;  // ANSI colour numbers of the pair
  int background = 0;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// PC colour number 0-15 to ANSI colour number 0-15.
constexpr int AnsiColour(int pc) {
  return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

CellStyle StyleOf(console::Attribute attribute, ColourDepth depth, bool canBlink);

// The colour pairs a depth needs (numbered 1 to PairCount() - 1; pair 0 is white on black).
int PairCount(ColourDepth depth);
// The ANSI foreground and background of a pair number.
struct PairColours {
  int foreground;
  int background;
};
PairColours ColoursOfPair(int pair, ColourDepth depth);

// The depth a terminal can show, from its colour and pair counts.
ColourDepth DepthFor(bool hasColours, int colours, int pairs);

}  // namespace kestra::terminal

#include "terminal/colour_map.h"

namespace kestra::terminal {

using console::Attribute;

namespace {

// Perceived lightness of the PC base colours, darkest first: black, blue, red, magenta, green,
// cyan, brown, white.
constexpr int kLightness[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// A bright colour is lighter than its base one, but dark grey (8) stays darker than light grey
// (7): a greyed menu item (8 on 7) must not come out like the highlighted one (7 on 0).
int Lightness(int pc) {
  return kLightness[pc & 7] + ((pc & 8) != 0 ? 4 : 0);
}

}  // namespace

CellStyle StyleOf(Attribute attribute, ColourDepth depth, bool canBlink) {
  const int fore = console::ForegroundOf(attribute);
  const int back = console::BackgroundOf(attribute);
  CellStyle style;
  style.blink = canBlink && console::BlinksIn(attribute);
  switch (depth) {
    case ColourDepth::k16:
      style.foreground = AnsiColour(fore);
      style.background = AnsiColour(back);
      style.pair = (back * 16 + fore) ^ 7;
      break;
    case ColourDepth::k8:
      style.foreground = AnsiColour(fore & 7);
      style.background = AnsiColour(back);
      style.bold = fore >= 8;
      style.pair = (back * 8 + (fore & 7)) ^ 7;
      break;
    case ColourDepth::kNone:
      style.reverse = Lightness(back) > Lightness(fore);
      style.bold = fore >= 9;
      style.dim = fore == 8;
      break;
  }
  return style;
}

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::k16:
      return 128;
    case ColourDepth::k8:
      return 64;
    case ColourDepth::kNone:
      break;
  }
  return 0;
}

PairColours ColoursOfPair(int pair, ColourDepth depth) {
  const int n = depth == ColourDepth::k16 ? 16 : 8;
  const int index = pair ^ 7;
  return {AnsiColour(index % n), AnsiColour(index / n)};
}

ColourDepth DepthFor(bool hasColours, int colours, int pairs) {
  if (!hasColours || colours < 8) return ColourDepth::kNone;
  if (colours >= 16 && pairs >= PairCount(ColourDepth::k16)) return ColourDepth::k16;
  if (pairs >= PairCount(ColourDepth::k8)) return ColourDepth::k8;
  return ColourDepth::kNone;
}

}  // namespace kestra::terminal

// The colours the toolbox draws with, handed over as values (the program's colour settings are
// kept above this layer). Numbers are the old colour numbers (console/attribute.h).
#pragma once

#include "console/attribute.h"

namespace kestra::toolbox {

// Windows and dialogs: text in `fore` on `back`, highlights in `highlight`.
struct Palette {
  int fore = 0;
  int back = 7;
  int highlight = 15;

  console::Attribute Text() const { return console::MakeAttribute(fore, back); }
  console::Attribute Highlight() const { return console::MakeAttribute(highlight, back); }
  // A pressed button and the highlighted line of a list: the window colours reversed.
  console::Attribute Reversed() const { return console::MakeAttribute(back, fore); }
};

// The menu bar and its menus: an item's text and, as its highlight, its access letter; the
// highlighted item likewise; the text of items that cannot be chosen in `disabled`, on the
// background of the item's palette.
struct MenuColors {
  Palette item{0, 7, 15};
  Palette selected{7, 0, 15};
  int disabled = 8;
};

}  // namespace kestra::toolbox

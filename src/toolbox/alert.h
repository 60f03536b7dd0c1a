// The alert box: a message and up to three push buttons in a framed window at the middle of the
// screen. Its geometry, for a text of n characters and a minimum width w on a screen of L lines
// (integer divisions):
//
//   width  W = max(w, n)
//   rows   top = L/2 - W/74 - 1, bottom = top + W/74 + 2   (one more text row per 74 characters)
//   cols   W <= 74: left = 41 - (W + 3)/2, right = left + W + 1, the text centred
//          W >  74: columns 4 to 77, the text left-aligned and wrapped at word boundaries
//
// These are the inside rows and columns: the text fills the rows above the last two, a rule
// joined to the frame is the next-to-last row and the buttons share the last row, spaced evenly.
// The box is not shown (result 0) when it does not fit: top > 1, bottom <= L, at least three
// rows, and an inside width of at least 3 plus, for every non-empty label, the label's length + 7.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "toolbox/ui.h"

namespace kestra::toolbox {

struct AlertGeometry {
  console::Rect inside;
  bool wrapped = false;  // the text is left-aligned and wrapped
  bool fits = false;
};

AlertGeometry ComputeAlertGeometry(int textLength, int minimumWidth,
                                   const std::vector<std::string>& labels, int screenLines);

// Shows the alert and waits for the answer: the number (1-3) of the chosen button, or 0 when the
// box does not fit. Empty labels give no button; an empty first label gives one "OK" button.
// Keys: Tab and Shift+Tab move the highlight round the buttons; Enter and Space choose the
// highlighted one (the first at the start); Esc chooses the button labelled "Cancel" (any case),
// else the highlighted one; a click on a button chooses it. The box closes before the return,
// and the cursor goes to column 1 of the row it was on.
int ShowAlert(Ui& ui, std::string_view text, std::string_view label1 = "",
              std::string_view label2 = "", std::string_view label3 = "", int width = 0);

}  // namespace kestra::toolbox

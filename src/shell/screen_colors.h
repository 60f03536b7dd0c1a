// The "Change Screen Colors" page: a chart of the colours, the nine colour settings with their
// values, and a key for each. A chosen setting is asked for on the page's last row and takes
// effect at once, for the rest of the run; S writes all nine to kestra.cfg.
#pragma once

#include "shell/program.h"

namespace kestra::shell {

// Runs the page until Esc, then hands the colours to the menu bar. The caller redraws the screen.
void ChangeScreenColors(Program& program);

}  // namespace kestra::shell

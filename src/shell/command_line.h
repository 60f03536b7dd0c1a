// The old command-line switches, found anywhere in the line in either case:
//   /NS    no sound
//   /L n   screen lines (default 25)
//   /G n   chart graphics mode (default -1: detect when first needed)
//   /X     the Analysis menu: the figures beyond the old menus (holdings, returns, gains...)
#pragma once

#include <cstdint>
#include <string_view>

namespace kestra::shell {

struct Switches {
  bool soundOff = false;
  int16_t screenLines = 25;
  int16_t graphicsMode = -1;
  bool analysisMenu = false;
};

// `commandLine` is the arguments joined by blanks. A switch's number is the first token after
// it (tokens separated by blanks or commas); a missing or unreadable number reads as 0.
Switches ParseSwitches(std::string_view commandLine);

}  // namespace kestra::shell

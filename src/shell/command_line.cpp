/*
 * Reads the start-up switches by plain substring search on an upper-cased copy of the line, so a
 * switch counts wherever it appears, even inside another word.
 */
#include "shell/command_line.h"

#include <string>

#include "values/next_token.h"
#include "values/number_reading.h"
#include "values/rounding.h"
#include "values/text.h"

namespace kestra::shell {
namespace {

// The number after a switch; 0 (which no screen size or mode accepts) when it does not fit.
int16_t NumberAfter(const std::string& line, size_t switchEnd) {
  std::string rest = line.substr(switchEnd);
  // The first token after the switch is its number: for "/L43,/G2" the rest "43,/G2" gives 43.
  const std::string token = values::NextToken(rest, " ,");
  // A number that cannot be read or does not fit 16 bits becomes 0 rather than a clipped value.
  return values::ToInt16(values::ReadNumber(token)).value_or(0);
}

}  // namespace

Switches ParseSwitches(std::string_view commandLine) {
  const std::string line = values::UpperAscii(values::TrimLeftView(commandLine));
  Switches switches;
  switches.soundOff = line.find("/NS") != std::string::npos;
  switches.analysisMenu = line.find("/X") != std::string::npos;
  if (const size_t at = line.find("/L"); at != std::string::npos) {
    switches.screenLines = NumberAfter(line, at + 2);
  }
  if (const size_t at = line.find("/G"); at != std::string::npos) {
    switches.graphicsMode = NumberAfter(line, at + 2);
  }
  return switches;
}

}  // namespace kestra::shell

/*
 * Supplies the default colour sets and the table linking each kestra.cfg label to its setting;
 * that order is used both to read and to write the file.
 */
#include "shell/colors.h"

namespace kestra::shell {

ColorSettings ColourDefaults() {
  return ColorSettings{};
}

ColorSettings MonochromeDefaults() {
  // Starts from the colour defaults and changes four: background and border to 0, column titles
  // and prompts to 7.
  ColorSettings c;
  c.back = 0;
  c.border = 0;
  c.column = 7;
  c.prompt = 7;
  return c;
}

const std::array<ColorSetting, 9> kConfigurationOrder = {{
    {"fore: ", &ColorSettings::fore},
    {"back: ", &ColorSettings::back},
    {"border: ", &ColorSettings::border},
    {"intense: ", &ColorSettings::intense},
    {"disabled: ", &ColorSettings::disabled},
    {"column: ", &ColorSettings::column},
    {"prompt: ", &ColorSettings::prompt},
    {"menuback: ", &ColorSettings::menuback},
    {"menufore: ", &ColorSettings::menufore},
}};

}  // namespace kestra::shell

// The nine colour settings of the screens, named as in kestra.cfg, with the defaults of colour
// and monochrome displays.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kestra::shell {

struct ColorSettings {
  int16_t fore = 7;      // normal text
  int16_t back = 1;      // screen background
  int16_t border = 5;    // screen border
  int16_t intense = 15;  // what the user types; highlights
  int16_t disabled = 8;  // menu items that cannot be chosen
  int16_t column = 4;    // column titles of reports on screen
  int16_t prompt = 2;    // prompts and the line asking for a key
  int16_t menuback = 7;  // menu bar, menus and windows: background
  int16_t menufore = 0;  // menu bar, menus and windows: text
};

ColorSettings ColourDefaults();
ColorSettings MonochromeDefaults();

// The settings in the order kestra.cfg holds them, with their labels.
struct ColorSetting {
  std::string_view label;  // as written in the file, "fore: "
  int16_t ColorSettings::*member;
};
extern const std::array<ColorSetting, 9> kConfigurationOrder;

}  // namespace kestra::shell

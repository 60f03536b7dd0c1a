// kestra.cfg: nine lines, each a quoted label and a value ("fore: ",7), read by position.
#pragma once

#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "shell/colors.h"
#include "values/result.h"

namespace kestra::shell {

inline constexpr const char* kConfigurationFileName = "kestra.cfg";

// The colours for this run: on a monochrome display its defaults and nothing read; otherwise
// the colour defaults overlaid by kestra.cfg when it opens ("Reading Kestra.cfg" is printed).
// Values are not range-checked; a value that is not a number or does not fit 16 bits keeps its
// default, and a short file leaves the later settings at theirs.
ColorSettings ReadConfiguration(platform::FileServices& files, platform::MessageSink& sink,
                                bool monochrome);

// Creates or overwrites kestra.cfg with the nine settings.
Status WriteConfiguration(platform::FileServices& files, const ColorSettings& colors);

}  // namespace kestra::shell

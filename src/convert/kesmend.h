// kesmend: brings the index kestra.dat and the investment files of the current directory from
// the file versions 3.0 and 4.x to the current version, keeping every old file as its .bak.
// It asks once (Y or y goes on), then converts the index and every investment file it names,
// reporting its progress line by line.
#pragma once

#include "convert/key_source.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"

namespace kestra::convert {

// Exit statuses.
inline constexpr int kExitFinished = 0;  // after "Finished."
inline constexpr int kExitAborted = 1;   // after "Aborted." or "Aborting."
inline constexpr int kExitFailed = 2;    // a failure ended the run

// Runs the converter on the files of `files`, reading its answer from `keys` and writing its
// lines to `console`. Returns the exit status.
int RunKesmend(platform::FileServices& files, KeySource& keys, platform::MessageSink& console);

}  // namespace kestra::convert

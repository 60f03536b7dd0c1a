// The index part of start-up: kestra.dat is opened in slot 1 for the whole run, created with its
// header record when new, and refused when it holds another file version.
#pragma once

#include "platform/message_sink.h"
#include "records/file_table.h"

namespace kestra::shell {

enum class IndexStartup {
  kReady,         // open in slot 1, header present
  kWrongVersion,  // the conversion message was printed; the program must end
  kCannotOpen,    // a message was printed; the program must end
};

inline constexpr const char* kIndexFileName = "kestra.dat";

IndexStartup OpenIndexAtStartup(records::FileTable& table, platform::MessageSink& sink);

}  // namespace kestra::shell

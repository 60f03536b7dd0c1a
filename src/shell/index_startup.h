// The index part of start-up: kestra.dat is created with its header record when new, refused
// when it holds another file version, and otherwise opened read-write as the run's data
// directory.
#pragma once

#include <optional>

#include "engine/data_directory.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"

namespace kestra::shell {

enum class IndexStartup {
  kReady,         // the directory is open, its index with its header
  kWrongVersion,  // the conversion message was printed; the program must end
  kCannotOpen,    // a message was printed; the program must end
};

inline constexpr const char* kIndexFileName = "kestra.dat";

// Opens the data directory into `directory` (left empty unless kReady).
IndexStartup OpenIndexAtStartup(platform::FileServices& files, platform::MessageSink& sink,
                                std::optional<engine::DataDirectory>& directory);

}  // namespace kestra::shell

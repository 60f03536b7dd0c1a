#include "platform/message_sink.h"

#include <cstdio>

namespace kestra::platform {

void StandardOutputSink::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);  // progress dots must show while the work goes on
}

}  // namespace kestra::platform

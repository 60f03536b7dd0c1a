// kesmend: converts the data files of the old versions 3.0 and 4.x in the current directory to
// the current version. A plain console program: no arguments, one key, lines of text.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "convert/console_keys.h"
#include "convert/kesmend.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"

int main() {
  using namespace kestra;
  try {
    platform::LocalFiles files;
    platform::StandardOutputSink console;
    convert::ConsoleKeys keys(STDIN_FILENO);
    return convert::RunKesmend(files, keys, console);
  } catch (const std::exception&) {
    // Only memory can run out here; every other failure is a value.
    std::fputs("\nOut of memory\n", stdout);
    return convert::kExitFailed;
  }
}

// kesmend: converts the data files of the old versions 3.0 and 4.x in the current directory to
// the current version. A plain console program: no arguments, one key, lines of text.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "convert/console_keys.h"
#include "convert/kesmend.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"

namespace {

constexpr const char* kUsage =
    "Usage: kesmend\n"
    "Converts the data files of versions 3.0 and 4.x in the current directory (kestra.dat and\n"
    "every investment file it names) to version 5, keeping each old file as NAME.bak. It asks\n"
    "once before it starts: Y goes on, any other key stops. Run it again to finish a\n"
    "conversion that was interrupted.\n"
    "Exit status: 0 converted, 1 nothing converted, 2 a failure ended the conversion.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace kestra;
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::fputs("kesmend " KESTRA_VERSION "\n", stdout);
      return 0;
    }
  }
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

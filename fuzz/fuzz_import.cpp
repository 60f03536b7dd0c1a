// Import sources: the batch command `import` (File/Import without its dialogs), in process,
// into a data directory held in memory.
//
// Input (see fuzz_files.h): the default file is the source, quotes.txt; the other files make
// the data directory (kestra.dat and the investment files the blocks go to), e.g.
// "<quotes.txt>\n#file kestra.dat\n<bytes>\n#file GROWTH.dat\n<bytes>". The source is imported
// twice, as typed and with duplicates allowed, so that the second run meets what the first one
// stored.
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_files.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  (void)fuzz::PutInput(files, data, size, "quotes.txt");
  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  (void)batch::RunBatch({"import", "quotes.txt"}, env);
  (void)batch::RunBatch({"import", "quotes.txt", "--no-preamble", "--allow-duplicates"}, env);
  return 0;
}

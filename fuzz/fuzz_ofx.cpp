// OFX and QFX downloads: the batch command `import-ofx` (libofx underneath), in process, into a
// data directory held in memory.
//
// Input (see fuzz_files.h): the default file is the download, statement.ofx; the other files
// make the data directory (a kestra.ids among them: the ids and securities earlier downloads
// stored). Without a kestra.dat of its own the input gets an empty index, so that a plain
// download is a valid seed. The download is imported once, with --create (its
// securities' investments made and written to): libofx takes most of a run's time, and the
// duplicates and dry runs after the reading are the CSV target's too.
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_files.h"
#include "platform/clock.h"
#include "records/record_layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  (void)fuzz::PutInput(files, data, size, "statement.ofx");
  if (!files.Exists("kestra.dat")) {
    std::string index(records::kIndexRecordLength, '\0');
    records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
    records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
    files.Put("kestra.dat", index);
  }
  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  (void)batch::RunBatch({"import-ofx", "statement.ofx", "--create"}, env);
  return 0;
}

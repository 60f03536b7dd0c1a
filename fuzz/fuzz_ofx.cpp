// OFX and QFX downloads: the batch command `import-ofx` (libofx underneath), in process, into a
// data directory held in memory.
//
// Input (see fuzz_files.h): the default file is the download, statement.ofx; the other files
// make the data directory (a kestra.ids among them: the ids and securities earlier downloads
// stored). Without a kestra.dat of its own the input gets an empty index, so that a plain
// download is a valid seed. The download is imported once, with --create (its
// securities' investments made and written to): libofx takes most of a run's time, and the
// duplicates and dry runs after the reading are the CSV target's too.
//
// The same bytes are then read by the OFX reader alone in parts of four transactions, and cut
// into parts of one, so that the preparing (text to UTF-8, dates cut to their day, the 401(k)
// details taken out) and the parts of a long statement meet every shape of file: each part
// must be a document no longer than the whole, and the parts together must hold every
// transaction once.
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_files.h"
#include "ingest/ofx_preparing.h"
#include "ingest/ofx_reading.h"
#include "platform/clock.h"
#include "records/record_layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  const std::vector<fuzz::InputFile> input = fuzz::PutInput(files, data, size, "statement.ofx");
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

  const std::string& bytes = input.front().bytes;  // the download, as the input first gives it
  ingest::OfxReadingOptions inParts;
  inParts.transactionsPerPart = 4;
  int64_t told = 0;
  inParts.progress = [&told](int64_t read, int64_t total) {
    if (read <= told || read > total) __builtin_trap();
    told = read;
  };
  (void)ingest::ReadOfx(bytes, inParts);
  const ingest::PreparedOfx prepared = ingest::PrepareOfx(bytes);
  const ingest::OfxParts parts(prepared.text, 1);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts.Part(i).size() > prepared.text.size()) __builtin_trap();
  }
  if (parts.size() > 1 && parts.TransactionsThrough(parts.size() - 1) != parts.transactions()) {
    __builtin_trap();
  }
  return 0;
}

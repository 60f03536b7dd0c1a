// CSV files and rules files: the batch command `import-csv`, in process, into a data directory
// held in memory.
//
// Input (see fuzz_files.h): the default file is the CSV file, data.csv; a file rules.txt is the
// rules file; the other files make the data directory. Without a kestra.dat of its own the
// input gets one holding FUND (and an empty FUND.dat), so that a plain CSV file is a valid seed.
// The file is imported as kestra's own layout, into FUND, by the rules when there are any, and
// again with duplicates allowed, so that later runs meet what the first ones stored; a dry run
// comes first.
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
  const std::vector<fuzz::InputFile> input = fuzz::PutInput(files, data, size, "data.csv");
  if (!files.Exists("kestra.dat")) {
    std::string index(records::kIndexRecordLength, '\0');
    records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
    records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
    records::IndexRecord fund;
    fund.name = records::NameKey("fund");
    const records::IndexBytes bytes = records::EncodeIndexRecord(fund);
    files.Put("kestra.dat", index + std::string(bytes.begin(), bytes.end()));
    if (!files.Exists("FUND.dat")) files.Put("FUND.dat", "");
  }
  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  const bool rules = files.Exists("rules.txt");
  std::vector<std::vector<std::string>> runs = {
      {"import-csv", "data.csv", "--into", "fund", "--dry-run"},
      {"import-csv", "data.csv"},
      {"import-csv", "data.csv", "--into", "fund"},
      {"import-csv", "data.csv", "--into", "fund", "--allow-duplicates"}};
  if (rules) {
    for (std::vector<std::string>& run : runs) {
      run.emplace_back("--rules");
      run.emplace_back("rules.txt");
    }
  }
  for (const std::vector<std::string>& run : runs) (void)batch::RunBatch(run, env);
  return 0;
}

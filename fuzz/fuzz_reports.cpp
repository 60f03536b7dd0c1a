// Record files through the listing, the basis worksheet and Combined IRR (the batch commands
// `list`, `basis` and `combined`) and through the newer figures on one walk and the lots in
// money (`holdings`, `gains`, `income`, `returns` beside the first investment as its benchmark,
// and the exports, the journals' lots included), in process, on a data directory held in memory.
//
// Input (see fuzz_files.h): the default file is kestra.dat; every other file is put in the
// directory under its name, and each one whose name ends in ".dat" is also listed and given a
// basis worksheet by its name without that ending (as typed, so the index must name it).
// E.g. "<kestra.dat bytes>\n#file GROWTH.dat\n<GROWTH.dat bytes>".
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_files.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  const std::vector<std::string> names =
      fuzz::InvestmentNames(fuzz::PutInput(files, data, size, "kestra.dat"));
  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};

  std::vector<std::vector<std::string>> commands = {{"combined"},
                                                    {"combined", "--csv"},
                                                    {"holdings", "--json", "--today", "19990630"},
                                                    {"gains", "--year", "1995"},
                                                    {"returns", "--periods", "1y,all", "--json"},
                                                    {"export", "--format", "beancount"},
                                                    {"income", "--json"}};
  if (!names.empty()) commands.push_back({"returns", "--csv", "--benchmark", names.front()});
  for (const std::string& name : names) {
    commands.push_back({"list", name});
    commands.push_back({"list", name, "--csv", "--begin", "1011990", "--price", "12.5"});
    for (const char* method : {"1", "2", "3", "4", "5"}) {
      commands.push_back({"basis", name, "--method", method});
    }
  }
  for (const std::vector<std::string>& args : commands) {
    out.str("");
    err.str("");
    (void)batch::RunBatch(args, env);
  }
  return 0;
}

// Files of the older versions through the converter: RunKesmend, answered "Y", on a data
// directory held in memory; the converted files are then opened by the listing as a check
// that the converter wrote what the program reads (a converter fault, not a reader one, would
// show there as a crash too).
//
// Input (see fuzz_files.h): the default file is kestra.dat; the other files join it, e.g. the
// investment file it names: "<kestra.dat bytes>\n#file FUND.DAT\n<FUND.DAT bytes>".
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "convert/kesmend.h"
#include "convert/key_source.h"
#include "fuzz_files.h"
#include "platform/clock.h"
#include "platform/message_sink.h"

namespace {

// The keyboard: "Y" at the one question, then nothing more.
class AnswerYes final : public kestra::convert::KeySource {
 public:
  void DiscardTypedAhead() override {}
  std::optional<char> ReadKey() override {
    if (asked_) return std::nullopt;
    asked_ = true;
    return 'Y';
  }

 private:
  bool asked_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  const std::vector<std::string> names =
      fuzz::InvestmentNames(fuzz::PutInput(files, data, size, "kestra.dat"));
  AnswerYes keys;
  platform::CapturingSink console;
  if (convert::RunKesmend(files, keys, console) != convert::kExitFinished) return 0;

  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  (void)batch::RunBatch({"combined"}, env);
  for (const std::string& name : names) (void)batch::RunBatch({"list", name}, env);
  return 0;
}

#include "shell/program.h"

#include "values/number_text.h"

namespace kestra::shell {

std::string ProgramTitle() {
  return "QUILLFUND" + values::NumberText(records::kFileVersion, values::Precision::kSingle) + "." +
         kReleaseSuffix;
}

}  // namespace kestra::shell

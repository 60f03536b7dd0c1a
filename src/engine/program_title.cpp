/*
 * Builds the title from the name, the file version as single-precision number text, a point and
 * the release.
 */
#include "engine/program_title.h"

#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::engine {

namespace {

constexpr const char* kRelease = "92";

}  // namespace

std::string ProgramTitle() {
  return "QUILLFUND" + values::NumberText(records::kFileVersion, values::Precision::kSingle) + "." +
         kRelease;
}

}  // namespace kestra::engine

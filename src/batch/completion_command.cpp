#include "batch/batch_run.h"
#include "engine/data_directory.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// The investments of kestra.dat here, in small letters as the examples type them; nothing when
// there is no index or it cannot be read (a completion never complains).
void ListNames(BatchEnvironment& env) {
  auto directory = engine::DataDirectory::Open(env.files, engine::Access::kReadOnly);
  if (!directory) return;
  for (const engine::IndexEntry& entry : directory->index()) {
    env.out << values::LowerAscii(values::TrimRight(entry.name)) << "\n";
  }
}

}  // namespace

int RunCompletion(const CompletionRequest& request, BatchEnvironment& env) {
  if (request.shell) {
    env.out << CompletionScript(*request.shell, request.table);
  } else {
    ListNames(env);
  }
  return kDone;
}

}  // namespace kestra::batch

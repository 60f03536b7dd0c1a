// kestra init
// An empty kestra.dat made in the current directory, under the directory's lock; refused
// (kWrongData, nothing written) when there is one.
#pragma once

#include <ostream>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// init takes nothing but the directory it runs in.
struct InitRequest {};

struct InitOptions {
  using Request = InitRequest;

  void AddTo(CLI::App& command);
  Result<InitRequest, Told> Read(std::ostream& err) const;
};

int RunInit(const InitRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch

/*
 * Dispatches a parsed batch command line to the run function of the single command it names. The
 * parsed fields are tested in a fixed order, so if more than one were set, the first in this order
 * would win.
 */
#include "batch/batch_run.h"

namespace kestra::batch {

int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env) {
  const ParsedCommandLine parsed = ParseBatchCommandLine(args, env.out, env.err);
  if (parsed.init) return RunInit(env);
  if (parsed.completion) return RunCompletion(*parsed.completion, env);
  if (parsed.import) return RunImport(*parsed.import, env);
  if (parsed.chart) return RunChart(*parsed.chart, env);
  if (parsed.ofx) return RunImportOfx(*parsed.ofx, env);
  if (parsed.csv) return RunImportCsv(*parsed.csv, env);
  if (parsed.exportRequest) return RunExport(*parsed.exportRequest, env);
  if (parsed.returns) return RunReturns(*parsed.returns, env);
  if (parsed.analysis) return RunAnalysis(*parsed.analysis, env);
  // When nothing is left to run, the status the parser settled on is returned as it stands.
  if (!parsed.request) return parsed.status;
  return RunReport(*parsed.request, env);
}

}  // namespace kestra::batch

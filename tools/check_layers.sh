#!/usr/bin/env bash
# Checks that every folder of src/ and apps/ includes only the folders below it, as
# ARCHITECTURE.md draws them. Prints each include that points up or sideways; fails if any does.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A allowed=(
  [values]=""
  [platform]="values"
  [records]="platform values"
  [engine]="records platform values"
  [figures]="engine records platform values"
  [console]="values"
  [terminal]="console platform values"
  [toolbox]="console values"
  [charts]="engine console platform values"
  [forms]="figures engine records platform values"
  [convert]="records platform values"
  [ingest]="engine records platform values"
  [shell]="toolbox console engine records platform values"
  [file_commands]="shell toolbox console engine records platform values"
  [transaction_entry]="file_commands shell toolbox console engine records platform values"
  [quotation_import]="file_commands shell toolbox console engine records platform values"
  [report_commands]="forms file_commands shell toolbox console engine records platform values"
  [chart_command]="charts shell toolbox console engine records platform values"
  [instructions]="report_commands forms shell toolbox console records platform values"
  [analysis_commands]="report_commands file_commands forms figures shell toolbox console engine records platform values"
  [batch]="ingest forms figures charts engine records platform values"
  [kestra]="kestra batch ingest analysis_commands instructions chart_command report_commands quotation_import transaction_entry file_commands shell forms charts figures terminal toolbox console engine records platform values"
  [kesmend]="convert records platform values"
)

status=0
for dir in "$here"/src/*/ "$here"/apps/*/; do
  name="$(basename "$dir")"
  if [[ ! -v "allowed[$name]" ]]; then
    echo "$name: a folder the layer table does not know"
    status=1
    continue
  fi
  while IFS=: read -r file include; do
    target="${include#*\"}"
    target="${target%%/*}"
    [[ "$target" == "$name" ]] && continue
    if [[ " ${allowed[$name]} " != *" $target "* ]]; then
      echo "${file#"$here"/}: includes $target, which $name may not use"
      status=1
    fi
  done < <(grep -Ho '#include "[a-z_]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null || true)
done
if [[ $status -eq 0 ]]; then echo "layers: every include points down"; fi
exit $status

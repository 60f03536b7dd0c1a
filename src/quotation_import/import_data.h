// File/Import: price updates, purchases and sales from a quotation download (such as a CIS
// MQdata file) stored into existing investments, one block of the file per security.
//
// After the first question (all files will be closed), the Import Data dialog takes the source
// file and the options; each block then asks for its target investment (or Skip, or Cancel,
// which stops the import and keeps the source). The source is deleted, when asked, only after
// the whole file was read. However it ends, no investment file is left open.
#pragma once

#include "quotation_import/import_dialogs.h"
#include "shell/program.h"

namespace kestra::quotation_import {

// The command from the File menu, with its settings kept for the program run.
void ImportData(shell::Program& program);

// The same with the settings held by the caller.
void ImportData(shell::Program& program, ImportSettings& settings);

}  // namespace kestra::quotation_import

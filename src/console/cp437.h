// Code page 437, the PC's 8-bit character set: every screen cell holds one of its bytes. The
// screen shows them as Unicode, and typed characters come back to a byte where the code page has
// one. The table itself is the values layer's (values/cp437.h), shared with every file that
// leaves or enters the program.
#pragma once

#include "values/cp437.h"
#include "values/utf8.h"

namespace kestra::console {

using values::AppendUtf8;
using values::Cp437ToUnicode;
using values::Cp437ToUtf8;
using values::UnicodeToCp437;

}  // namespace kestra::console

// The questions an Analysis report asks before it runs, in one dialog: the lot method (four
// option buttons), typed answers (a year, the periods, a file name...), and
// whether to ask today's prices. Tab and Shift+Tab go round the groups; Up and Down go round
// the methods, selecting the one they land on, and elsewhere as Tab does; Space checks the box;
// Enter is OK unless Cancel has the focus; Esc cancels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/lot_ledger.h"
#include "shell/program.h"

namespace kestra::analysis_commands {

struct TypedQuestion {
  std::string label;   // "Year:"
  std::string answer;  // offered, then as typed
  int maxLength = 10;
};

struct AnalysisQuestions {
  std::string title;
  std::optional<engine::LotMethod> method;  // asked when set, offered as set
  std::vector<TypedQuestion> typed;
  bool offerPrices = false;  // the "Ask today's prices" box
  bool askPrices = false;    // its answer
};

// Shows the dialog; false when it was cancelled. The answers are left in `questions`.
bool AskAnalysisQuestions(shell::Program& program, AnalysisQuestions& questions);

}  // namespace kestra::analysis_commands

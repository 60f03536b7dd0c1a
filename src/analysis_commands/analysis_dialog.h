// The questions an Analysis report asks before it runs, in one dialog: one choice among a few
// (the lot method, the export's form: option buttons), typed answers (a year, the periods, a file
// name...), and whether to ask today's prices. Tab and Shift+Tab go round the groups; Up and Down
// go round the choices, selecting the one they land on, and elsewhere as Tab does; Space checks the
// box; Enter is OK unless Cancel has the focus; Esc cancels.
#pragma once

#include <string>
#include <vector>

#include "shell/program.h"

namespace kestra::analysis_commands {

struct TypedQuestion {
  std::string label;   // "Year:"
  std::string answer;  // offered, then as typed
  int maxLength = 10;
};

struct AnalysisQuestions {
  std::string title;
  std::vector<std::string> choices;  // the option buttons' labels, none for no choice
  int chosen = 0;                    // offered, then as chosen (from 0)
  std::vector<TypedQuestion> typed;
  bool offerPrices = false;  // the "Ask today's prices" box
  bool askPrices = false;    // its answer
};

// Shows the dialog; false when it was cancelled. The answers are left in `questions`.
bool AskAnalysisQuestions(shell::Program& program, AnalysisQuestions& questions);

}  // namespace kestra::analysis_commands

// Miscellaneous/Instructions: the manual kestra.doc, page by page on the screen or printed.
//
// kestra.doc is read once per run: of every line the characters from the sixth on (72 of them,
// blank padded), up to 550 lines, ending at a line whose first non-blank character is "!". The
// file is looked for in the current directory first, then beside the installed program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/program.h"

namespace kestra::instructions {

inline constexpr int kInstructionLineLength = 72;
inline constexpr int kMaximumInstructionLines = 550;
inline constexpr int kPrintedPageLines = 50;

// The manual's lines from the file's lines.
std::vector<std::string> InstructionLines(const std::vector<std::string>& fileLines);

// Screen paging: how many pages `lineCount` lines make with `perPage` lines a page (one more,
// empty page when the text fills its last page exactly), and the prompt of page `page` (1-based)
// with its column.
int PageCount(int lineCount, int perPage);
struct PagePrompt {
  std::string_view text;
  int column;
};
PagePrompt PromptOfPage(int page, int pageCount);

// The menu command.
void ShowInstructions(shell::Program& program);

}  // namespace kestra::instructions

// Splitting a text into tokens separated by runs of delimiter characters.
#pragma once

#include <string>
#include <string_view>

namespace kestra::values {

// Removes the first token from `source` and returns it: leading delimiters are skipped, a run
// of delimiters counts as one separator, and the rest of `source` starts at the next token.
// An empty or all-delimiter source gives an empty token and leaves the source empty.
std::string NextToken(std::string& source, std::string_view delimiters);
// The same on a view of the text, without copies: the token is a view of it too.
std::string_view NextToken(std::string_view& source, std::string_view delimiters);

}  // namespace kestra::values

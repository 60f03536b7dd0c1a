/*
 * Pulls the first token off a text, in two forms. One works on an owned string and leaves the
 * remainder in it. The other works on a view and only moves the view forward. For example, source
 * "  ab,, cd" with delimiters " ," gives "ab" and leaves "cd".
 */
#include "values/next_token.h"

namespace kestra::values {

std::string NextToken(std::string& source, std::string_view delimiters) {
  const size_t i = source.find_first_not_of(delimiters);
  if (i == std::string::npos) {
    source.clear();
    return {};
  }
  // If no delimiter follows, the token is the rest of the text and nothing remains.
  const size_t j = source.find_first_of(delimiters, i);
  if (j == std::string::npos) {
    std::string token = source.substr(i);
    source.clear();
    return token;
  }
  std::string token = source.substr(i, j - i);
  const size_t k = source.find_first_not_of(delimiters, j);
  source = k == std::string::npos ? std::string() : source.substr(k);
  return token;
}

std::string_view NextToken(std::string_view& source, std::string_view delimiters) {
  // A character at a time: the string's find_first_of searches the delimiters for each one.
  const auto isDelimiter = [delimiters](char c) {
    // With a single delimiter, one comparison stands in for the search.
    return delimiters.size() == 1 ? c == delimiters[0]
                                  : delimiters.find(c) != std::string_view::npos;
  };
  size_t i = 0;
  while (i < source.size() && isDelimiter(source[i])) ++i;
  size_t j = i;
  while (j < source.size() && !isDelimiter(source[j])) ++j;
  const std::string_view token = source.substr(i, j - i);
  size_t k = j;
  while (k < source.size() && isDelimiter(source[k])) ++k;
  source.remove_prefix(k);
  return token;
}

}  // namespace kestra::values

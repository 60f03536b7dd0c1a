#include "values/next_token.h"

namespace kestra::values {

std::string NextToken(std::string& source, std::string_view delimiters) {
  const size_t i = source.find_first_not_of(delimiters);
  if (i == std::string::npos) {
    source.clear();
    return {};
  }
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
  const size_t i = source.find_first_not_of(delimiters);
  if (i == std::string_view::npos) {
    source = {};
    return {};
  }
  const size_t j = source.find_first_of(delimiters, i);
  if (j == std::string_view::npos) {
    const std::string_view token = source.substr(i);
    source = {};
    return token;
  }
  const std::string_view token = source.substr(i, j - i);
  const size_t k = source.find_first_not_of(delimiters, j);
  source = k == std::string_view::npos ? std::string_view() : source.substr(k);
  return token;
}

}  // namespace kestra::values

#include "engine/source_reader.h"

#include "engine/quotation_lines.h"

namespace kestra::engine {

Status SourceReader::SkipPreamble() {
  for (;;) {
    Result<std::optional<std::string>> line = NextLine();
    if (!line) return Failure{line.error()};
    if (!*line) return {};
    if (const std::optional<size_t> end = PreambleEndIn(**line)) {
      if (*end < (*line)->size()) pending_ = (*line)->substr(*end);
      return {};
    }
  }
}

Result<std::optional<std::string>> SourceReader::NextLine() {
  if (pending_) {
    std::optional<std::string> line = std::move(pending_);
    pending_.reset();
    return line;
  }
  return file_.ReadLine();
}

}  // namespace kestra::engine

/*
 * Hands out the import source a line at a time. After SkipPreamble, the unread tail of the line
 * that ended the preamble comes back once before any further line of the file.
 */
#include "engine/source_reader.h"

#include "engine/quotation_lines.h"

namespace kestra::engine {

Status SourceReader::SkipPreamble() {
  for (;;) {
    const Result<std::optional<std::string_view>> line = NextLine();
    if (!line) return Failure{line.error()};
    if (!*line) return {};
    if (const std::optional<size_t> end = PreambleEndIn(**line)) {
      // An end offset at the line's size leaves no tail, so the next read goes straight to the
      // file.
      if (*end < (*line)->size()) {
        rest_ = std::string((*line)->substr(*end));
        restPending_ = true;
      }
      return {};
    }
  }
}

Result<std::optional<std::string_view>> SourceReader::NextLine() {
  if (restPending_) {
    restPending_ = false;
    return std::optional<std::string_view>(rest_);
  }
  return file_.ReadLineView();
}

}  // namespace kestra::engine

// The items of a text file, read as the old sequential INPUT read them: a run over the lines in
// which a comma or a line end ends an item, so an item list may go on over a line end. Blanks
// before an item are skipped; a quoted item runs to the next quote (anything after it up to the
// comma is dropped); an unquoted one to the next comma or the line end, without trailing blanks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestra::engine {

class ListingItems {
 public:
  explicit ListingItems(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  bool AtEnd() const { return !inLine_ && next_ >= lines_.size(); }

  // The next item; nothing at the end of the file.
  std::optional<std::string> Read();

  // Drops the rest of the current line; right after an item that ended its line, that is the
  // whole next line.
  void SkipLine();

 private:
  void Finish(size_t comma);

  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string line_;
  size_t position_ = 0;
  bool inLine_ = false;  // an item ended with a comma: the line goes on
};

}  // namespace kestra::engine

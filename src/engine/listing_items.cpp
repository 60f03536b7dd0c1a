/*
 * Reads items one at a time, keeping the current line and position between calls; Finish either
 * steps past the comma or ends the line, so the next Read starts a fresh line.
 */
#include "engine/listing_items.h"

#include "values/text.h"

namespace kestra::engine {

std::optional<std::string> ListingItems::Read() {
  if (!inLine_) {
    if (next_ >= lines_.size()) return std::nullopt;
    line_ = lines_[next_++];
    position_ = 0;
    inLine_ = true;
  }
  while (position_ < line_.size() && (line_[position_] == ' ' || line_[position_] == '\t')) {
    ++position_;
  }
  std::string item;
  if (position_ < line_.size() && line_[position_] == '"') {
    const size_t close = line_.find('"', position_ + 1);
    // An unclosed quote runs to the line end.
    const size_t end = close == std::string::npos ? line_.size() : close;
    item = line_.substr(position_ + 1, end - position_ - 1);
    // The search for the comma starts at the closing quote, so text between them is dropped.
    const size_t comma = end < line_.size() ? line_.find(',', end) : std::string::npos;
    Finish(comma);
    return item;
  }
  const size_t comma = line_.find(',', position_);
  item = line_.substr(position_, (comma == std::string::npos ? line_.size() : comma) - position_);
  item.resize(values::TrimRightView(item, values::kBlanksAndTabs).size());
  Finish(comma);
  return item;
}

void ListingItems::SkipLine() {
  if (inLine_) {
    inLine_ = false;
  } else if (next_ < lines_.size()) {
    ++next_;
  }
}

void ListingItems::Finish(size_t comma) {
  if (comma == std::string::npos) {
    inLine_ = false;
  } else {
    position_ = comma + 1;
  }
}

}  // namespace kestra::engine

/*
 * Creates an investment by opening the data directory for reading and writing and asking it to
 * create a padded name key with its description, turning directory failures into platform codes.
 * It also builds a candidate name from a ticker, and numbers that name until a caller-supplied
 * test says it is free.
 */
#include "ingest/investment_creation.h"

#include <algorithm>
#include <string>

#include "engine/data_directory.h"
#include "platform/error_codes.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

// A missing index becomes kFileNotFound, a read failure keeps the code it carries, and every other
// problem is reported as kBadFileName.
int CodeOf(const engine::DirectoryError& error) {
  switch (error.problem) {
    case engine::Problem::kNoIndex:
      return platform::kFileNotFound;
    case engine::Problem::kCannotRead:
      return error.code;
    default:
      return platform::kBadFileName;
  }
}

}  // namespace

Status CreateInvestment(platform::FileServices& files, std::string_view nameKey,
                        std::string_view description) {
  auto directory = engine::DataDirectory::Open(files, engine::Access::kReadWrite);
  if (!directory) return Failure{CodeOf(directory.failure())};
  auto created = directory->Create(values::Padded(nameKey, records::kNameLength), description);
  if (!created) return Failure{CodeOf(created.failure())};
  return {};
}

std::string NameFromTicker(std::string_view ticker) {
  std::string name;
  for (const char c : ticker) {
    if (name.size() == static_cast<size_t>(records::kNameLength)) break;
    const char upper = values::UpperAscii(c);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) name += upper;
  }
  return name;
}

std::string UniqueName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
  if (!taken(name)) return std::string(name);
  // Example with kNameLength 8: if QQQ25011 is taken, n = 2 gives keep = min(8, 8 - 1) = 7, so
  // QQQ2501 plus 2 is QQQ25012. At n = 10 only six characters are kept: QQQ25010.
  for (int n = 2; n < 10000000; ++n) {
    const std::string number = std::to_string(n);
    const size_t keep =
        std::min(name.size(), static_cast<size_t>(records::kNameLength) - number.size());
    const std::string numbered = std::string(name.substr(0, keep)) + number;
    if (!taken(numbered)) return numbered;
  }
  return "";
}

}  // namespace kestra::ingest

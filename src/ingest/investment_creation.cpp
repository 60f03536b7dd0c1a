#include "ingest/investment_creation.h"

#include <algorithm>
#include <string>

#include "engine/data_directory.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::ingest {

Status CreateInvestment(platform::FileServices& files, std::string_view nameKey,
                        std::string_view description) {
  Result<records::RecordFile> index = records::RecordFile::Open(
      files, engine::kIndexFileName, records::FileMode::kRecords, platform::Access::kReadWrite,
      records::kIndexRecordLength, platform::Disposition::kExisting);
  if (!index) return Failure{index.error()};
  if (Status checked = records::CheckBeforeWriting(*index); !checked) return checked;
  records::IndexRecord entry;
  entry.name = values::Padded(nameKey, records::kNameLength);
  entry.description = values::Padded(description.substr(0, records::kIndexDescriptionLength),
                                     records::kIndexDescriptionLength);
  // The file first: an entry is never left naming a file that could not be made.
  Result<records::RecordFile> file =
      records::RecordFile::Open(files, records::InvestmentFileName(entry.name),
                                records::FileMode::kRecords, platform::Access::kReadWrite,
                                records::kTransactionRecordLength, platform::Disposition::kCreate);
  if (!file) return Failure{file.error()};
  const Result<int32_t> number = records::AllocateRecord(*index, records::kFileVersion);
  if (!number) return Failure{number.error()};
  const records::IndexBytes bytes = records::EncodeIndexRecord(entry);
  return index->WriteRecord(*number, bytes);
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

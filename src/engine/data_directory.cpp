#include "engine/data_directory.h"

#include <array>

#include "engine/loaders.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::engine {

namespace {

constexpr std::string_view kReservedKey = "KESTRA  ";

DirectoryError CannotRead(int code, std::string file) {
  return DirectoryError{Problem::kCannotRead, code, std::move(file)};
}

// Reading never creates a file.
platform::Disposition DispositionFor(Access access) {
  return access == Access::kReadOnly ? platform::Disposition::kExisting
                                     : platform::Disposition::kCreate;
}

}  // namespace

Result<int16_t> ReadFileVersion(records::RecordFile& file) {
  auto length = file.Length();
  if (!length) return Failure{length.error()};
  if (*length == 0) return records::kFileVersion;
  std::array<char, 2> bytes{};
  if (Status sought = file.Seek(0); !sought) return Failure{sought.error()};
  if (auto got = file.ReadBytes(bytes); !got) return Failure{got.error()};
  return records::GetInt16(bytes, 0);
}

DirectoryResult<DataDirectory> DataDirectory::Open(platform::FileServices& files, Access access) {
  if (access == Access::kReadOnly && !files.Exists(kIndexFileName)) {
    return DirectoryError{Problem::kNoIndex, 0, kIndexFileName};
  }
  const platform::Access how =
      access == Access::kReadOnly ? platform::Access::kRead : platform::Access::kReadWrite;
  auto index = records::RecordFile::Open(files, kIndexFileName, records::FileMode::kRecords, how,
                                         records::kIndexRecordLength, DispositionFor(access));
  if (!index) return CannotRead(index.error(), kIndexFileName);
  const Result<int16_t> version = ReadFileVersion(*index);
  if (!version) return CannotRead(version.error(), kIndexFileName);
  if (*version != records::kFileVersion) {
    return DirectoryError{Problem::kWrongVersion, 0, kIndexFileName};
  }
  DataDirectory directory(files);
  auto entries = LoadIndexEntries(*index);
  if (!entries) return CannotRead(entries.error(), kIndexFileName);
  directory.index_ = std::move(*entries);
  return directory;
}

NameFault FaultOfNameKey(std::string_view key) {
  if (key == kReservedKey) return NameFault::kReserved;
  if (values::IsBlank(key)) return NameFault::kBlank;
  if (!records::IsSafeName(key)) return NameFault::kUnsafe;
  return NameFault::kNone;
}

DirectoryResult<IndexEntry> DataDirectory::Find(std::string_view typedName) const {
  const std::string key = records::NameKey(typedName);
  if (FaultOfNameKey(key) != NameFault::kNone) {
    return DirectoryError{Problem::kIllegalName, 0, key};
  }
  for (const IndexEntry& entry : index_) {
    if (entry.name == key) return entry;
  }
  return DirectoryError{Problem::kNotInIndex, 0, key};
}

DirectoryResult<InvestmentFile> DataDirectory::OpenInvestment(const IndexEntry& entry,
                                                              Access access) {
  if (!records::IsSafeName(values::TrimRight(entry.name))) {
    return DirectoryError{Problem::kIllegalName, 0, entry.name};
  }
  const bool readOnly = access == Access::kReadOnly;
  auto opened = records::RecordFile::Open(
      *files_, records::InvestmentFileName(entry.name), records::FileMode::kRecords,
      readOnly ? platform::Access::kRead : platform::Access::kReadWrite,
      records::kTransactionRecordLength, DispositionFor(access));
  if (!opened) return CannotRead(opened.error(), entry.name);
  const Result<int16_t> version = ReadFileVersion(*opened);
  if (!version) return CannotRead(version.error(), entry.name);
  if (*version != records::kFileVersion) {
    return DirectoryError{Problem::kWrongVersion, 0, entry.name};
  }
  return InvestmentFile(entry, std::move(*opened));
}

Result<InvestmentReading> InvestmentFile::LoadKeys() {
  auto keys = LoadTransactionKeys(file_);
  if (!keys) return Failure{keys.error()};
  keys_ = std::move(*keys);
  return Reading();
}

Result<std::optional<InvestmentReading>> OpenForReading(DataDirectory& directory,
                                                        const IndexEntry& entry,
                                                        std::optional<InvestmentFile>& open) {
  open.reset();
  auto opened = directory.OpenInvestment(entry, Access::kReadOnly);
  if (!opened) return std::optional<InvestmentReading>();
  open.emplace(std::move(*opened));
  const Result<InvestmentReading> reading = open->LoadKeys();
  if (!reading) return Failure{reading.error()};
  return std::optional<InvestmentReading>(*reading);
}

}  // namespace kestra::engine

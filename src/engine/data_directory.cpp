/*
 * Implements the data directory. Open checks kestra.dat's version and then either loads its
 * entries (read-only) or keeps the file open for the writers (read-write), whose entries ReadIndex
 * loads later. Create, Describe and Delete write the file first and only then change index_, which
 * stays in name order. OpenInvestment gives the same version check to investment files, and
 * OpenForReading wraps it for portfolio walks.
 */
#include "engine/data_directory.h"

#include <algorithm>
#include <array>

#include "engine/loaders.h"
#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::engine {

namespace {

// The index's own name key, padded with spaces; FaultOfNameKey refuses it as kReserved.
constexpr std::string_view kReservedKey = "KESTRA  ";

DirectoryError CannotRead(int code, std::string file) {
  return DirectoryError{Problem::kCannotRead, code, std::move(file)};
}

// Reading never creates an investment file.
platform::Disposition DispositionFor(Access access) {
  // Read-only opens only a file that exists; read-write creates a missing one.
  return access == Access::kReadOnly ? platform::Disposition::kExisting
                                     : platform::Disposition::kCreate;
}

}  // namespace

Result<int16_t> ReadFileVersion(records::RecordFile& file) {
  auto length = file.Length();
  if (!length) return Failure{length.error()};
  // An empty file has no header yet and counts as the current version without a read.
  if (*length == 0) return records::kFileVersion;
  std::array<char, 2> bytes{};
  // Seeks to the start first, so the header is read whatever the file's position was.
  if (Status sought = file.Seek(0); !sought) return Failure{sought.error()};
  if (auto got = file.ReadBytes(bytes); !got) return Failure{got.error()};
  return records::GetInt16(bytes, 0);
}

DirectoryResult<DataDirectory> DataDirectory::Open(platform::FileServices& files, Access access) {
  // Asked first, so a missing index is reported as kNoIndex rather than as a failure to open it.
  if (!files.Exists(kIndexFileName)) return DirectoryError{Problem::kNoIndex, 0, kIndexFileName};
  const bool readOnly = access == Access::kReadOnly;
  auto index =
      records::RecordFile::Open(files, kIndexFileName, records::FileMode::kRecords,
                                readOnly ? platform::Access::kRead : platform::Access::kReadWrite,
                                records::kIndexRecordLength, platform::Disposition::kExisting);
  if (!index) return CannotRead(index.error(), kIndexFileName);
  const Result<int16_t> version = ReadFileVersion(*index);
  if (!version) return CannotRead(version.error(), kIndexFileName);
  if (*version != records::kFileVersion) {
    return DirectoryError{Problem::kWrongVersion, 0, kIndexFileName};
  }
  DataDirectory directory(files);
  // Read-write keeps the file and leaves indexRead_ false, so Create reads the entries before its
  // first write.
  if (!readOnly) {
    directory.indexFile_.emplace(std::move(*index));
    return directory;
  }
  // Read-only keeps only the entries read, not the index file itself.
  auto entries = LoadIndexEntries(*index);
  if (!entries) return CannotRead(entries.error(), kIndexFileName);
  directory.index_ = std::move(*entries);
  directory.indexRead_ = true;
  return directory;
}

DataDirectory DataDirectory::OverIndex(platform::FileServices& files, records::RecordFile index) {
  DataDirectory directory(files);
  directory.indexFile_.emplace(std::move(index));
  return directory;
}

Status DataDirectory::ReadIndex() {
  // A read-only directory holds no index file, so this is refused with kBadFileMode.
  if (!indexFile_) return Failure{platform::kBadFileMode};
  auto entries = LoadIndexEntries(*indexFile_);
  if (!entries) return Failure{entries.error()};
  index_ = std::move(*entries);
  indexRead_ = true;
  return {};
}

std::string DataDirectory::IndexDamage() const {
  // A read-only directory has no index file and so reports no damage.
  return indexFile_ ? indexFile_->damage() : std::string();
}

DirectoryResult<IndexEntry> DataDirectory::Create(std::string_view nameKey,
                                                  std::string_view description) {
  const std::string key(nameKey);
  // The key must be exactly kNameLength characters long and free of any name fault.
  if (key.size() != static_cast<size_t>(records::kNameLength) ||
      FaultOfNameKey(key) != NameFault::kNone) {
    return DirectoryError{Problem::kIllegalName, 0, key};
  }
  if (!indexFile_) return CannotRead(platform::kBadFileMode, kIndexFileName);
  // The entries are read before the duplicate check, so kInIndex sees every name in the file.
  if (!indexRead_) {
    if (Status read = ReadIndex(); !read) return CannotRead(read.error(), kIndexFileName);
  }
  const auto byName = [](const IndexEntry& a, const IndexEntry& b) { return a.name < b.name; };
  IndexEntry entry{key,
                   values::Padded(description.substr(0, records::kIndexDescriptionLength),
                                  records::kIndexDescriptionLength),
                   0};
  // A binary search, which relies on index_ being kept in name order.
  const auto at = std::lower_bound(index_.begin(), index_.end(), entry, byName);
  if (at != index_.end() && at->name == key) return DirectoryError{Problem::kInIndex, 0, key};
  // Checked before any investment file is made, so a damaged index leaves nothing behind.
  if (Status checked = records::CheckBeforeWriting(*indexFile_); !checked) {
    return CannotRead(checked.error(), kIndexFileName);
  }
  // The file first (1. above), made only when there is none: one that is there is taken as it
  // is, never opened for writing here. A file made here that gets no entry is removed again
  // while it is still empty, so a refusal leaves nothing behind.
  const std::string fileName = records::InvestmentFileName(key);
  std::optional<records::RecordFile> made;
  if (!files_->Exists(fileName)) {
    auto file = records::RecordFile::Open(
        *files_, fileName, records::FileMode::kRecords, platform::Access::kReadWrite,
        records::kTransactionRecordLength, platform::Disposition::kCreate);
    if (!file) return CannotRead(file.error(), key);
    made.emplace(std::move(*file));
  }
  // Releases the file just made before deleting it, and deletes it only while its length is still
  // 0; a file that was already there is never deleted here.
  const auto refuse = [&](int code) -> DirectoryResult<IndexEntry> {
    if (made) {
      const Result<uint64_t> length = made->Length();
      made.reset();
      if (length && *length == 0) (void)files_->Delete(fileName);
    }
    return CannotRead(code, kIndexFileName);
  };
  // AllocateRecord reuses a free record or adds one at the end.
  const Result<int32_t> number = records::AllocateRecord(*indexFile_, records::kFileVersion);
  if (!number) return refuse(number.error());
  const records::IndexBytes bytes = records::EncodeIndexRecord(
      records::IndexRecord{records::kFileVersion, key, entry.description});
  if (Status written = indexFile_->WriteRecord(*number, bytes); !written) {
    return refuse(written.error());
  }
  // The entry joins index_ only after its record was written, at its place in name order.
  entry.recordNumber = *number;
  index_.insert(std::lower_bound(index_.begin(), index_.end(), entry, byName), entry);
  return entry;
}

Status DataDirectory::Describe(const IndexEntry& entry, std::string_view description) {
  if (!indexFile_) return Failure{platform::kBadFileMode};
  // The whole record is read first, so only the description changes when it is written back.
  std::array<char, records::kIndexRecordLength> bytes;
  if (Status read = indexFile_->ReadRecord(entry.recordNumber, bytes); !read) return read;
  records::IndexRecord record = records::DecodeIndexRecord(bytes);
  record.description = values::Padded(description.substr(0, records::kIndexDescriptionLength),
                                      records::kIndexDescriptionLength);
  if (Status checked = records::CheckBeforeWriting(*indexFile_); !checked) return checked;
  const records::IndexBytes written = records::EncodeIndexRecord(record);
  if (Status stored = indexFile_->WriteRecord(entry.recordNumber, written); !stored) return stored;
  // Every entry in memory with that record number takes the new description.
  for (IndexEntry& e : index_) {
    if (e.recordNumber == entry.recordNumber) e.description = record.description;
  }
  return {};
}

Status DataDirectory::Delete(const IndexEntry& chosen) {
  if (!indexFile_) return Failure{platform::kBadFileMode};
  // A copy, because erase_if below may remove the very entry `chosen` refers to.
  const IndexEntry entry = chosen;  // `chosen` may be one of index_, which changes below
  auto freed = records::FreeRecord(*indexFile_, entry.recordNumber);
  if (!freed) return Failure{freed.error()};
  // A different record number means no index entry was freed, so index_ and the file are left
  // untouched.
  if (*freed != entry.recordNumber) return {};  // not an entry of the file: its file is kept
  std::erase_if(index_, [&](const IndexEntry& e) { return e.recordNumber == entry.recordNumber; });
  // A name from a damaged index never names a file outside the directory.
  if (records::IsSafeName(values::TrimRight(entry.name))) {
    (void)files_->Delete(values::TrimRight(entry.name) + ".DAT");
  }
  return {};
}

NameFault FaultOfNameKey(std::string_view key) {
  // Checks in order: the reserved name, then a blank name, then an unsafe one.
  if (key == kReservedKey) return NameFault::kReserved;
  if (values::IsBlank(key)) return NameFault::kBlank;
  if (!records::IsSafeName(key)) return NameFault::kUnsafe;
  return NameFault::kNone;
}

DirectoryResult<IndexEntry> DataDirectory::Find(std::string_view typedName) const {
  // The typed name is reduced to its key first, so it compares with the stored keys.
  const std::string key = records::NameKey(typedName);
  if (FaultOfNameKey(key) != NameFault::kNone) {
    return DirectoryError{Problem::kIllegalName, 0, key};
  }
  // A linear search over the entries, in name order.
  for (const IndexEntry& entry : index_) {
    if (entry.name == key) return entry;
  }
  return DirectoryError{Problem::kNotInIndex, 0, key};
}

DirectoryResult<InvestmentFile> DataDirectory::OpenInvestment(const IndexEntry& entry,
                                                              Access access) {
  // A name from a damaged index is refused before any file name is built from it.
  if (!records::IsSafeName(values::TrimRight(entry.name))) {
    return DirectoryError{Problem::kIllegalName, 0, entry.name};
  }
  const bool readOnly = access == Access::kReadOnly;
  auto opened = records::RecordFile::Open(
      *files_, records::InvestmentFileName(entry.name), records::FileMode::kRecords,
      readOnly ? platform::Access::kRead : platform::Access::kReadWrite,
      records::kTransactionRecordLength, DispositionFor(access));
  if (!opened) return CannotRead(opened.error(), entry.name);
  // The same version check as the index: an empty file counts as current.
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
  // Emptied first, so a failure to open leaves `open` empty.
  open.reset();
  auto opened = directory.OpenInvestment(entry, Access::kReadOnly);
  // A file that cannot be opened is not an error here: the walk gets nothing and goes on.
  if (!opened) return std::optional<InvestmentReading>();
  open.emplace(std::move(*opened));
  const Result<InvestmentReading> reading = open->LoadKeys();
  if (!reading) return Failure{reading.error()};
  return std::optional<InvestmentReading>(*reading);
}

}  // namespace kestra::engine

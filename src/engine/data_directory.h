// A data directory as the engine reads it: the index kestra.dat (its version checked, its live
// entries in name order) and the investment files it names, opened as objects.
//
//   auto dir = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
//   if (!dir) ... dir.failure().problem ...
//   auto entry = dir->Find("fund");              // the typed name, reduced to its name key
//   auto fund = dir->OpenInvestment(*entry, engine::Access::kReadOnly);
//   if (!fund || !fund->LoadKeys()) ...
//   engine::RunListing(fund->Reading(), dates, table, observer);
//
// Read-only access never creates a file: a missing index or investment file is refused. Read-write
// access creates a missing investment file empty, as the menus' reports do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/investment_reading.h"
#include "engine/tables.h"
#include "platform/file_services.h"
#include "records/record_file.h"
#include "values/result.h"

namespace kestra::engine {

inline constexpr const char* kIndexFileName = "kestra.dat";

enum class Access { kReadOnly, kReadWrite };

enum class Problem {
  kNoIndex,       // there is no kestra.dat
  kCannotRead,    // a file could not be opened or read (code, file)
  kWrongVersion,  // a file of another version: to be converted first (file)
  kNotInIndex,    // no investment of that name
  kIllegalName,   // a name that could leave the directory, or that is blank or reserved
};

struct DirectoryError {
  Problem problem = Problem::kCannotRead;
  int code = 0;      // kCannotRead: the error code
  std::string file;  // the index, or the investment's name key
};

template <class T>
using DirectoryResult = Result<T, DirectoryError>;

// What keeps a name key from naming an investment, if anything: the index's own name (KESTRA),
// a blank name, or one that is not a plain file name (it could leave the directory).
enum class NameFault { kNone, kReserved, kBlank, kUnsafe };
NameFault FaultOfNameKey(std::string_view key);

// An investment file open for reading.
class InvestmentFile {
 public:
  // Loads (again) the live records' keys in key order: the investment's reading, or the failure
  // to read it.
  Result<InvestmentReading> LoadKeys();

  const IndexEntry& entry() const { return entry_; }
  const std::vector<TransactionKey>& keys() const { return keys_; }
  records::RecordFile& file() { return file_; }
  InvestmentReading Reading() { return {file_, keys_, entry_.name, entry_.description}; }

 private:
  friend class DataDirectory;
  InvestmentFile(IndexEntry entry, records::RecordFile file)
      : entry_(std::move(entry)), file_(std::move(file)) {}
  IndexEntry entry_;
  records::RecordFile file_;
  std::vector<TransactionKey> keys_;
};

class DataDirectory {
 public:
  static DirectoryResult<DataDirectory> Open(platform::FileServices& files, Access access);

  // The live entries in name order.
  const std::vector<IndexEntry>& index() const { return index_; }

  // The entry of a typed name: kIllegalName for a blank name, the index's own name or one that
  // is not a plain file name; kNotInIndex when there is none.
  DirectoryResult<IndexEntry> Find(std::string_view typedName) const;

  // Opens an entry's file: kIllegalName for a name that could leave the directory (a damaged
  // index), kWrongVersion, or kCannotRead with the file's error. Its keys are loaded next.
  DirectoryResult<InvestmentFile> OpenInvestment(const IndexEntry& entry, Access access);

 private:
  DataDirectory(platform::FileServices& files) : files_(&files) {}
  platform::FileServices* files_;
  std::vector<IndexEntry> index_;
};

// A portfolio walk's way to open an investment: read-only into `open`, which keeps it open while
// it is read, with its keys loaded; nothing (and `open` empty) when it cannot be opened, the
// failure when its keys cannot be read.
Result<std::optional<InvestmentReading>> OpenForReading(DataDirectory& directory,
                                                        const IndexEntry& entry,
                                                        std::optional<InvestmentFile>& open);

// The version in a file's header record: the current one for an empty (new) file; bytes
// missing from a short header read as zeros, as a record read past the end does.
Result<int16_t> ReadFileVersion(records::RecordFile& file);

}  // namespace kestra::engine

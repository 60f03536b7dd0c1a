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
// access creates a missing investment file empty, as the menus' reports do, and keeps kestra.dat
// open as the one writer of its entries: Create, Describe and Delete (the caller holds the
// directory's lock). A read-write directory reads its entries when asked (ReadIndex), not when it
// is opened: the menus start without reading them.
//
// The order of the writes, so that a stop between any two leaves a directory the program reads
// as it is and no stored byte lost:
//  1. Create makes the investment file when there is none (one that is there is taken as it is),
//     and only then writes its index entry: a stop in between leaves an empty file the index does
//     not name, which the next Create of that name takes up. (An entry that cannot be written
//     has the file just made removed again, while it is still empty.)
//  2. Delete frees the index entry, and only then deletes the file: a stop in between leaves
//     the same unnamed file, never an entry without its file.
//  3. Describe rewrites one index record in one write.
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
  kInIndex,       // Create: the index has an entry of that name already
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

  // The description the index now holds for it (after DataDirectory::Describe).
  void SetDescription(std::string description) { entry_.description = std::move(description); }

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
  // Read-write over kestra.dat that the caller has opened for reading and writing and found of
  // this version (the menus' start-up, which makes a missing one).
  static DataDirectory OverIndex(platform::FileServices& files, records::RecordFile index);

  // The live entries in name order (read-write: as the last ReadIndex found them, and followed
  // by this directory's own writes).
  const std::vector<IndexEntry>& index() const { return index_; }

  // Read-write: reads the live entries (again).
  Status ReadIndex();

  // Read-write: a new investment, its file made first when there is none (one that is there is
  // taken as it is, unopened: OpenInvestment then checks it) and then its entry written (a free
  // record reused, or one added at the end). `nameKey` is a name key (kIllegalName otherwise;
  // kInIndex when the index has it, read first if it was not); `description` is cut or padded to 52
  // characters. kestra.dat is checked before it is written to: a damaged one is refused with
  // kCannotRead and the code kDamagedFile (IndexDamage says what is wrong), and nothing is made. A
  // failure to make the file names the investment, any other the index.
  DirectoryResult<IndexEntry> Create(std::string_view nameKey, std::string_view description);

  // Read-write: writes `entry`'s new description (cut or padded to 52 characters) over the
  // index record, which is read first and keeps its other bytes; the entry read follows.
  Status Describe(const IndexEntry& entry, std::string_view description);

  // Read-write: frees `entry`'s index record, then deletes its file (quietly: it may be missing;
  // never a file outside the directory). A record that cannot be freed keeps its file.
  Status Delete(const IndexEntry& entry);

  // What the checks before writing found wrong with kestra.dat, empty when nothing was.
  std::string IndexDamage() const;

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
  std::optional<records::RecordFile> indexFile_;  // read-write: kestra.dat, open for writing
  bool indexRead_ = false;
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

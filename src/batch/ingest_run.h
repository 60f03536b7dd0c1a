// What kestra import-ofx and kestra import-csv share: a file read whole into staged records
// (src/ingest), every target found and checked, then each investment's records stored by the
// one writer or, for a dry run, printed; the summary and the exit status. Also their common
// options and the words of their messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "engine/data_directory.h"
#include "ingest/download_ids.h"
#include "ingest/staged_import.h"
#include "platform/directory_lock.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// --allow-duplicates and --dry-run, as typed.
struct IngestFlags {
  bool allowDuplicates = false;
  bool dryRun = false;

  void AddTo(CLI::App& command);
};

// The part of both commands' help footer that tells what is stored and what the status says.
extern const char* const kIngestFooter;

// "1 record was VERB", "2 records were VERB".
std::string Records(int64_t n, std::string_view verb);

// How far a long download's reading is, on standard error when that is a terminal: one line
// written over, ended when all is read; nothing otherwise.
std::function<void(int64_t, int64_t)> ReadingProgress(BatchEnvironment& env,
                                                      const std::string& file);

// The whole of a file the user names, or the refusal that says it cannot be read.
Result<std::string, Refusal> ReadWholeFile(platform::FileServices& files, const std::string& name);

// The file the import reads, whole; the refusal once told why there is none to read.
Result<std::string, Told> ReadImportFile(platform::FileServices& files, const std::string& name,
                                         std::ostream& err);

// What the summary says of an investment beside its counts.
struct PlanNote {
  std::string madeFor;       // the security a new investment is made for, as the user knows it
  std::string security;      // its id, kept in kestra.ids once the investment is made
  bool needsCreate = false;  // a dry run without --create: it would need --create or --target
};

// What is common to both commands once the file is read: the targets found, the records
// stored or shown, the summary and the exit status.
class IngestRun {
 public:
  IngestRun(BatchEnvironment& env, std::string file, IngestFlags flags)
      : env_(env),
        file_(std::move(file)),
        allowDuplicates_(flags.allowDuplicates),
        dryRun_(flags.dryRun) {}

  // The directory's lock (not for a dry run), its index and, for a download, kestra.ids; false
  // once told why not.
  bool OpenDirectoryForImport(bool withIds);

  const engine::DataDirectory& directory() const { return *directory_; }

  // The investment kestra.ids says a security's records went to, if it is still in the index.
  std::optional<std::string> InvestmentOfSecurity(const std::string& security) const;

  // A name for a new investment: `name`, or numbered when the index or this import has it.
  std::string NewName(const std::string& name) const;

  void Refused() { status_ = kWrongData; }

  // A group goes into the investment of `nameKey` (records of one investment are merged). Its
  // records are moved, not copied: a file may hold millions.
  void Plan(ingest::StagedGroup& group, const std::string& nameKey, bool create,
            const std::string& description, PlanNote note = {});

  // The staging's unusable lines are told, then the plans checked and stored (or shown).
  int Finish(const ingest::Staging& staging, std::string_view passedOne,
             std::string_view passedMany, bool openingBalances = false);

 private:
  void TellUnusable(const ingest::Unusable& unusable);

  void Summarize(const ingest::ImportPlan& plan, const PlanNote& note,
                 const ingest::ImportOutcome& outcome);

  // kestra.ids gets the download ids of what was stored and the securities' new investments,
  // after the records themselves.
  void KeepIds(const std::vector<ingest::ImportOutcome>& outcomes);

  void TellRefusal(const std::string& name, const ingest::TargetRefusal& refusal, int64_t records);

  BatchEnvironment& env_;
  std::string file_;
  bool allowDuplicates_;
  bool dryRun_;
  std::optional<platform::DirectoryLock> lock_;
  std::optional<engine::DataDirectory> directory_;
  std::vector<ingest::StagedGroup> merged_;
  std::vector<ingest::ImportPlan> plans_;
  std::vector<PlanNote> notes_;
  std::optional<ingest::DownloadIds> ids_;
  bool linesAreBytes_ = false;  // the file is one line: positions in it are bytes
  int status_ = kDone;
};

}  // namespace kestra::batch

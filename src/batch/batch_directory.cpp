/*
 * Holds the helpers the batch commands share. BatchClock overrides today with --today. There are
 * message, count and refusal texts, and lookups of typed investment names. OpenData opens
 * kestra.dat read-only, turns the typed prices into prices by name key and works out today,
 * returning the exit status once a refusal has been told. LockForImport takes the directory lock
 * only when kestra.dat exists.
 */
#include "batch/batch_directory.h"

#include "batch/exit_status.h"
#include "forms/report_stream.h"
#include "forms/transaction_report.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/dates.h"
#include "values/number_text.h"
#include "values/text.h"

namespace kestra::batch {

platform::DateTime BatchClock::Now() const {
  platform::DateTime now = clock_.Now();
  if (today_) {
    // The number is split as YYYYMMDD: the last two digits are the day, the two before them the
    // month and the rest the year. The time of day stays the clock's.
    now.year = *today_ / 10000;
    now.month = *today_ / 100 % 100;
    now.day = *today_ % 100;
  }
  return now;
}

std::string ErrorText(int code) {
  return values::NumberText(code, values::Precision::kSingle);
}

void Tell(std::ostream& err, const std::string& message) {
  err << "kestra: " << message << "\n";
}

bool RefusedAsDataFile(const std::string& name, std::ostream& err) {
  // A name not ending in .DAT is let through and nothing is told.
  if (!records::EndsInDat(name)) return false;
  Tell(err, "Illegal pathname: " + name);
  return true;
}

bool RefusedAsDataFile(const std::optional<std::string>& name, std::ostream& err) {
  // When no name is given, nothing is refused.
  return name && RefusedAsDataFile(*name, err);
}

std::string Count(int64_t n, std::string_view one, std::string_view many) {
  // Only exactly 1 takes the singular, so a count of 0 reads "0 records".
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

Result<engine::IndexEntry, Told> FindInvestment(const engine::DataDirectory& directory,
                                                const std::string& typed, std::ostream& err) {
  auto found = directory.Find(typed);
  if (found) return *found;
  // Only kNotInIndex counts as a missing investment (kWrongData). Every other problem is told as
  // an illegal name and gives kWrongCommandLine.
  if (found.failure().problem == engine::Problem::kNotInIndex) {
    Tell(err, "There is no investment " + typed + " in kestra.dat.");
    return Told{kWrongData};
  }
  Tell(err, "Illegal filename: " + typed);
  return Told{kWrongCommandLine};
}

std::string InvestmentRefusalText(const engine::DirectoryError& error) {
  switch (error.problem) {
    case engine::Problem::kWrongVersion:
      return records::WrongVersionMessage(values::TrimRight(error.file));
    case engine::Problem::kCannotRead:
      return forms::ReadFailureText(forms::MessageName(error.file), error.code);
    // Any problem other than a wrong version or an unreadable file gets the plain "Illegal
    // filename".
    default:
      return "Illegal filename";
  }
}

namespace {

// kestra.dat opened read-only with its entries loaded, or the refusal that says why it cannot
// be (missing, unreadable, of another version).
Result<engine::DataDirectory, Refusal> OpenDirectory(platform::FileServices& files) {
  auto directory = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
  if (directory) return std::move(*directory);
  const engine::DirectoryError& error = directory.failure();
  switch (error.problem) {
    // Every refusal here gives kWrongData; only the message differs.
    case engine::Problem::kNoIndex:
      return Refusal{kWrongData,
                     "There is no kestra.dat in this directory (kestra init makes an empty one)."};
    case engine::Problem::kWrongVersion:
      return Refusal{kWrongData,
                     "The file 'Kestra.dat' is the wrong format.  Convert your data files to "
                     "version" +
                         ErrorText(records::kFileVersion) + ", using KESMEND.EXE, then try again."};
    default:
      return Refusal{kWrongData, "The file 'Kestra.dat' cannot be opened or read (error" +
                                     platform::ErrorNumberAndWords(error.code) + ")."};
  }
}

// Today's prices given as NAME=P, by the name key of each investment; or, as FindInvestment,
// the refusal once told why a name is none.
Result<std::map<std::string, double>, Told> PricesByInvestment(
    const engine::DataDirectory& directory, const NamedPrices& typed, std::ostream& err) {
  std::map<std::string, double> byName;
  for (const auto& [name, price] : typed) {
    // The first name that is not an investment stops the whole list and returns its status; the
    // names after it are not checked.
    const auto found = FindInvestment(directory, name, err);
    if (!found) return found.failure();
    // The price is keyed by the entry's name key, not by the text as typed. Two spellings of the
    // same investment land on one key, and the later price wins.
    byName[found->name] = price;
  }
  return byName;
}

}  // namespace

Result<OpenedData, Told> OpenData(BatchEnvironment& env, std::optional<int32_t> today,
                                  const NamedPrices& prices) {
  // BatchClock keeps a reference to env.clock, so the OpenedData that copies this clock must not
  // outlive env.
  const BatchClock clock(env.clock, today);
  auto opened = OpenDirectory(env.files);
  if (!opened) {
    Tell(env.err, opened.failure().message);
    return Told{opened.failure().code};
  }
  engine::DataDirectory& directory = *opened;
  auto byName = PricesByInvestment(directory, prices, env.err);
  if (!byName) return byName.failure();
  const platform::DateTime now = clock.Now();
  return OpenedData{clock, values::StoredDate(now.year, now.month, now.day), std::move(directory),
                    std::move(*byName)};
}

Result<std::optional<platform::DirectoryLock>, Told> LockForImport(BatchEnvironment& env) {
  std::optional<platform::DirectoryLock> lock;
  // Without kestra.dat there is nothing to write to, so success is returned with no lock and no
  // lock file is made.
  if (!env.files.Exists(engine::kIndexFileName)) return lock;
  lock.emplace(env.files.LockForWriting("kestra"));
  // When another program holds the lock, the refusal is told and nothing is imported.
  if (lock->MayWrite()) return lock;
  Tell(env.err, "Nothing was imported.  " + lock->RefusalText());
  return Told{kWrongData};
}

}  // namespace kestra::batch

// One writer per data directory. A program that changes the data files takes the directory's
// lock first; a second one is refused and told who holds it. The lock is an advisory lock on the
// file kestra.lck beside the data, held through an open file description, so the system
// releases it when the holder ends in any way (a crash never leaves the directory locked) and a
// child started through the command interpreter does not inherit it. The file holds the holder's
// program name and process id, for the message of whoever is refused, and is removed when the
// holder lets go.
//
// Readers take no lock: records are written with one write call each and a pack replaces its
// file in one rename, so a reader sees every record whole.
#pragma once

#include <string>
#include <string_view>

namespace kestra::platform {

inline constexpr const char* kLockFileName = "kestra.lck";

class DirectoryLock {
 public:
  enum class Outcome {
    kTaken,     // this process is the directory's writer until the lock is destroyed
    kInUse,     // another process holds it (holder() says which)
    kReadOnly,  // no file can be made in the directory, so nothing can be written there either
    kFailed,    // the lock file could not be opened or locked (error() says why)
  };

  // Tries, without waiting, to take the lock of `directory` for `program` (its name, shown to
  // whoever is refused).
  static DirectoryLock Take(const std::string& directory, std::string_view program);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  Outcome outcome() const { return outcome_; }
  // kInUse: "kestra (process 1234)", or "another program" when the file does not say.
  const std::string& holder() const { return holder_; }
  // kFailed: the error code (error_codes.h).
  int error() const { return error_; }
  // May the caller write to the directory's data files?
  bool MayWrite() const { return outcome_ == Outcome::kTaken || outcome_ == Outcome::kReadOnly; }
  // Why the caller may not write, as a sentence for a person.
  std::string RefusalText() const;

 private:
  DirectoryLock() = default;
  void Release();

  Outcome outcome_ = Outcome::kFailed;
  int fd_ = -1;
  std::string path_;
  std::string holder_;
  int error_ = 0;
};

}  // namespace kestra::platform

/*
 * Implements FileServices on the local disk with POSIX calls. Names go through Resolve, which
 * joins relative names to the base directory and, when that exact path does not exist, scans its
 * directory for an entry equal ignoring ASCII case. The smallest such entry in byte order wins.
 * Each opened descriptor is owned by a LocalFile, which loops over partial reads and writes and
 * closes the descriptor when destroyed. Printer names skip the normal open path and append to
 * KESTRA_PRINTER or LPT1.PRN. Rename and Replace sync the target's directory afterwards.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/error_codes.h"
#include "platform/file_services.h"
#include "values/text.h"

namespace kestra::platform {
namespace {

// errno is read at the call, so this must come straight after the failing system call.
Failure LastError() {
  return Failure{ErrorCodeFromErrno(errno)};
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (values::UpperAscii(a[i]) != values::UpperAscii(b[i])) return false;
  }
  return true;
}

// lstat makes a symbolic link count as an entry even when its target is missing.
bool EntryExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

class LocalFile final : public File {
 public:
  explicit LocalFile(int fd) : fd_(fd) {}
  // The descriptor is closed exactly once, here; copying is deleted so no second owner can close
  // it.
  ~LocalFile() override { ::close(fd_); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) override {
    size_t done = 0;
    while (done < buffer.size()) {
      // pread may return fewer bytes than asked, so the loop goes on until the buffer is full or
      // the end is hit; reading 100 bytes at offset 50 of a 120-byte file returns 70.
      const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  Status WriteAt(uint64_t offset, std::span<const char> data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      // Pipes and terminals refuse positioned writes with ESPIPE, so those take a plain write at
      // the current position.
      if (n < 0 && errno == ESPIPE) n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      done += static_cast<size_t>(n);
    }
    return {};
  }

  Result<uint64_t> Length() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return LastError();
    return static_cast<uint64_t>(info.st_size);
  }

  Status Truncate(uint64_t length) override {
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return LastError();
    return {};
  }

  Status Sync() override {
    if (::fsync(fd_) != 0 && errno != EINVAL) return LastError();  // devices cannot sync
    return {};
  }

 private:
  int fd_;
};

std::string ParentOf(const std::string& path) {
  // "a/b" gives "a", "/x" gives "/", and a name with no slash gives ".".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened is skipped, and the rename still stands.
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself is already atomic
  ::close(fd);
}

}  // namespace

bool IsPrinterDevice(std::string_view name) {
  // Only one trailing colon is removed, so "prn:" matches but "prn::" does not.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  return SameIgnoringCase(name, "LPT1") || SameIgnoringCase(name, "PRN");
}

LocalFiles::LocalFiles(std::string baseDirectory) : base_(std::move(baseDirectory)) {}

std::string LocalFiles::Resolve(std::string_view name) const {
  std::string path(name);
  // A relative name is joined to the base, so "data.dat" under base "." becomes "./data.dat".
  if (path.empty() || path[0] != '/') path = base_ + "/" + path;
  if (EntryExists(path)) return path;  // an exact-case match wins

  const size_t slash = path.rfind('/');
  // Every path has a slash by now; slash 0 means the root, as in "/x", whose directory is "/".
  const std::string directory = path.substr(0, slash == 0 ? 1 : slash);
  const std::string leaf = path.substr(slash + 1);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return path;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    // Among several matches the smallest in byte order wins: "DATA.dat" beats "Data.DAT" because
    // 'A' sorts before 'a'.
    if (SameIgnoringCase(entryName, leaf) && (!best || entryName < *best)) {
      best = std::string(entryName);
    }
  }
  ::closedir(dir);
  // With no match the name keeps the case the program wrote, which a newly created file then gets.
  if (!best) return path;
  return (directory == "/" ? "" : directory) + "/" + *best;
}

Result<std::unique_ptr<File>> LocalFiles::Open(std::string_view name, Access access,
                                               Disposition disposition) {
  // An empty name never reaches the system; it is reported as 64.
  if (name.empty()) return Failure{kBadFileName};
  if (IsPrinterDevice(name)) {
    // A printer cannot be read: a chart or an import given its name is told so rather than
    // handed an empty input (and a printer file made on the way).
    if (access == Access::kRead) return Failure{kBadFileMode};
    // Printing never empties what was printed before.
    const char* device = std::getenv("KESTRA_PRINTER");
    // A KESTRA_PRINTER value is used as written, without case matching or joining to the base.
    const std::string path =
        device != nullptr && *device != '\0' ? std::string(device) : Resolve(kPrinterFallbackFile);
    // O_APPEND without O_TRUNC keeps earlier output, and kWrite and kReadWrite both open
    // write-only here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return LastError();
    return std::unique_ptr<File>(std::make_unique<LocalFile>(fd));
  }
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kWrite:
      flags |= O_WRONLY;
      break;
    case Access::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  // kExisting adds neither flag, so a missing file fails with ENOENT, which becomes 53.
  if (disposition != Disposition::kExisting) flags |= O_CREAT;
  if (disposition == Disposition::kTruncate) flags |= O_TRUNC;
  const std::string path = Resolve(name);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return LastError();
  struct stat info;
  // open() accepts a directory for reading, so directories are turned away here with 75; if fstat
  // fails, the file is kept.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Failure{kPathFileAccessError};
  }
  return std::unique_ptr<File>(std::make_unique<LocalFile>(fd));
}

bool LocalFiles::Exists(std::string_view name) {
  return EntryExists(Resolve(name));
}

Status LocalFiles::Delete(std::string_view name) {
  if (::unlink(Resolve(name).c_str()) != 0) return LastError();
  return {};
}

Status LocalFiles::Rename(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  // A missing source is reported as 53 before the target is looked at.
  if (!EntryExists(source)) return Failure{kFileNotFound};
  const std::string existing = Resolve(to);
  // A rename that only changes the case of a name finds the source itself as the target.
  if (EntryExists(existing) && existing != source) return Failure{kFileAlreadyExists};
  std::string target(to);
  if (target.empty() || target[0] != '/') target = base_ + "/" + target;
  // A target that joins to the very same path needs no rename.
  if (target == source) return {};
  // The check above names the file in the way; the system's own no-replace rename closes the
  // gap between that check and the rename, where a file made meanwhile would be lost.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return Failure{kFileAlreadyExists};
    // EINVAL or ENOSYS means the system lacks the no-replace form, so the plain rename below is
    // used.
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    if (::rename(source.c_str(), target.c_str()) != 0) return LastError();  // no such rename here
  }
  SyncDirectory(ParentOf(target));
  return {};
}

Status LocalFiles::Replace(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  struct stat info;
  // The old target's mode is copied onto the source before the rename, so the file keeps the
  // target's permissions; with no target the source keeps its own, and a failed chmod is ignored.
  if (::stat(target.c_str(), &info) == 0) ::chmod(source.c_str(), info.st_mode & 07777);
  if (::rename(source.c_str(), target.c_str()) != 0) return LastError();
  SyncDirectory(ParentOf(target));
  return {};
}

DirectoryLock LocalFiles::LockForWriting(std::string_view program) {
  // The lock is taken on the base directory, whatever directory individual names resolve into.
  return DirectoryLock::Take(base_, program);
}

}  // namespace kestra::platform

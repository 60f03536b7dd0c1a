#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/error_codes.h"

namespace kestra::platform {
namespace {

// An open-file-description lock on the whole file: it conflicts with every other open of the
// file, this process's own included, and goes with the last descriptor of its open.
bool LockWhole(int fd) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

std::string ReadHolder(int fd) {
  char buffer[128];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return "another program";
  std::string text(buffer, static_cast<size_t>(n));
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  const size_t blank = text.find(' ');
  if (blank == std::string::npos || blank == 0) return "another program";
  const std::string program = text.substr(0, blank);
  const std::string pid = text.substr(blank + 1);
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
    return "another program";
  }
  return program + " (process " + pid + ")";
}

// What the holder writes: its name, a blank, its process id, a line end.
void WriteHolder(int fd, std::string_view program) {
  std::string text(program);
  for (char& c : text) {
    if (c == ' ' || c == '\n') c = '_';
  }
  text += " " + std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0) return;  // the lock holds even if the note cannot be written
  (void)!::pwrite(fd, text.data(), text.size(), 0);
}

// Does `path` still name the file open as `fd`? A holder removes the file as it lets go, so a
// lock taken on a file just removed guards nothing and is taken again on the new one.
bool StillNamed(int fd, const std::string& path) {
  struct stat open;
  struct stat named;
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

DirectoryLock DirectoryLock::Take(const std::string& directory, std::string_view program) {
  DirectoryLock lock;
  const std::string path = directory + "/" + kLockFileName;
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int code = errno;
      const bool readOnly = code == EROFS || code == EACCES || code == EPERM;
      lock.outcome_ = readOnly ? Outcome::kReadOnly : Outcome::kFailed;
      lock.error_ = ErrorCodeFromErrno(code);
      return lock;
    }
    if (!LockWhole(fd)) {
      const int code = errno;
      if (code == EAGAIN || code == EACCES) {
        lock.outcome_ = Outcome::kInUse;
        lock.holder_ = ReadHolder(fd);
      } else {
        lock.outcome_ = Outcome::kFailed;
        lock.error_ = ErrorCodeFromErrno(code);
      }
      ::close(fd);
      return lock;
    }
    if (!StillNamed(fd, path)) {
      ::close(fd);
      continue;
    }
    WriteHolder(fd, program);
    lock.fd_ = fd;
    lock.path_ = path;
    lock.outcome_ = Outcome::kTaken;
    return lock;
  }
}

std::string DirectoryLock::RefusalText() const {
  if (outcome_ == Outcome::kInUse) {
    return "The data in this directory are in use by " + holder_ +
           ", and only one program at a time may change them.  Try again when it has ended.";
  }
  return "The data in this directory cannot be locked for writing (error" +
         ErrorNumberAndWords(error_) + ").";
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : outcome_(other.outcome_),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      holder_(std::move(other.holder_)),
      error_(other.error_) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    outcome_ = other.outcome_;
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    holder_ = std::move(other.holder_);
    error_ = other.error_;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() {
  Release();
}

void DirectoryLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that no one takes the lock on it meanwhile; whoever opened
  // it before sees it gone when it checks the name (StillNamed). A holder that dies leaves the
  // file, unlocked, for the next one to use.
  (void)::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kestra::platform

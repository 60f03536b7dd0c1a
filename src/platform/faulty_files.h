// File services for tests that break on purpose: they pass everything to real file services
// and make a chosen mutating operation (write, truncate, sync, delete, rename, replace) fail.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file_services.h"

namespace kestra::platform {

enum class FaultKind {
  kNone,
  kFailOnce,   // the chosen operation fails without effect; later ones succeed
  kTornWrite,  // the chosen write stores its first half, then fails; later ones succeed
  kFullDisk,   // the chosen write and every later write fail with "disk full"
  kCrash,      // the chosen operation and every later mutating one fail without effect,
               // as if the program had stopped there
};

struct FaultPlan {
  FaultKind kind = FaultKind::kNone;
  int64_t atOperation = 0;  // 1-based count of mutating operations
};

class FaultyFiles final : public FileServices {
 public:
  explicit FaultyFiles(FileServices& inner) : inner_(inner), state_(std::make_shared<State>()) {}

  void Plan(FaultPlan plan);
  // Mutating operations seen so far (whether they failed or not).
  int64_t operations() const { return state_->count; }
  bool triggered() const { return state_->triggered; }

  Result<std::unique_ptr<File>> Open(std::string_view name, Access access,
                                     Disposition disposition) override;
  bool Exists(std::string_view name) override { return inner_.Exists(name); }
  Status Delete(std::string_view name) override;
  Status Rename(std::string_view from, std::string_view to) override;
  Status Replace(std::string_view from, std::string_view to) override;
  DirectoryLock LockForWriting(std::string_view program) override {
    return inner_.LockForWriting(program);
  }

  struct State {
    FaultPlan plan;
    int64_t count = 0;
    bool triggered = false;
    // What the next mutating operation should do.
    enum class Verdict { kProceed, kFail, kTear };
    Verdict Next(bool isWrite);
  };

 private:
  FileServices& inner_;
  std::shared_ptr<State> state_;
};

}  // namespace kestra::platform

/*
 * Wraps another FileServices so that a test can make a chosen mutating operation fail. Each
 * mutating call first asks the shared State::Next for a verdict and reaches the inner services
 * only when it proceeds. Deletes, renames, replaces, opens that create or empty a file, and
 * writes, truncates and syncs on opened files all count. Reads, lengths, existence checks and
 * locking pass straight through uncounted. FaultyFiles and every file it opened hold the State
 * through one shared_ptr, so they share a single operation count and the files keep it alive.
 */
#include "platform/faulty_files.h"

#include "platform/error_codes.h"

namespace kestra::platform {
namespace {

using Verdict = FaultyFiles::State::Verdict;

Failure FaultFailure(const FaultyFiles::State& state) {
  // kFullDisk failures read as disk full (61); every other planned failure reads as a device error
  // (57).
  return Failure{state.plan.kind == FaultKind::kFullDisk ? kDiskFull : kDeviceIoError};
}

class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, std::shared_ptr<FaultyFiles::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}

  Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) override {
    return inner_->ReadAt(offset, buffer);
  }
  Status WriteAt(uint64_t offset, std::span<const char> data) override {
    // true marks a write, which only kTornWrite and kFullDisk treat differently from other
    // operations.
    switch (state_->Next(true)) {
      case Verdict::kProceed:
        return inner_->WriteAt(offset, data);
      case Verdict::kTear:
        // A 10-byte write stores its first 5 bytes and a 7-byte one its first 3; the result is 57
        // whether or not that half landed.
        if (!inner_->WriteAt(offset, data.first(data.size() / 2))) return Failure{kDeviceIoError};
        return Failure{kDeviceIoError};
      case Verdict::kFail:
        break;
    }
    return FaultFailure(*state_);
  }
  Result<uint64_t> Length() override { return inner_->Length(); }
  Status Truncate(uint64_t length) override {
    // Truncate and Sync count as non-writes: under kFullDisk they proceed, and under kTornWrite
    // the chosen one fails whole.
    if (state_->Next(false) != Verdict::kProceed) return FaultFailure(*state_);
    return inner_->Truncate(length);
  }
  Status Sync() override {
    if (state_->Next(false) != Verdict::kProceed) return FaultFailure(*state_);
    return inner_->Sync();
  }

 private:
  std::unique_ptr<File> inner_;
  std::shared_ptr<FaultyFiles::State> state_;
};

}  // namespace

FaultyFiles::State::Verdict FaultyFiles::State::Next(bool isWrite) {
  // The count rises before the comparison, so atOperation 1 picks the first operation; with
  // atOperation 0 nothing is ever chosen and no plan ever fails.
  ++count;
  const bool chosen = plan.kind != FaultKind::kNone && count == plan.atOperation;
  // triggered stays set until Plan resets it, which is what makes kFullDisk and kCrash last.
  if (chosen) triggered = true;
  switch (plan.kind) {
    case FaultKind::kNone:
      return Verdict::kProceed;
    case FaultKind::kFailOnce:
      return chosen ? Verdict::kFail : Verdict::kProceed;
    case FaultKind::kTornWrite:
      if (!chosen) return Verdict::kProceed;
      return isWrite ? Verdict::kTear : Verdict::kFail;
    case FaultKind::kFullDisk:
      // The chosen operation triggers even when it is not a write: with atOperation 2 over write,
      // sync, write, the sync proceeds and only the second write fails.
      return triggered && isWrite ? Verdict::kFail : Verdict::kProceed;
    case FaultKind::kCrash:
      // Every counted operation from the chosen one on fails, with no effect on the inner files.
      return triggered ? Verdict::kFail : Verdict::kProceed;
  }
  // Reached only for a kind outside the enum's listed values.
  return Verdict::kProceed;
}

// The count and trigger restart, so atOperation counts from this call and not from earlier
// operations.
void FaultyFiles::Plan(FaultPlan plan) {
  state_->plan = plan;
  state_->count = 0;
  state_->triggered = false;
}

Result<std::unique_ptr<File>> FaultyFiles::Open(std::string_view name, Access access,
                                                Disposition disposition) {
  // Creating or emptying a file changes the disk, so such an open counts as an operation.
  if (disposition == Disposition::kTruncate ||
      (disposition == Disposition::kCreate && !inner_.Exists(name))) {
    // Opening an existing file with kCreate changes nothing on disk and is not counted; the Exists
    // probe itself goes to the inner services and is not counted either.
    if (state_->Next(false) != State::Verdict::kProceed) return FaultFailure(*state_);
  }
  auto file = inner_.Open(name, access, disposition);
  // Errors from the inner open pass through with their own code.
  if (!file) return Failure{file.error()};
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(std::move(*file), state_));
}

Status FaultyFiles::Delete(std::string_view name) {
  // The verdict comes first, so a failed delete, rename or replace leaves the inner files
  // untouched.
  if (state_->Next(false) != State::Verdict::kProceed) return FaultFailure(*state_);
  return inner_.Delete(name);
}

Status FaultyFiles::Rename(std::string_view from, std::string_view to) {
  if (state_->Next(false) != State::Verdict::kProceed) return FaultFailure(*state_);
  return inner_.Rename(from, to);
}

Status FaultyFiles::Replace(std::string_view from, std::string_view to) {
  if (state_->Next(false) != State::Verdict::kProceed) return FaultFailure(*state_);
  return inner_.Replace(from, to);
}

}  // namespace kestra::platform

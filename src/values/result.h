// Failures are values: a routine that can fail returns Result<T>, holding either its value or
// the error code the program tests (the old run-time error numbers, see platform/error_codes.h).
// A layer that says more about a failure than its code names its own failure type E, which
// carries the code as `code` too.
//
// One shape for every failure: a call that can fail returns Result<T, E> (Status when there is
// no value), never a variant, a bool beside an out-parameter, or an optional meaning "failed".
// An outcome that keeps the work done before a failure stopped it (rows written, files refused)
// holds that failure as `Status ended`: ok when the work ran to its end, else the failure that
// ended it.
#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace kestra {

struct Failure {
  int code = 0;
};

template <class T, class E = Failure>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}      // NOLINT: implicit by design
  Result(E failure) : data_(std::move(failure)) {}  // NOLINT: implicit by design

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    assert(ok());
    return std::get<0>(data_);
  }
  T& value() & {
    assert(ok());
    return std::get<0>(data_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(data_));
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  // The error code; 0 when the result holds a value.
  int error() const { return ok() ? 0 : std::get<1>(data_).code; }
  // The failure itself, when the result holds none.
  const E& failure() const {
    assert(!ok());
    return std::get<1>(data_);
  }

 private:
  std::variant<T, E> data_;
};

// Nothing to give but a layer's own failure type.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E failure) : failure_(std::move(failure)) {}  // NOLINT: implicit by design

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }
  int error() const { return ok() ? 0 : failure_->code; }
  const E& failure() const {
    assert(!ok());
    return *failure_;
  }

 private:
  std::optional<E> failure_;
};

template <>
class [[nodiscard]] Result<void, Failure> {
 public:
  Result() = default;
  Result(Failure failure) : code_(failure.code) {}  // NOLINT: implicit by design

  bool ok() const { return code_ == 0; }
  explicit operator bool() const { return ok(); }
  int error() const { return code_; }

 private:
  int code_ = 0;
};

using Status = Result<void>;

}  // namespace kestra

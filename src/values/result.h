// Failures are values: a routine that can fail returns Result<T>, holding either its value or
// the error code the program tests (the old run-time error numbers, see platform/error_codes.h).
// A layer that says more about a failure than its code names its own failure type E, which
// carries the code as `code` too.
#pragma once

#include <cassert>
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

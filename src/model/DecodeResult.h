#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace corvane {

// Why a stored value could not be read, in words fit for a log or an alert.
struct DecodeError {
  QString description;
};

// A decoded value or the reason there is none. Records never repair what they
// cannot read: the caller decides what a failure means.
template <class T>
class DecodeResult {
 public:
  DecodeResult(T value) : value_(std::move(value)) {}
  DecodeResult(DecodeError error) : error_(std::move(error)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  const T* operator->() const { return &*value_; }

  // Empty when ok().
  const DecodeError& error() const { return error_; }
  const QString& errorDescription() const { return error_.description; }

  std::optional<T> toOptional() const& { return value_; }
  std::optional<T> toOptional() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  DecodeError error_;
};

}  // namespace corvane

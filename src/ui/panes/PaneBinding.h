#pragma once

#include <functional>
#include <utility>

namespace corvane {

// A two-way handle on one value the store holds, made by a pane's controller for one row: get()
// reads the value as stored now, set() writes a new one through the controller's rules.
template <typename T>
class PaneBinding {
 public:
  PaneBinding(std::function<T()> get, std::function<void(const T&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}

  T get() const { return get_(); }
  void set(const T& value) const { set_(value); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

}  // namespace corvane

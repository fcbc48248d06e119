#pragma once

#include "platform/LoginItems.h"

#include <vector>

namespace corvane {

// A login item that tests can make fail; records each request.
class SimLoginItems : public LoginItems {
 public:
  bool isEnabled() const override { return enabled_; }
  std::optional<QString> setEnabled(bool enabled) override {
    requests_.push_back(enabled);
    if (failure_) return failure_;
    enabled_ = enabled;
    return std::nullopt;
  }

  void setFailure(std::optional<QString> failure) { failure_ = std::move(failure); }
  const std::vector<bool>& requests() const { return requests_; }

 private:
  bool enabled_ = false;
  std::optional<QString> failure_;
  std::vector<bool> requests_;
};

}  // namespace corvane

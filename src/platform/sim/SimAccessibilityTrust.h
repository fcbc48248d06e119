#pragma once

#include "platform/AccessibilityTrust.h"

#include <atomic>

namespace corvane {

// Trust of the simulated process: settable, granted at start. Counts the checks.
class SimAccessibilityTrust : public AccessibilityTrust {
 public:
  bool isProcessTrusted() const override {
    checks_.fetch_add(1, std::memory_order_relaxed);
    return trusted_.load(std::memory_order_acquire);
  }
  void setTrusted(bool trusted) { trusted_.store(trusted, std::memory_order_release); }
  int checkCount() const { return checks_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> trusted_{true};
  mutable std::atomic<int> checks_{0};
};

}  // namespace corvane

#pragma once

#include "platform/WindowList.h"
#include "platform/sim/SimDesktop.h"

#include <atomic>
#include <mutex>

namespace corvane {

// The window list of the simulated desktop: its on-screen windows, front to
// back. Without screen-capture access the window titles read as empty, as the
// real window server hides them.
class SimWindowList : public WindowList {
 public:
  explicit SimWindowList(SimDesktop& desktop) : desktop_(desktop) {}

  bool screenCaptureAccess() const override { return access_.load(); }
  bool copyOnScreenWindows(std::vector<WindowInfo>& out) const override;
  QString limitation() const override {
    std::lock_guard lock(limitationMutex_);
    return limitation_;
  }

  void setScreenCaptureAccess(bool granted) { access_.store(granted); }
  // An unavailable list makes every copy fail.
  void setAvailable(bool available) { available_.store(available); }
  int copyCount() const { return copies_.load(); }
  void setLimitation(const QString& text) {
    std::lock_guard lock(limitationMutex_);
    limitation_ = text;
  }

 private:
  SimDesktop& desktop_;
  std::atomic<bool> access_{true};
  std::atomic<bool> available_{true};
  mutable std::atomic<int> copies_{0};
  mutable std::mutex limitationMutex_;
  QString limitation_;
};

}  // namespace corvane

#pragma once

#include <atomic>

namespace corvane {

// Whether an overlay that events are routed to (the radial menu, the window dial) is open, as
// the engine decided it: open from the moment its show is queued for the main thread, closed
// from the moment a dismiss is decided. Events decided before the main thread has caught up are
// then routed as the queued work will leave the overlay, so no release is lost and nothing
// stays open. Any thread.
class OverlayOpenState {
 public:
  bool isOpen() const { return open_.load(std::memory_order_acquire); }
  // A show was queued.
  void willShow() {
    pendingShows_.fetch_add(1, std::memory_order_acq_rel);
    open_.store(true, std::memory_order_release);
  }
  // A dismiss was decided; the main thread's work follows.
  void willDismiss() { open_.store(false, std::memory_order_release); }
  // Whether a queued show has yet to run: work for the overlay then queues behind it.
  bool showPending() const { return pendingShows_.load(std::memory_order_acquire) > 0; }

  // Main thread. A show runs: whether a willShow announced it.
  bool showStarts() {
    int pending = pendingShows_.load(std::memory_order_acquire);
    while (pending > 0 &&
           !pendingShows_.compare_exchange_weak(pending, pending - 1, std::memory_order_acq_rel))
      ;
    return pending > 0;
  }
  // Main thread. The show ended with the overlay `visible` (shown, or already up, or declined).
  void showEnded(bool announced, bool visible) {
    // An announced show keeps what was decided since (a dismiss may already follow it).
    if (announced && visible) return;
    if (!visible && showPending()) return;
    open_.store(visible, std::memory_order_release);
  }

 private:
  std::atomic<bool> open_{false};
  std::atomic<int> pendingShows_{0};
};

}  // namespace corvane

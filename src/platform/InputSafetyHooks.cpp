#include "platform/InputSafetyHooks.h"

#include <atomic>

namespace corvane::InputSafetyHooks {
namespace {

struct Slot {
  std::atomic<Callback> function{nullptr};
  std::atomic<void*> context{nullptr};

  void set(Callback f, void* c) {
    // Cleared first so that a caller never pairs a new function with an old context.
    function.store(nullptr, std::memory_order_release);
    context.store(c, std::memory_order_release);
    function.store(f, std::memory_order_release);
  }
  void call() const {
    if (const Callback f = function.load(std::memory_order_acquire)) f(context.load(std::memory_order_acquire));
  }
};

Slot gTapDisabler;
Slot gRestorer;

}  // namespace

void setTapDisabler(Callback disabler, void* context) {
  gTapDisabler.set(disabler, context);
}
void setNativeInputRestorer(Callback restorer, void* context) {
  gRestorer.set(restorer, context);
}
void disableTap() {
  gTapDisabler.call();
}
void restoreNativeInput() {
  gRestorer.call();
}

}  // namespace corvane::InputSafetyHooks

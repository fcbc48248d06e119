#pragma once
// What the desktop-loop tests share: the saved settings they start with and what they read
// from the virtual devices' output.

#include "FakeInputDevices.h"
#include "InputDevicesFixture.h"

#include "engine/EventTapLivenessMonitor.h"

#include <linux/input.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace corvane::test {

// Slow machines get time; a passing run waits far less.
inline constexpr int kLoopPatienceMs = 15000;

// A returning user's settings, with the engine on; nothing is sent anywhere from a test.
inline constexpr char kLoopSavedSettings[] =
    R"({"isEnabled":{"bool":true},"smoothScrollEnabled":{"bool":true},)"
    R"("automaticallyCheckForUpdates":{"bool":false},"enableAnalytics":{"bool":false},)"
    R"("hasCompletedQuickTutorial":{"bool":true}})";

// Whether `key` went down on the virtual keyboard after the first `from` events, with `modifier` held.
inline bool chordSince(const std::vector<input_event>& out, size_t from, uint16_t modifier, uint16_t key) {
  bool held = false;
  for (size_t i = from; i < out.size(); ++i) {
    if (out[i].type != EV_KEY) continue;
    if (out[i].code == modifier) held = out[i].value != 0;
    if (out[i].code == key && out[i].value == 1 && held) return true;
  }
  return false;
}

inline std::vector<input_event> outputSince(const std::vector<input_event>& out, size_t from) {
  return std::vector<input_event>(out.begin() + std::min(from, out.size()), out.end());
}

// The user's hand on the fake mouse. A step is done once the engine took it, or once it came out
// of the virtual devices and `settled` says the desktop knows where it led: at a pace the engine
// keeps up with on a busy machine.
class LoopHand {
 public:
  LoopHand(FakeInputDevices& input, int mouse, std::function<bool()> settled)
      : input_(input), mouse_(mouse), settled_(std::move(settled)) {}

  void send(std::vector<input_event> events) { input_.send(mouse_, std::move(events)); }
  // The engine's callback ran for the frame.
  bool sendTaken(std::vector<input_event> events) {
    const uint64_t before = liveness_.lastCallbackUptimeNanos();
    send(std::move(events));
    return waitFor([&] { return liveness_.lastCallbackUptimeNanos() != before; }, kLoopPatienceMs);
  }
  // A motion that reaches the desktop.
  bool moveThrough(int dx, int dy) {
    const size_t before = input_.pointerOutput().size();
    send({ev(EV_REL, REL_X, dx), ev(EV_REL, REL_Y, dy)});
    return waitFor([&] { return input_.pointerOutput().size() > before && settled_(); }, kLoopPatienceMs);
  }
  bool pressThrough(uint16_t button, bool down) {
    const size_t before = input_.pointerOutput().size();
    send({ev(EV_KEY, button, down ? 1 : 0)});
    return waitFor(
        [&] {
          const auto out = outputSince(input_.pointerOutput(), before);
          return std::any_of(out.begin(), out.end(), [&](const input_event& e) {
                   return e.type == EV_KEY && e.code == button && e.value == (down ? 1 : 0);
                 }) &&
                 settled_();
        },
        kLoopPatienceMs);
  }

 private:
  FakeInputDevices& input_;
  const int mouse_;
  std::function<bool()> settled_;
  EventTapLivenessMonitor& liveness_ = EventTapLivenessMonitor::shared();
};

}  // namespace corvane::test

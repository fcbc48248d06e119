#pragma once
// What the desktop-loop tests share: the saved settings they start with and what they read
// from the virtual devices' output.

#include <linux/input.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

}  // namespace corvane::test

#include "platform/linux/input/PressHold.h"

#include <algorithm>

namespace corvane {

bool PressHold::hasPress(std::span<const input_event> frame) {
  return std::any_of(frame.begin(), frame.end(), [](const input_event& e) {
    return e.type == EV_KEY && e.value == 1 && e.code >= BTN_MOUSE && e.code < BTN_JOYSTICK;
  });
}

bool PressHold::take(int slot, std::span<const input_event> frame, uint64_t begun, uint64_t released,
                     Clock::time_point now) {
  if (!holding()) {
    if (!waits(begun, released) || !hasPress(frame)) return false;
    since_ = now;
    head_ = count_ = used_ = 0;
  }
  if (count_ == kMaxFrames || frame.size() > kMaxFrameEvents || used_ + frame.size() > kMaxEvents)
    return false;
  frames_[count_++] = {slot, uint32_t(used_), uint32_t(frame.size())};
  std::copy(frame.begin(), frame.end(), events_.begin() + ptrdiff_t(used_));
  used_ += frame.size();
  return true;
}

bool PressHold::due(uint64_t begun, uint64_t released, Clock::time_point now) {
  if (!holding()) return false;
  if (!waits(begun, released)) return true;
  if (now - since_ < limit_) return false;
  // A hold whose release never came: presses stop waiting for it.
  givenUp_ = begun;
  return true;
}

std::optional<PressHold::Frame> PressHold::next() {
  if (!holding()) return std::nullopt;
  const Stored stored = frames_[head_++];
  std::copy_n(events_.begin() + stored.first, stored.count, out_.begin());
  skipTakenOut();
  return Frame{stored.slot, std::span<const input_event>(out_.data(), stored.count)};
}

void PressHold::skipTakenOut() {
  while (head_ < count_ && frames_[head_].slot == kTakenOut) ++head_;
  if (head_ == count_) head_ = count_ = used_ = 0;
}

}  // namespace corvane

/*
 * Queues device frames behind a button press in two fixed arrays, one of frame records and one of
 * the events they point into. take() appends a frame or folds its motion into one already there;
 * due() then says when the queue may go on, and next() hands frames out from the head without
 * checking the time itself. Room behind the head is not used again until the queue is empty, when
 * the indexes all go back to zero.
 */
#include "platform/linux/input/PressHold.h"

#include <algorithm>

namespace corvane {

namespace {

// Nothing but pointer motion, each axis at most once (as a device sends it).
bool isMotion(std::span<const input_event> frame) {
  if (frame.empty() || frame.size() > 2) return false;
  for (const input_event& e : frame)
    if (e.type != EV_REL || (e.code != REL_X && e.code != REL_Y)) return false;
  return frame.size() == 1 || frame[0].code != frame[1].code;
}

}  // namespace

bool PressHold::hasPress(std::span<const input_event> frame) {
  return std::any_of(frame.begin(), frame.end(), [](const input_event& e) {
    return e.type == EV_KEY && e.value == 1 && e.code >= BTN_MOUSE && e.code < BTN_JOYSTICK;
  });
}

bool PressHold::take(int slot, std::span<const input_event> frame, uint64_t begun, uint64_t released,
                     Clock::time_point now) {
  if (!holding()) {
    // Only a press starts a hold. Once one is on, the counters are not asked again here, so later
    // frames keep their place behind it.
    if (!waits(begun, released) || !hasPress(frame)) return false;
    since_ = now;
    head_ = count_ = used_ = motionFrom_ = 0;
  }
  if (isMotion(frame)) return takeMotion(slot, frame);
  if (count_ == kMaxFrames || frame.size() > kMaxFrameEvents || used_ + frame.size() > kMaxEvents)
    return false;
  frames_[count_++] = {slot, uint32_t(used_), uint32_t(frame.size())};
  std::copy(frame.begin(), frame.end(), events_.begin() + ptrdiff_t(used_));
  used_ += frame.size();
  // Later motion cannot look past this frame, so it never joins motion stored before a press or a
  // key.
  motionFrom_ = count_;
  return true;
}

bool PressHold::takeMotion(int slot, std::span<const input_event> frame) {
  // Only motion came since motionFrom_, at most a frame or two per device: the search is short.
  for (size_t i = count_; i-- > std::max(head_, motionFrom_);) {
    if (frames_[i].slot != slot) continue;
    if (addMotion(frames_[i], frame)) return true;
    break;
  }
  if (count_ == kMaxFrames || used_ + kMotionRoom > kMaxEvents) return false;
  frames_[count_++] = {slot, uint32_t(used_), uint32_t(frame.size())};
  std::copy(frame.begin(), frame.end(), events_.begin() + ptrdiff_t(used_));
  // Two places are taken even for a one-axis frame: a REL_Y that follows a lone REL_X is then
  // added in place, without moving the events of later frames.
  used_ += kMotionRoom;
  return true;
}

bool PressHold::addMotion(Stored& stored, std::span<const input_event> frame) {
  // Summed in a copy, so a sum that does not fit leaves the stored frame as it was.
  std::array<input_event, kMotionRoom> sum{};
  uint32_t count = stored.count;
  std::copy_n(events_.begin() + stored.first, count, sum.begin());
  for (const input_event& e : frame) {
    const auto same = std::find_if(sum.begin(), sum.begin() + count,
                                   [&](const input_event& s) { return s.code == e.code; });
    if (same == sum.begin() + count) {
      sum[count++] = e;
      continue;
    }
    const int64_t value = int64_t(same->value) + e.value;
    if (value != int32_t(value)) return false;  // it starts a frame of its own
    same->value = int32_t(value);
  }
  // The sum is where the pointer was by the newest frame.
  for (uint32_t i = 0; i < count; ++i) {
    sum[i].input_event_sec = frame.front().input_event_sec;
    sum[i].input_event_usec = frame.front().input_event_usec;
  }
  std::copy_n(sum.begin(), count, events_.begin() + stored.first);
  stored.count = count;
  return true;
}

std::span<const input_event> PressHold::handOut(const Stored& stored) {
  // A device never sends a zero delta, so only sums are dropped.
  const auto end =
      std::copy_if(events_.begin() + stored.first, events_.begin() + stored.first + stored.count,
                   out_.begin(), [](const input_event& e) { return e.type != EV_REL || e.value != 0; });
  return std::span<const input_event>(out_.data(), size_t(end - out_.begin()));
}

bool PressHold::due(uint64_t begun, uint64_t released, Clock::time_point now) {
  if (!holding()) return false;
  if (!waits(begun, released)) return true;
  // With begun 3 and released 2 the frames wait; past the limit givenUp_ becomes 3, and a press
  // waits again only once begun reaches 4.
  if (now - since_ < limit_) return false;
  // A hold whose release never came: presses stop waiting for it.
  givenUp_ = begun;
  return true;
}

std::optional<PressHold::Frame> PressHold::next() {
  while (holding()) {
    const Stored stored = frames_[head_++];
    // The events now lie in out_, so the span survives the reset of the indexes but not the next
    // handOut().
    const std::span<const input_event> events = handOut(stored);
    skipTakenOut();
    if (!events.empty()) return Frame{stored.slot, events};
  }
  return std::nullopt;
}

void PressHold::skipTakenOut() {
  while (head_ < count_ && frames_[head_].slot == kTakenOut) ++head_;
  if (head_ == count_) head_ = count_ = used_ = motionFrom_ = 0;
}

}  // namespace corvane

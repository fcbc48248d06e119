#pragma once

#include <linux/input.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace corvane {

// The frames of grabbed devices that wait behind a press while a window that would take it leaves
// the screen (see EventTapService::holdPresses): a frame with a button press waits while a hold is
// on, and every frame read after it waits too, so that they go on in the order they came, once the
// holds begun so far are released or, at the latest, `limit` after the press (a main thread that
// never gets to it holds the mouse no longer). A fast mouse moved meanwhile sends thousands of
// frames, so a frame of nothing but pointer motion adds its deltas to the last one of its device
// that waits, unless anything but motion has come since: motion never moves across a press, a
// release or a key. Wheel frames keep one each, as a wheel event counts by itself (a window dial's
// step, a scroll mapping's action). Fixed storage: nothing is allocated per frame. Input thread.
class PressHold {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kMaxFrames = 128;
  static constexpr size_t kMaxEvents = 1024;
  // Longer frames never wait (a device sends none: EvdevTranslator's kMaxRaw).
  static constexpr size_t kMaxFrameEvents = 64;

  explicit PressHold(Clock::duration limit) : limit_(limit) {}

  // Whether a frame read `now` from the device in `slot` waits. `begun` and `released` count the
  // holds so far. False when it need not wait, and when no room is left (what waits then goes on
  // first). Motion added to a waiting frame gives it its own time.
  bool take(int slot, std::span<const input_event> frame, uint64_t begun, uint64_t released,
            Clock::time_point now);
  // Whether what waits goes on now: its holds are released, or the limit has passed (the holds
  // begun so far then hold nothing more).
  bool due(uint64_t begun, uint64_t released, Clock::time_point now);
  bool holding() const { return head_ < count_; }
  // When what waits goes on at the latest.
  Clock::time_point deadline() const { return since_ + limit_; }

  struct Frame {
    int slot;
    std::span<const input_event> events;  // valid until the next call
  };
  // Takes out the oldest waiting frame.
  std::optional<Frame> next();
  // Takes out the waiting frames of one device (one let go or gone), each to `each` oldest first.
  template <class Fn>
  void takeOut(int slot, Fn&& each) {
    for (size_t i = head_; i < count_; ++i) {
      if (frames_[i].slot != slot) continue;
      if (const std::span<const input_event> events = handOut(frames_[i]); !events.empty()) each(events);
      frames_[i].slot = kTakenOut;
    }
    skipTakenOut();
  }

  static bool hasPress(std::span<const input_event> frame);

 private:
  struct Stored {
    int slot;
    uint32_t first;
    uint32_t count;
  };
  static constexpr int kTakenOut = -1;
  // A motion frame's room: one REL_X and one REL_Y.
  static constexpr uint32_t kMotionRoom = 2;
  bool waits(uint64_t begun, uint64_t released) const { return begun > std::max(released, givenUp_); }
  // Stores a frame of nothing but pointer motion, added to the newest waiting motion of its device
  // where it may join it. False when no room is left.
  bool takeMotion(int slot, std::span<const input_event> frame);
  // Adds `frame`'s motion to `stored`'s; false when a sum is beyond what an event holds.
  bool addMotion(Stored& stored, std::span<const input_event> frame);
  // A stored frame's events as they go on (copied out), without motion that added up to nothing.
  std::span<const input_event> handOut(const Stored& stored);
  void skipTakenOut();

  Clock::duration limit_;
  Clock::time_point since_{};
  uint64_t givenUp_ = 0;
  std::array<Stored, kMaxFrames> frames_{};
  std::array<input_event, kMaxEvents> events_{};
  size_t head_ = 0, count_ = 0, used_ = 0;
  // The frames from here on are motion only: later motion may join them.
  size_t motionFrom_ = 0;
  std::array<input_event, kMaxFrameEvents> out_{};
};

}  // namespace corvane

#pragma once
// One mouse or keyboard read through libevdev: its frames, its grab, and
// whether it holds a key or button down.

#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/InputDeviceDiscovery.h"

#include <linux/input.h>

#include <array>
#include <bitset>
#include <memory>
#include <span>

struct libevdev;

namespace corvane {

class EvdevDevice {
 public:
  // Opens the node read-only and non-blocking; null when it cannot.
  static std::unique_ptr<EvdevDevice> open(const InputDeviceInfo& info);
  ~EvdevDevice();
  EvdevDevice(const EvdevDevice&) = delete;
  EvdevDevice& operator=(const EvdevDevice&) = delete;

  const InputDeviceInfo& info() const { return info_; }
  int fd() const { return fd_; }
  EvdevDeviceState& state() { return state_; }
  const EvdevDeviceState& state() const { return state_; }

  // `generation` names the policy's release count at the time of the grab.
  bool grab(uint32_t generation);
  void ungrab();
  uint32_t grabGeneration() const { return grabGeneration_; }
  bool isGrabbed() const { return grabbed_; }
  // Some key or button of the device is down: grabbing now would leave it
  // held on the desktop, which never sees its release.
  bool holdsKeys() const;
  // The keys and buttons held down on the device now.
  std::bitset<KEY_CNT> heldKeys() const;

  enum class ReadResult { drained, gone };
  // Reads every waiting event and calls `frame(span)` once per frame (the
  // events before a SYN_REPORT, without it). A resynchronisation after lost
  // events comes as one frame of the changed state.
  template <class Fn>
  ReadResult read(Fn&& frame) {
    for (;;) {
      input_event event;
      const int status = nextEvent(event);
      if (status == kEmpty) return ReadResult::drained;
      if (status == kGone) return ReadResult::gone;
      if (event.type == EV_SYN && event.code == SYN_REPORT) {
        frame(std::span<const input_event>(pending_.data(), size_t(count_)));
        count_ = 0;
      } else if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        count_ = 0;  // the rest comes resynchronised
      } else if (count_ < int(pending_.size())) {
        pending_[size_t(count_++)] = event;
      } else {
        // Longer than any real frame: what came so far goes as a frame of its own.
        frame(std::span<const input_event>(pending_.data(), size_t(count_)));
        count_ = 0;
        pending_[size_t(count_++)] = event;
      }
    }
  }

 private:
  static constexpr int kEmpty = 0, kGone = -1, kEvent = 1;
  EvdevDevice(InputDeviceInfo info, int fd, libevdev* device);
  int nextEvent(input_event& event);

  InputDeviceInfo info_;
  int fd_ = -1;
  libevdev* device_ = nullptr;
  bool grabbed_ = false;
  uint32_t grabGeneration_ = 0;
  bool syncing_ = false;
  EvdevDeviceState state_;
  std::array<input_event, TranslatedFrame::kMaxRaw> pending_{};
  int count_ = 0;
};

}  // namespace corvane

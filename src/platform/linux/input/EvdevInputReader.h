#pragma once
// The input thread: reads every mouse and keyboard found, follows hot-plug,
// grabs and lets go as the policy says, translates each frame, gives its events
// their position, has the taps decide it (on this thread for the types the one
// active tap takes here; else on the main thread, waiting at most the deadline when
// the device is grabbed, and not at all for a frame the taps only observe) and
// writes what passes to the virtual devices.

#include "platform/linux/input/DecisionWatchdog.h"
#include "platform/linux/input/EvdevDevice.h"
#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/InputDeviceDiscovery.h"
#include "platform/linux/input/PointerHoldTracker.h"
#include "platform/linux/input/PressHold.h"
#include "platform/linux/input/TapDispatchQueue.h"
#include "platform/linux/input/UinputEncoder.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

class InputPolicy;
class InputThreadTaps;
class LinuxInputIdle;
class VirtualInputDevices;

class EvdevInputReader {
 public:
  struct Parts {
    InputPolicy& policy;
    TapDispatchQueue& queue;
    VirtualInputDevices& output;
    LinuxInputIdle& idle;
    std::chrono::steady_clock::duration deadline;
    // How long a press waits at most behind a hold (EventTapService::holdPresses).
    std::chrono::steady_clock::duration pressHoldLimit;
    // Where events are; without one they lie nowhere.
    PointerHoldTracker* hold = nullptr;
    // The taps that decide the policy's inputThreadMask types here; none: all on the main thread.
    InputThreadTaps* direct = nullptr;
  };

  explicit EvdevInputReader(Parts parts);
  // Stops the thread, gives every grab back and lets go of what the virtual devices hold.
  ~EvdevInputReader();
  EvdevInputReader(const EvdevInputReader&) = delete;
  EvdevInputReader& operator=(const EvdevInputReader&) = delete;

  // The devices read now (their source ids), for tests and reports. Any thread.
  std::vector<InputDeviceInfo> devices() const;
  // Whether the mice can be read: one is read now, or every mouse that could not be opened is new
  // enough that its final permissions may still be on their way. Any thread.
  bool canReadPointers() const;
  // How long a new device node that cannot be opened yet is given before it counts as closed.
  static constexpr std::chrono::milliseconds kSettleTime{2000};
  int grabbedCount() const { return grabbed_.load(); }
  // The work of one frame, on the calling thread (the benchmark's entry).
  void processFrame(EvdevDevice& device, std::span<const input_event> frame);
  // Whether a grabbed device's frame waits for the taps' verdict: it holds a type an active tap
  // takes and does not only observe.
  static bool waitsForTaps(const TranslatedFrame& frame, uint64_t active, uint64_t observed) {
    for (int i = 0; i < frame.count; ++i)
      if (eventMaskBit(frame.events[size_t(i)].type()) & active & ~observed) return true;
    return false;
  }
  // Whether such a frame is decided on this thread: every type the active tap takes is one it
  // takes here.
  static bool decidedHere(const TranslatedFrame& frame, uint64_t active, uint64_t here) {
    if (here == 0) return false;
    for (int i = 0; i < frame.count; ++i)
      if (eventMaskBit(frame.events[size_t(i)].type()) & active & ~here) return false;
    return true;
  }

 private:
  // A device that could not be opened yet, with the time it appeared.
  struct Waiting {
    InputDeviceInfo info;
    std::chrono::steady_clock::time_point since;
  };

  void run();
  void add(const InputDeviceInfo& info, bool isNew);
  void retryWaiting();
  void watchNode(Waiting& waiting);
  void forget(std::vector<Waiting>::iterator waiting);
  void remove(size_t index);
  void applyPolicy();
  void applyPolicy(size_t index);
  void changeGrab(size_t index);
  void resolveSourceIds();
  // A frame read from the device in `index`: it waits behind a held press, or goes on.
  void readFrame(size_t index, std::span<const input_event> frame);
  // What waits goes on, in order; with `due`, only once its holds are released or it waited long enough.
  void releaseHeld(bool due);
  // A grabbed device's frame, under the watchdog.
  void processGrabbed(EvdevDevice& device, std::span<const input_event> frame, uint64_t watched, bool seen);
  void writeAnswered(EvdevDevice& device, std::span<const input_event> frame);
  void locateFrame();
  void deliveredFrame(int count, bool answered);
  // Hands the frame's events of `mask` to the main thread without waiting: all of them, or with
  // passedOnly those before `upTo` that passed.
  void handOverLater(int upTo, uint64_t mask, TapDispatchQueue::Mode mode, bool passedOnly);

  Parts parts_;
  InputDeviceDiscovery discovery_;
  EvdevTranslator translator_;
  std::vector<std::unique_ptr<EvdevDevice>> devices_;  // slot i publishes its grab in slot i
  std::vector<Waiting> waiting_;  // guarded by listMutex_
  int nodeWatch_ = -1;  // inotify on the device nodes' folder: a node turning readable is opened then
  std::atomic<int> grabbed_{0};
  mutable std::mutex listMutex_;  // guards devices_ against devices() from other threads
  std::atomic<bool> stopping_{false};
  PressHold held_;

  // Per-frame scratch, reused: nothing is allocated per frame.
  TranslatedFrame frame_;
  std::array<InputEvent, TranslatedFrame::kMaxEvents> originals_;
  std::array<TapVerdict, TranslatedFrame::kMaxEvents> verdicts_{};
  std::array<PointerHoldTracker::Located, TranslatedFrame::kMaxEvents> located_{};
  // Gives the grabs back when a grabbed frame holds this thread longer than the deadline (twice it
  // for its wait for the main thread, which keeps the deadline itself).
  std::unique_ptr<DecisionWatchdog> watchdog_;
  // Set while this thread writes a grabbed frame out: a deadline missed then is the output's.
  std::atomic<bool> writing_{false};
  // Marks a write to the virtual devices for the watchdog.
  template <class Fn>
  void write(Fn&& fn) {
    writing_.store(true, std::memory_order_release);
    fn();
    writing_.store(false, std::memory_order_release);
  }
  std::thread thread_;
};

}  // namespace corvane

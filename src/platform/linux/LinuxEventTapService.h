#pragma once

#include "platform/EventTapService.h"
#include "platform/linux/input/InputThreadTaps.h"
#include "platform/linux/input/TapDispatchQueue.h"

#include <QRectF>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane {

class EvdevInputReader;
class InputPolicy;
class LinuxEventTap;
class LinuxInputIdle;
class PointerHoldTracker;
class PointerPositionSource;
class VirtualInputDevices;

// Taps on the user's mice and keyboards through the kernel's event devices.
// An input thread reads every mouse and keyboard this user may open; while an
// active tap is enabled it grabs the mice (and the keyboards while key capture
// is wanted or claimed), hands each frame to the taps on the main thread and writes what
// passes to the virtual pointer and keyboard. While one active tap is enabled, the
// types it takes on the input thread (setInputThreadTypes) are decided there and
// never wait for the main thread; what it defers goes on to the main thread. A frame
// of types every active tap only observes in its present state (setObservedOnlyTypes)
// is written at once and handed to the taps afterwards. A frame the taps leave unanswered
// for `deadline` goes on unchanged and the taps are told tapDisabledByTimeout,
// so a stalled main thread never holds the user's input. Main thread, except
// where EventTap says otherwise.
class LinuxEventTapService : public EventTapService, private InputThreadTaps {
 public:
  // Long enough that a busy main thread (a layout, a file dialog) never trips
  // it, short enough that a hung one costs the user a quarter second, once.
  static constexpr std::chrono::milliseconds kDefaultDeadline{250};
  // How long a press waits at most for a window that takes clicks to leave the screen: on a busy
  // 2-core machine the compositor had the overlay gone 2-120 ms after the press came, well inside.
  static constexpr std::chrono::milliseconds kDefaultPressHoldLimit{200};

  LinuxEventTapService(VirtualInputDevices& output, LinuxInputIdle& idle,
                       const PointerPositionSource* position = nullptr,
                       std::chrono::steady_clock::duration deadline = kDefaultDeadline,
                       std::chrono::steady_clock::duration pressHoldLimit = kDefaultPressHoldLimit);
  // Stops the input thread and gives every grab back.
  ~LinuxEventTapService() override;

  std::shared_ptr<EventTap> createTap(EventTapLocation location, TapPlacement placement, TapOptions options,
                                      uint64_t eventMask, TapCallback callback) override;
  // The virtual-device node opens for writing, and the mice can be read: one opens, or none is
  // there, or (while reading) every one that does not open is too new to judge.
  bool probe() override;
  // Refused (0) when no mouse can be read.
  MonitorId addGlobalMonitor(uint64_t eventMask, std::function<void(const InputEvent&)> handler) override;
  void removeGlobalMonitor(MonitorId id) override;
  void setKeyCaptureWanted(bool wanted) override;
  void claimKeyCapture(bool claim) override;
  std::optional<QPointF> heldPointerPosition() const override;
  uint64_t holdPresses() override;
  void releasePresses(uint64_t hold) override;

  // The screens' frames, which keep the position given to events while the taps hold motion back.
  // Any thread.
  void setScreens(std::vector<QRectF> screens);

  // The input thread, once a tap or monitor started it (tests and reports).
  const EvdevInputReader* reader() const { return reader_.get(); }

 private:
  friend class LinuxEventTap;
  struct Monitor {
    MonitorId id;
    uint64_t mask;
    std::function<void(const InputEvent&)> handler;
    bool removed;
  };
  TapVerdict deliver(InputEvent& event, TapDispatchQueue::Mode mode);
  // Input thread.
  void beginFrame(uint64_t active, uint64_t& observed, uint64_t& here) override;
  int decide(std::span<InputEvent> events, std::span<TapVerdict> verdicts) override;
  void endFrame() override;
  void tapsTimedOut();
  void updateMasks();
  // A tap's observed-only or input-thread types changed, on the thread that changed them.
  void tapMasksChanged();
  void startReading();
  void place(const std::shared_ptr<LinuxEventTap>& tap, TapPlacement placement);

  VirtualInputDevices& output_;
  LinuxInputIdle& idle_;
  std::unique_ptr<PointerHoldTracker> hold_;
  std::chrono::steady_clock::duration deadline_;
  std::chrono::steady_clock::duration pressHoldLimit_;
  std::shared_ptr<InputPolicy> policy_;
  std::vector<std::weak_ptr<LinuxEventTap>> taps_;  // in the order they see events
  std::vector<std::pair<std::shared_ptr<LinuxEventTap>, TapPlacement>> pending_;
  std::vector<Monitor> monitors_;
  MonitorId nextMonitorId_ = 1;
  int delivering_ = 0;
  // Guards the masks' computation on the main thread (or a thread it waits for). The input thread
  // never takes it: it reads the tap that decides there through inputThreadTapRaw_, announcing
  // each frame in inFrame_, and a tap replaced meanwhile stays alive in retired_ until no frame
  // can still use it.
  std::mutex masksMutex_;
  std::shared_ptr<LinuxEventTap> inputThreadTap_;
  std::atomic<LinuxEventTap*> inputThreadTapRaw_{nullptr};
  std::atomic<bool> inFrame_{false};
  std::vector<std::shared_ptr<LinuxEventTap>> retired_;
  LinuxEventTap* frameTap_ = nullptr;  // input thread
  std::unique_ptr<TapDispatchQueue> queue_;
  std::unique_ptr<EvdevInputReader> reader_;
};

}  // namespace corvane

#pragma once
// Hands the events the input thread reads to the main thread, where the taps
// run, without allocating. A frame from a grabbed device waits for its answer
// until a deadline; after it the frame goes on unchanged and the late answer
// is thrown away. Events of devices that are only watched, and events already
// passed on that the taps only observe, go over without waiting (dropped when the
// main thread is far behind).

#include "platform/EventTapService.h"
#include "platform/InputEvent.h"

#include <QObject>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>

class QSocketNotifier;

namespace corvane {

class TapDispatchQueue : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxBatch = 8;
  static constexpr int kRingSize = 256;

  // How an event reaches the taps: its verdict is waited for; it comes from a device
  // that is only watched; or it was passed on already and the active taps observe it.
  enum class Mode : uint8_t { answer, watch, observe };
  // Main thread: runs the taps on one event.
  using Deliver = std::function<TapVerdict(InputEvent& event, Mode mode)>;
  // Main thread: the input thread gave up waiting (the taps timed out).
  using TimedOut = std::function<void()>;

  TapDispatchQueue(Deliver deliver, TimedOut timedOut, QObject* parent = nullptr);
  ~TapDispatchQueue() override;

  enum class Result { answered, timedOut, stopped };
  // Input thread: delivers `events` in order and waits until `deadline` for
  // the verdicts (a replaced event is written back into `events`).
  Result deliverAndWait(std::span<InputEvent> events, std::span<TapVerdict> verdicts,
                        std::chrono::steady_clock::duration deadline);
  // Input thread: delivers one event without waiting.
  void deliverLater(const InputEvent& event, Mode mode = Mode::watch);
  // Any thread: the timed-out notice, delivered on the main thread.
  void noteTimeout();
  // Any thread, lock-free: a write held the input thread past the deadline; the main thread says
  // so in the program's output.
  void noteOutputStall();
  // Ends every wait at once and delivers nothing more.
  void stop();

 private:
  void drain();
  void wake();

  Deliver deliver_;
  TimedOut timedOut_;
  int eventFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;

  std::mutex mutex_;
  std::condition_variable answered_;
  bool stopped_ = false;
  // The batch waiting for its answer.
  uint64_t generation_ = 0;
  bool posted_ = false, claimed_ = false, answeredFlag_ = false;
  int count_ = 0;
  std::array<InputEvent, kMaxBatch> batch_;
  std::array<TapVerdict, kMaxBatch> verdicts_{};
  // Events nobody waits for.
  std::array<InputEvent, kRingSize> ring_;
  std::array<Mode, kRingSize> ringModes_{};
  int head_ = 0, size_ = 0;
  bool timeoutPending_ = false;
  std::atomic<bool> outputStallPending_{false};
  // The main thread's working copies.
  std::array<InputEvent, kMaxBatch> work_;
  std::array<TapVerdict, kMaxBatch> workVerdicts_{};
};

}  // namespace corvane

/*
 * Carries input events from the input thread to the thread that owns this object and brings
 * verdicts back. Both sides share one batch and one ring under mutex_, and an eventfd wakes
 * drain(), which empties the ring, claims the batch, runs the callback on its own copies without
 * the lock, and publishes the result only if that batch is still waited for. Pending notices go
 * out last, after the events.
 */
#include "platform/linux/input/TapDispatchQueue.h"

#include <QDebug>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace corvane {

TapDispatchQueue::TapDispatchQueue(Deliver deliver, TimedOut timedOut, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)), timedOut_(std::move(timedOut)) {
  eventFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (eventFd_ >= 0) {
    notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TapDispatchQueue::drain);
  }
}

TapDispatchQueue::~TapDispatchQueue() {
  // Waiting callers are released first; the notifier then goes before the descriptor it watches is
  // closed.
  stop();
  delete notifier_;
  if (eventFd_ >= 0) ::close(eventFd_);
}

void TapDispatchQueue::wake() {
  if (eventFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(eventFd_, &one, sizeof one);  // a full counter still wakes
}

void TapDispatchQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  answered_.notify_all();
}

TapDispatchQueue::Result TapDispatchQueue::deliverAndWait(std::span<InputEvent> events,
                                                          std::span<TapVerdict> verdicts,
                                                          std::chrono::steady_clock::duration deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  const int n = std::min(int(events.size()), kMaxBatch);
  std::unique_lock lock(mutex_);
  if (stopped_ || eventFd_ < 0) return Result::stopped;
  // The number tells batches apart: if batch 4 times out and batch 5 is posted while the callback
  // still works on 4, drain() compares 4 with 5 and drops the late verdicts.
  ++generation_;
  count_ = n;
  for (int i = 0; i < n; ++i) batch_[size_t(i)] = events[size_t(i)];
  posted_ = true;
  claimed_ = answeredFlag_ = false;
  lock.unlock();
  wake();
  lock.lock();
  // The lock was open during wake(), so the answer may be there already; the flags are tested
  // before any sleep.
  answered_.wait_until(lock, until, [this] { return answeredFlag_ || stopped_; });
  // Closes the batch on every outcome, so a drain() that comes later neither claims nor answers
  // it.
  posted_ = false;
  if (answeredFlag_) {
    for (int i = 0; i < n; ++i) {
      events[size_t(i)] = batch_[size_t(i)];
      verdicts[size_t(i)] = verdicts_[size_t(i)];
    }
    return Result::answered;
  }
  return stopped_ ? Result::stopped : Result::timedOut;
}

void TapDispatchQueue::deliverLater(const InputEvent& event, Mode mode) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || size_ == kRingSize) return;
    // The slot wraps around: with head_ 250 and 10 events queued, the next goes to slot 4. A full
    // ring drops the new event, not the oldest.
    const size_t slot = size_t((head_ + size_) % kRingSize);
    ring_[slot] = event;
    ringModes_[slot] = mode;
    ++size_;
  }
  wake();
}

void TapDispatchQueue::noteTimeout() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    timeoutPending_ = true;
  }
  wake();
}

void TapDispatchQueue::noteOutputStall() {
  outputStallPending_.store(true, std::memory_order_release);
  wake();
}

void TapDispatchQueue::drain() {
  uint64_t counter;
  // Reading sets the counter to zero before the queues are looked at, so a wake that comes during
  // the work below triggers another drain().
  [[maybe_unused]] const ssize_t n = ::read(eventFd_, &counter, sizeof counter);

  uint64_t generation = 0;
  int count = 0;
  for (;;) {
    // Watched events first: they were read before the frame that waits.
    InputEvent event;
    Mode mode = Mode::watch;
    {
      std::lock_guard lock(mutex_);
      if (stopped_) break;
      if (size_ == 0) {
        // Claimed under the same lock that saw the ring empty, so an event queued just before
        // the frame cannot slip in behind it.
        if (posted_ && !claimed_) {
          claimed_ = true;
          generation = generation_;
          count = count_;
          // Copied so that the callback can run without the lock, and the input thread can give up
          // and reuse batch_ meanwhile.
          for (int i = 0; i < count; ++i) work_[size_t(i)] = batch_[size_t(i)];
        }
        break;
      }
      event = ring_[size_t(head_)];
      mode = ringModes_[size_t(head_)];
      head_ = (head_ + 1) % kRingSize;
      --size_;
    }
    deliver_(event, mode);
  }
  if (count > 0) {
    for (int i = 0; i < count; ++i) workVerdicts_[size_t(i)] = deliver_(work_[size_t(i)], Mode::answer);
    bool delivered = false;
    {
      std::lock_guard lock(mutex_);
      // A batch given up on meanwhile keeps its original events.
      if (posted_ && generation_ == generation) {
        for (int i = 0; i < count; ++i) {
          batch_[size_t(i)] = work_[size_t(i)];
          verdicts_[size_t(i)] = workVerdicts_[size_t(i)];
        }
        answeredFlag_ = true;
        delivered = true;
      }
    }
    if (delivered) answered_.notify_all();
  }

  bool timedOut = false;
  {
    std::lock_guard lock(mutex_);
    timedOut = timeoutPending_ && !stopped_;
    // Several notices that came before this point are told as one.
    timeoutPending_ = false;
  }
  if (timedOut && timedOut_) timedOut_();
  if (outputStallPending_.exchange(false, std::memory_order_acq_rel))
    qWarning("[Corvane] A write to the virtual devices held input past the deadline: the mice went "
             "native until it returned. The taps had answered; no time-out of theirs.");
}

}  // namespace corvane

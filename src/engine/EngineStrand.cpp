#include "engine/EngineStrand.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace corvane {

namespace {

// The main thread hands one step at a time and waits for it, so one slot is enough. The slot's
// lock is the main thread's and the stand-in's alone: the input thread never takes it.
struct StandIn {
  std::mutex mutex;
  std::condition_variable changed;
  void (*call)(void*) = nullptr;
  void* fn = nullptr;
  bool pending = false, started = false, done = false, stop = false;
  std::thread thread;
};

std::atomic<StandIn*> gStandIn{nullptr};
std::function<void()> gMainStepHook;  // main thread only

void serve(StandIn& s, void (*setup)()) {
  if (setup) setup();
  std::unique_lock slot(s.mutex);
  for (;;) {
    s.changed.wait(slot, [&] { return s.pending || s.stop; });
    if (!s.pending) return;
    void (*call)(void*) = s.call;
    void* fn = s.fn;
    s.pending = false;
    s.started = true;
    s.changed.notify_all();
    slot.unlock();
    {
      const auto strand = EngineStrand::lock();
      call(fn);
    }
    slot.lock();
    s.done = true;
    s.changed.notify_all();
  }
}

}  // namespace

EngineStrand::Mutex& EngineStrand::mutex() {
  static Mutex mutex;
  return mutex;
}

std::unique_lock<EngineStrand::Mutex> EngineStrand::lockForInput(std::chrono::steady_clock::duration wait) {
  if (standInRunning()) return lock();
  // Tried in turns rather than with a timed lock: the wait is rare and short, and plain try_lock
  // is what every checker of this code understands.
  std::unique_lock<Mutex> lock(mutex(), std::try_to_lock);
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!lock.owns_lock() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
    (void)lock.try_lock();  // owns_lock() tells
  }
  return lock;
}

void EngineStrand::runErased(void (*call)(void*), void* fn) {
  StandIn* s = gStandIn.load(std::memory_order_acquire);
  // Handed over from the application's own main thread only: without an application object (the
  // process ending) every thread counts as main, the stand-in among them.
  const QCoreApplication* app = QCoreApplication::instance();
  const bool main = app && QThread::currentThread() == app->thread();
  if (!s || !main) {
    const auto strand = lock();
    call(fn);
    if (gMainStepHook && !s && onMainThread()) gMainStepHook();
    return;
  }
  std::unique_lock slot(s->mutex);
  s->call = call;
  s->fn = fn;
  s->pending = true;
  s->started = s->done = false;
  s->changed.notify_all();
  if (gMainStepHook) {
    s->changed.wait(slot, [&] { return s->started || s->done; });
    slot.unlock();
    gMainStepHook();
    slot.lock();
  }
  s->changed.wait(slot, [&] { return s->done; });
}

void EngineStrand::startStandIn(void (*setup)()) {
  if (gStandIn.load(std::memory_order_acquire)) return;
  // Never freed: a step handed over while the process ends still finds it.
  auto* s = new StandIn;
  s->thread = std::thread([s, setup] { serve(*s, setup); });
  gStandIn.store(s, std::memory_order_release);
}

void EngineStrand::stopStandIn() {
  StandIn* s = gStandIn.exchange(nullptr, std::memory_order_acq_rel);
  if (!s) return;
  {
    std::lock_guard slot(s->mutex);
    s->stop = true;
  }
  s->changed.notify_all();
  s->thread.join();
  delete s;
}

bool EngineStrand::standInRunning() {
  return gStandIn.load(std::memory_order_acquire) != nullptr;
}

bool EngineStrand::onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void EngineStrand::setMainStepHookForTesting(std::function<void()> hook) {
  gMainStepHook = std::move(hook);
}

}  // namespace corvane

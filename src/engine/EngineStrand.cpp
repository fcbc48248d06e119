#include "engine/EngineStrand.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace corvane {

EngineStrand::Mutex& EngineStrand::mutex() {
  static Mutex mutex;
  return mutex;
}

std::unique_lock<EngineStrand::Mutex> EngineStrand::tryLockFor(std::chrono::steady_clock::duration wait) {
  // Tried in turns rather than with a timed lock: the wait is rare and short, and plain try_lock
  // is what every checker of this code understands.
  std::unique_lock<Mutex> lock(mutex(), std::try_to_lock);
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!lock.owns_lock() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
    lock.try_lock();
  }
  return lock;
}

bool EngineStrand::onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

}  // namespace corvane

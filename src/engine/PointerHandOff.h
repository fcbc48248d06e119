#pragma once

#include <QObject>
#include <QPointF>

#include <atomic>
#include <cstdint>
#include <functional>

namespace corvane {

class MainScheduler;

// Hands the latest pointer position to the main thread: however many positions arrive between
// two turns of its loop, one task is queued and it delivers only the last, so a stalled main
// thread gets the newest position when it resumes. Posting takes no lock the main thread could
// hold and allocates nothing of its own.
class PointerHandOff {
 public:
  // `deliver` runs on the main thread, with the context's lifetime.
  PointerHandOff(MainScheduler& main, const QObject* context, std::function<void(QPointF)> deliver);
  PointerHandOff(const PointerHandOff&) = delete;
  PointerHandOff& operator=(const PointerHandOff&) = delete;

  // Any thread.
  void post(QPointF at);
  // Main thread: delivers a position still waiting now (before work that must see it).
  void flush();
  // Main thread: forgets a waiting position.
  void discard();

 private:
  MainScheduler& main_;
  const QObject* context_;
  std::function<void(QPointF)> deliver_;
  // The waiting position as two floats in one word, so it is taken whole and only once.
  std::atomic<uint64_t> latest_;
  std::atomic<bool> queued_{false};  // a flush is queued
};

}  // namespace corvane

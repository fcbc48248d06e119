#pragma once

// Platform doubles for benchmarks that drive engine components on the simulated
// desktop without the simulation's own per-task and per-post costs.

#include "platform/EventPoster.h"
#include "platform/MainScheduler.h"
#include "platform/sim/SimPlatform.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>

namespace corvane::bench {

// Keeps tasks in fixed slots, so queuing one allocates nothing (the simulated
// timeline keeps them in a map); the benchmark runs them by hand.
class SlotScheduler : public MainScheduler {
 public:
  TaskId post(std::function<void()> fn, const QObject* = nullptr) override { return add(std::move(fn)); }
  TaskId postAfter(double, std::function<void()> fn, const QObject* = nullptr) override {
    return add(std::move(fn));
  }
  TaskId repeatEvery(double, std::function<void()> fn, const QObject* = nullptr) override {
    return add(std::move(fn));
  }
  void cancel(TaskId id) override {
    if (id && id <= slots_.size()) slots_[id - 1] = nullptr;
  }
  // Runs and empties every slot that holds a task, also those its tasks fill.
  void runAll() {
    for (bool ran = true; ran;) {
      ran = false;
      for (std::function<void()>& slot : slots_) {
        if (!slot) continue;
        std::function<void()> task = std::move(slot);
        slot = nullptr;
        task();
        ran = true;
      }
    }
  }

 private:
  TaskId add(std::function<void()> fn) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i]) continue;
      slots_[i] = std::move(fn);
      return i + 1;
    }
    return 0;  // dropped: the benchmarks never fill every slot
  }
  std::array<std::function<void()>, 256> slots_;
};

// Posts nowhere, so only the components' own work is measured.
class NullPoster : public EventPoster {
 public:
  void post(const InputEvent& event, EventTapLocation) override { benchmark::DoNotOptimize(event); }
  void postToProcess(int32_t, const InputEvent&) override {}
  std::optional<QPointF> pointerLocation() const override { return QPointF(400, 300); }
};

// Timers kept in the scheduler's slots, run with its tasks.
class SlotTimerSource : public TimerSource {
 public:
  explicit SlotTimerSource(SlotScheduler& scheduler) : slots_(scheduler) {}
  QString label() const override { return QStringLiteral("bench"); }
  TimerId after(double seconds, std::function<void()> fn) override {
    return slots_.postAfter(seconds, std::move(fn));
  }
  void cancel(TimerId id) override { slots_.cancel(id); }
  void shutdown() override {}

 private:
  SlotScheduler& slots_;
};

class BenchPlatform : public SimPlatform {
 public:
  MainScheduler& mainScheduler() override { return scheduler; }
  std::unique_ptr<TimerSource> makeTimerSource(const QString&) override {
    return std::make_unique<SlotTimerSource>(scheduler);
  }
  EventPoster& eventPoster() override { return poster; }
  SlotScheduler scheduler;
  NullPoster poster;
};

}  // namespace corvane::bench

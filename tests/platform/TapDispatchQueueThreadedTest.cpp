// The hand-over between the input thread and the main thread: answers in time,
// answers too late, and a queue stopped while a frame waits.
#include "platform/linux/input/TapDispatchQueue.h"

#include "platform/linux/LinuxInputIdle.h"
#include "platform/linux/input/EvdevInputReader.h"
#include "platform/linux/input/InputPolicy.h"
#include "platform/linux/input/VirtualInputDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// Turns the calling thread's Qt event loop until done() holds. The 10 second limit makes a lost
// answer return false instead of hanging the test. done() runs on the calling thread between
// passes, so it may read state that only main-thread handlers write.
template <class Predicate>
bool turnMainLoopUntil(Predicate done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::yield();
  }
  return true;
}

InputEvent wheel(int64_t lines) {
  InputEvent event(EventType::scrollWheel);
  event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, lines);
  return event;
}

}  // namespace

TEST(TapDispatchQueueThreaded, FramesAreAnsweredOnTheMainThreadInOrder) {
  // Only the handler on the main thread writes seen, and only the input thread writes results and
  // verdicts, which are read after the join. That is why just the shared flag and counter are
  // atomic.
  std::vector<int64_t> seen;
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> onMain{true};
  TapDispatchQueue queue(
      [&](InputEvent& event, TapDispatchQueue::Mode mode) {
        onMain = onMain && std::this_thread::get_id() == main;
        seen.push_back(event.integerField(EventField::scrollWheelEventDeltaAxis1));
        if (mode != TapDispatchQueue::Mode::answer) return TapVerdict::pass;
        // The answer goes back in the event and the verdict. For n = 4 the input thread gets 40
        // and swallow, for n = 5 it gets 50 and pass.
        event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 10 * seen.back());
        return seen.back() % 2 ? TapVerdict::pass : TapVerdict::swallow;
      },
      [] {});
  std::atomic<int> answered{0};
  std::vector<int64_t> results;
  std::vector<TapVerdict> verdicts;
  std::thread input([&] {
    for (int64_t n = 1; n <= 50; ++n) {
      queue.deliverLater(wheel(-n));
      // Each round hands over one watched event and a frame of two, so the handler sees three
      // events per n.
      InputEvent events[2] = {wheel(n), wheel(n + 100)};
      TapVerdict answers[2];
      if (queue.deliverAndWait(events, answers, 10s) == TapDispatchQueue::Result::answered) {
        results.push_back(events[0].integerField(EventField::scrollWheelEventDeltaAxis1));
        verdicts.push_back(answers[0]);
      }
      // Counted even if the frame was not answered, so the loop below still ends. The size of
      // results then tells whether every frame was.
      ++answered;
    }
  });
  // The main loop has to turn here, because the input thread is blocked in deliverAndWait until
  // the main thread answers.
  ASSERT_TRUE(turnMainLoopUntil([&] { return answered == 50; }));
  input.join();
  EXPECT_TRUE(onMain);
  ASSERT_EQ(results.size(), 50u);
  for (int64_t n = 1; n <= 50; ++n) {
    EXPECT_EQ(results[size_t(n - 1)], 10 * n);
    EXPECT_EQ(verdicts[size_t(n - 1)], n % 2 ? TapVerdict::pass : TapVerdict::swallow);
  }
  // Every watched event came before the frame read after it.
  for (size_t i = 0; i + 2 < seen.size(); i += 3) {
    // The first triple is -1, 1, 101: the watched event, then the frame.
    EXPECT_LT(seen[i], 0);
    EXPECT_EQ(seen[i + 1], -seen[i]);
  }
}

TEST(TapDispatchQueueThreaded, ObservedEventsGoOverWithoutWaitingInOrderBeforeTheNextAwaitedFrame) {
  using Mode = TapDispatchQueue::Mode;
  std::vector<std::pair<int64_t, Mode>> seen;
  TapDispatchQueue queue(
      [&](InputEvent& event, Mode mode) {
        seen.emplace_back(event.integerField(EventField::scrollWheelEventDeltaAxis1), mode);
        return TapVerdict::pass;
      },
      [] {});
  std::atomic<bool> handedOver{false}, answered{false};
  std::thread input([&] {
    // The main thread is not turning: none of these waits.
    for (int64_t n = 1; n <= 100; ++n) queue.deliverLater(wheel(n), n % 2 ? Mode::observe : Mode::watch);
    // Reached while the main thread only yields and runs no event loop, so none of the 100
    // hand-overs can have waited for it.
    handedOver = true;
    InputEvent events[1] = {wheel(1000)};
    TapVerdict verdicts[1];
    answered = queue.deliverAndWait(events, verdicts, 10s) == TapDispatchQueue::Result::answered;
  });
  while (!handedOver) std::this_thread::yield();
  ASSERT_TRUE(turnMainLoopUntil([&] { return seen.size() == 101; }));
  // The handler may have seen the last event before the input thread has stored answered, so the
  // join comes before that check.
  input.join();
  EXPECT_TRUE(answered);
  for (int64_t n = 1; n <= 100; ++n) {
    // Both modes share one order: odd numbers arrive as observe and even ones as watch, in the
    // sequence they were sent.
    EXPECT_EQ(seen[size_t(n - 1)].first, n);
    EXPECT_EQ(seen[size_t(n - 1)].second, n % 2 ? Mode::observe : Mode::watch);
  }
  EXPECT_EQ(seen.back(), std::make_pair(int64_t(1000), Mode::answer));
}

TEST(TapDispatchQueueThreaded, ALateAnswerIsThrownAwayAndTheTimeOutIsReported) {
  int delivered = 0, timeouts = 0;
  TapDispatchQueue queue(
      [&](InputEvent& event, TapDispatchQueue::Mode) {
        ++delivered;
        // The 99 and the swallow are there to be noticed if a late answer ever got through.
        event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 99);
        return TapVerdict::swallow;
      },
      [&] { ++timeouts; });
  InputEvent events[1] = {wheel(1)};
  TapVerdict verdicts[1] = {TapVerdict::pass};
  TapDispatchQueue::Result result{};
  // The main thread does not turn while the input thread waits.
  std::thread input([&] {
    result = queue.deliverAndWait(events, verdicts, 20ms);
    if (result == TapDispatchQueue::Result::timedOut) queue.noteTimeout();
  });
  // The join blocks the main thread, so nobody can answer and the 20 ms have to run out.
  input.join();
  EXPECT_EQ(result, TapDispatchQueue::Result::timedOut);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis1), 1);  // unchanged
  // Turning the loop also gives the abandoned frame its chance to be delivered, which makes the
  // zero below meaningful.
  ASSERT_TRUE(turnMainLoopUntil([&] { return timeouts == 1; }));
  EXPECT_EQ(delivered, 0);  // the given-up frame never reaches the taps
}

TEST(TapDispatchQueueThreaded, StoppingEndsAWaitAtOnce) {
  auto queue = std::make_unique<TapDispatchQueue>([](InputEvent&, TapDispatchQueue::Mode) { return TapVerdict::pass; }, [] {});
  std::atomic<bool> waiting{false};
  // Starts as a different value, so stopped can only come from the wait.
  TapDispatchQueue::Result result = TapDispatchQueue::Result::answered;
  std::thread input([&] {
    InputEvent events[1] = {wheel(1)};
    TapVerdict verdicts[1];
    // Set just before the call, so stop may come shortly before the wait begins or during it. The
    // result must be stopped in both cases.
    waiting = true;
    result = queue->deliverAndWait(events, verdicts, 60s);
  });
  while (!waiting) std::this_thread::yield();
  queue->stop();
  // The input thread still uses the queue until it returns, so it is joined before the queue is
  // destroyed.
  input.join();
  EXPECT_EQ(result, TapDispatchQueue::Result::stopped);
  queue.reset();
}

TEST(TapDispatchQueueThreaded, TheInputThreadStopsCleanlyWhileTapsComeAndGo) {
  // Whatever devices this machine has are only read: no tap is enabled, nothing is grabbed.
  InputPolicy policy;
  VirtualInputDevices output("/nonexistent/uinput");
  LinuxInputIdle idle;
  // Repeated because the moment at which the teardown meets the other thread's calls differs from
  // round to round.
  for (int round = 0; round < 20; ++round) {
    // Made before the reader that works with it and destroyed after it. The policy, output and
    // idle objects outlive all rounds.
    TapDispatchQueue queue([](InputEvent&, TapDispatchQueue::Mode) { return TapVerdict::pass; }, [] {});
    auto reader = std::make_unique<EvdevInputReader>(
        EvdevInputReader::Parts{policy, queue, output, idle, 250ms, 200ms});
    std::atomic<bool> done{false};
    std::thread taps([&] {
      // A tap switched on and off from another thread, as the liveness monitor and crash handler do.
      while (!done) {
        policy.keyboardsWanted = !policy.keyboardsWanted;
        policy.wake();
        policy.releaseGrabsNow();
      }
    });
    QCoreApplication::processEvents();
    // The other thread is still toggling and waking at this point, since done is set only
    // afterwards. The reader's teardown has to cope with those calls.
    reader.reset();
    done = true;
    taps.join();
    // Toggling keyboardsWanted and releasing grabs must not change the count of enabled taps.
    EXPECT_EQ(policy.enabledActiveTaps.load(), 0);
  }
}

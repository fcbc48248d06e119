// The gesture manager driven from another thread, as the Linux input thread drives it, under the
// engine strand, while the main thread runs its queue: the trail's mirror of the stroke, the
// generations that keep a late fade from clearing the next stroke, and resets during a stroke.
#include "engine/ActionExecutor.h"
#include "engine/EngineStrand.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "model/ButtonAction.h"
#include "model/CustomGesture.h"
#include "model/GestureRule.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "engine/GestureManagerRig.h"
#include "support/RecordingEngineServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace corvane {
namespace gesturethreadtest {

using namespace corvane::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint16_t kKeyW = 13;

struct World : GestureManagerRig {
  World() {
    settings.gestureRules.set({GestureRule{QStringLiteral("right"), GestureShapeID::swipeRight, true,
                                           ButtonAction::keyboardShortcut(
                                               KeyShortcut{kKeyW, EventFlags::command, QStringLiteral("W")})}});
    QObject::connect(&manager, &GestureManager::currentPointsChanged, [this] { ++pointSignals; });
  }

  // One event as the tap hands it over: under the strand, on the calling thread.
  bool feed(EventType type, QPointF at) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::mouseEventButtonNumber, 1);
    const auto strand = EngineStrand::lock();
    return manager.handleEvent(type, event) != nullptr;
  }
  // The press at x = 100, then drags from x = 110 (far enough to start drawing) 5 points apart.
  static double xAt(size_t i) { return i == 0 ? 100 : 105 + 5 * double(i); }
  // A rightward stroke of `count` drags at height `y`: every point of it is drawn.
  static std::vector<QPointF> strokePoints(int count, double y) {
    std::vector<QPointF> points;
    for (int i = 0; i <= count; ++i) points.emplace_back(xAt(size_t(i)), y);
    return points;
  }
  void press(const std::vector<QPointF>& points) { feed(EventType::rightMouseDown, points.front()); }
  void drag(const std::vector<QPointF>& points, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) feed(EventType::rightMouseDragged, points[i]);
  }
  void release(const std::vector<QPointF>& points) { feed(EventType::rightMouseUp, points.back()); }

  size_t keysPosted() {
    size_t keys = 0;
    for (const PostedEvent& p : platform.simEventPoster().posted())
      if (p.event.type() == EventType::keyDown) ++keys;
    return keys;
  }

  int pointSignals = 0;  // main thread
};

// Runs `fn` on a thread of its own, as the input thread, and waits for it.
template <typename Fn>
void onInputThread(Fn fn) {
  std::async(std::launch::async, fn).get();
}

TEST(GestureManagerThreaded, TheMirrorFollowsAStrokeDrawnOnTheInputThreadInOneHandOffAtATime) {
  World w;
  const std::vector<QPointF> points = World::strokePoints(300, 300);
  onInputThread([&] {
    w.press(points);
    w.drag(points, 1, points.size());
  });
  // Nothing of the GUI ran on the input thread: the trail and the mirror wait for this thread.
  EXPECT_THAT(w.fakes.log.calls, IsEmpty());
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_TRUE(w.manager.state().isDrawing());
  w.platform.runDue();
  // The trail is shown at the press, and 300 points arrived in one hand-off.
  EXPECT_THAT(w.fakes.log.calls, ElementsAre("gestureTrail.show:(100,300)"));
  EXPECT_TRUE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), ElementsAreArray(points));
  EXPECT_EQ(w.pointSignals, 1);
  // The live guess ran on this thread, for the HUD, on the points that came.
  ASSERT_TRUE(w.manager.recognizedCandidate());
  EXPECT_EQ(w.manager.recognizedCandidate()->shapeID, GestureShapeID::swipeRight);

  // The release: recognised on the input thread, its recorded shortcut posted there at once.
  onInputThread([&] { w.feed(EventType::rightMouseUp, {1600, 300}); });
  EXPECT_EQ(w.keysPosted(), 1u);
  w.platform.runDue();
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_EQ(w.manager.currentPoints().size(), points.size() + 1);
  EXPECT_EQ(w.manager.currentPoints().back(), QPointF(1600, 300));
  EXPECT_EQ(w.fakes.log.calls.back(), "gestureTrail.hide");
  w.fakes.gestureTrail.finishFades();
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_FALSE(w.manager.recognizedCandidate());
}

TEST(GestureManagerThreaded, TheMirrorIsAlwaysAPrefixOfOneStrokeWhileBothThreadsRun) {
  World w;
  constexpr int kStrokes = 60;
  constexpr int kDrags = 40;
  std::atomic<bool> done{false};
  std::thread input([&] {
    for (int s = 0; s < kStrokes; ++s) {
      const std::vector<QPointF> points = World::strokePoints(kDrags, s);
      w.press(points);
      for (size_t i = 1; i < points.size(); ++i) {
        w.drag(points, i, i + 1);
        if (i % 8 == 0) std::this_thread::yield();
      }
      w.release(points);
    }
    done = true;
  });
  int checks = 0, bad = 0;
  while (!done.load()) {
    w.platform.runDue();
    if (checks % 7 == 0) w.fakes.gestureTrail.finishFades();
    const std::vector<QPointF>& mirror = w.manager.currentPoints();
    // One stroke's points in order, all at one height, then perhaps the release, which repeats
    // the last drag.
    for (size_t i = 0; i < mirror.size(); ++i) {
      const bool release = i > 0 && i + 1 == mirror.size() && mirror[i] == mirror[i - 1];
      if (!release && mirror[i] != QPointF(World::xAt(i), mirror.front().y())) ++bad;
    }
    ++checks;
  }
  input.join();
  w.platform.advance(1);
  w.fakes.gestureTrail.finishFades();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(checks, 0);
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_FALSE(w.fakes.gestureTrail.visible);
  EXPECT_EQ(w.keysPosted(), size_t(kStrokes));  // every stroke ran its action, none twice
}

TEST(GestureManagerThreaded, ALateFadeNeverClearsTheStrokeBegunSince) {
  // The main thread catches up before or after the next stroke's points are handed over.
  for (const bool syncFirst : {false, true}) {
    SCOPED_TRACE(syncFirst ? "fade ends after the next stroke reached the mirror" : "fade ends first");
    World w;
    const std::vector<QPointF> first = World::strokePoints(60, 300);
    onInputThread([&] {
      w.press(first);
      w.drag(first, 1, first.size());
      w.release(first);
    });
    w.platform.runDue();  // the first stroke's trail starts fading
    const std::vector<QPointF> next = World::strokePoints(6, 500);
    onInputThread([&] {
      w.press(next);
      w.drag(next, 1, next.size());
    });
    if (syncFirst) w.platform.runDue();
    w.fakes.gestureTrail.finishFades();
    w.platform.runDue();
    EXPECT_TRUE(w.manager.isDrawing());
    EXPECT_THAT(w.manager.currentPoints(), ElementsAreArray(next));
  }
}

TEST(GestureManagerThreaded, AResetDuringAStrokeEndsItOnBothSides) {
  World w;
  const std::vector<QPointF> points = World::strokePoints(60, 300);
  onInputThread([&] {
    w.press(points);
    w.drag(points, 1, 30);
  });
  // The tap torn down on the main thread, while the input thread's hand-off still waits.
  {
    const auto strand = EngineStrand::lock();
    w.manager.reset();
  }
  EXPECT_TRUE(w.manager.state().isIdle());
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  w.platform.runDue();  // the stale hand-off brings nothing back
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_FALSE(w.fakes.gestureTrail.visible);
  // What the stroke still sends is not the manager's any more: it passes, runs and replays nothing.
  bool passed = true;
  onInputThread([&] {
    for (size_t i = 30; i < points.size(); ++i) passed = w.feed(EventType::rightMouseDragged, points[i]) && passed;
    passed = w.feed(EventType::rightMouseUp, points.back()) && passed;
  });
  EXPECT_TRUE(passed);
  w.platform.advance(0.2);
  w.fakes.gestureTrail.finishFades();
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_EQ(w.platform.simEventPoster().count(), 0u);

  // A re-enabled tap on the main thread ends an open stroke of the input thread's the same way.
  onInputThread([&] {
    w.press(points);
    w.drag(points, 1, 20);
  });
  w.platform.runDue();
  ASSERT_TRUE(w.manager.isDrawing());
  {
    const auto strand = EngineStrand::lock();
    w.manager.handleTapReenabled();
  }
  w.platform.runDue();
  w.fakes.gestureTrail.finishFades();
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  w.platform.advance(0.2);
  EXPECT_EQ(w.platform.simEventPoster().count(), 0u);
}

TEST(GestureManagerThreaded, RecognisesWhileTheMainThreadReplacesTheRecordedGestures) {
  World w;
  const std::vector<QPointF> points = World::strokePoints(60, 300);
  std::atomic<bool> done{false};
  std::thread input([&] {
    for (int s = 0; s < 40; ++s) {
      w.press(points);
      w.drag(points, 1, points.size());
      w.release(points);
    }
    done = true;
  });
  for (int i = 0; !done.load(); ++i) {
    // A recorded gesture drawn upward, added and removed: it never matches a rightward stroke.
    CustomGesture up;
    up.id = QStringLiteral("up-%1").arg(i);
    up.name = QStringLiteral("Up");
    up.isEnabled = true;
    up.action = ButtonAction::keyboardShortcut(KeyShortcut{0, EventFlags::command, QStringLiteral("A")});
    up.rawPoints = {{300, 400}, {300, 300}, {300, 200}};
    w.settings.customGestures.set(i % 2 ? std::vector<CustomGesture>{} : std::vector<CustomGesture>{up});
    w.platform.runDue();
    w.fakes.gestureTrail.finishFades();
  }
  input.join();
  w.platform.advance(1);
  EXPECT_EQ(w.keysPosted(), 40u);
}

}  // namespace gesturethreadtest
}  // namespace corvane

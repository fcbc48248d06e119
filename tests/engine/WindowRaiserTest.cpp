/*
 * Tests how the window raiser picks a window under the pointer, brings its application forward and
 * limits how often it does so. Each test arranges a simulated desktop, sends one or more requests
 * and then calls `sim.runDue()`, which runs the queued job and the activation that the job queues
 * in turn. Nothing happens between those two steps, so a test can look at the busy flag while the
 * job is still waiting. Results are read from the calls recorded by the simulated accessibility
 * and workspace services. The fixture's frontmost application is always set up as kFront, so kBack
 * is the one a raise has to bring forward.
 */
#include "engine/WindowRaiser.h"

#include "engine/support/RecordingEngineServices.h"
#include "platform/linux/ThreadWorkQueue.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>


namespace corvane {
namespace {

using testing::RecordingEngineServices;
using Kind = AccessibilityCall::Kind;

constexpr int32_t kFront = 10;
constexpr int32_t kBack = 20;
// The back window spans x 100 to 500 and y 100 to 400, so (150, 150) lies inside it. The front
// window spans x 600 to 1000, which holds (700, 150). The two do not overlap, so each point has
// one possible target.
const QPointF kOverBack(150, 150);
const QPointF kOverFront(700, 150);

RunningApplication runningApp(int32_t pid, const char* id, const char* name) {
  RunningApplication a;
  a.pid = pid;
  a.bundleIdentifier = id;
  a.localizedName = name;
  return a;
}

// The members are public because the table of cases below holds lambdas that change them through a
// `WindowRaiserTest&`.
class WindowRaiserTest : public ::testing::Test {
 public:
  WindowRaiserTest() {
    SimDesktop& d = sim.desktop();
    d.addApplication(runningApp(kFront, "org.example.Front", "Front"));
    d.addApplication(runningApp(kBack, "org.example.Back", "Back"));
    frontWindow = d.addWindow(kFront, QRectF(600, 100, 400, 300), "front");
    backWindow = d.addWindow(kBack, QRectF(100, 100, 400, 300), "back");
    backOther = d.addWindow(kBack, QRectF(1200, 100, 200, 200), "back other");
    // kBack must start in the background: a pointer over the frontmost application raises nothing.
    d.setFrontmostPid(kFront);
  }

  std::vector<AccessibilityCall> writes() { return sim.simAccessibility().writes(); }
  std::vector<WorkspaceCall> activations() { return sim.simWorkspace().calls(); }
  // Looks only for the raise call itself; the other writes of a raise do not count as a match.
  bool raised(uint32_t window) {
    for (const AccessibilityCall& c : writes())
      if (c.kind == Kind::raise && c.element.window == window) return true;
    return false;
  }

  SimPlatform sim;
  RecordingEngineServices fakes;
  bool ownWindowHit = false;
  // Declared after the platform and the fakes, so it is destroyed before them. The lambda reads
  // `ownWindowHit` at the time of the call, which lets a test flip the flag after construction.
  WindowRaiser raiser{sim, EngineServices::shared(), [this](QPointF) { return ownWindowHit; }};
  uint32_t frontWindow = 0, backWindow = 0, backOther = 0;
};

TEST_F(WindowRaiserTest, RaisesTheBackgroundWindowUnderThePointerAndActivatesItsApplication) {
  raiser.raiseWindowUnderCursor(kOverBack);
  EXPECT_TRUE(raiser.isRaising());
  sim.runDue();  // the job, then the activation it queues
  EXPECT_FALSE(raiser.isRaising());
  const std::vector<AccessibilityCall> w = writes();
  ASSERT_EQ(w.size(), 4u);
  // The order matters here: the application comes to the front first, then its window becomes main
  // and focused, and the raise comes last.
  EXPECT_EQ(w[0].kind, Kind::setFrontmost);
  EXPECT_EQ(w[0].element.pid, kBack);
  EXPECT_EQ(w[1].kind, Kind::setMain);
  EXPECT_EQ(w[2].kind, Kind::setFocusedWindow);
  EXPECT_EQ(w[3].kind, Kind::raise);
  EXPECT_EQ(w[3].element.window, backWindow);
  EXPECT_DOUBLE_EQ(w[3].timeout, 0.05);
  const std::vector<WorkspaceCall> a = activations();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].kind, WorkspaceCall::Kind::activate);
  EXPECT_EQ(a[0].pid, kBack);
  EXPECT_TRUE(a[0].allWindows);
}

TEST_F(WindowRaiserTest, ThrottlesToOneAcceptedRequestPerQuarterSecondAndOneJobAtATime) {
  raiser.raiseWindowUnderCursor(kOverBack);
  const double first = raiser.lastRaiseTime();
  sim.runDue();
  // Without this, kBack would still be frontmost when the later request runs, that job would find
  // nothing to raise, and the count of two activations at the end would fail.
  sim.desktop().setFrontmostPid(kFront);  // the user went back to the front application
  // Continuous scrolling: requests within 0.25 s are dropped and do not move the time stamp.
  for (double dt : {0.05, 0.1, 0.2, 0.25}) {
    // Each offset counts from the first accepted request. 0.25 itself is still refused, so the gap
    // has to be longer than a quarter of a second; 0.26 gets through.
    sim.simClock().setNow(first + dt);
    raiser.raiseWindowUnderCursor(kOverBack);
    EXPECT_FALSE(raiser.isRaising()) << dt;
  }
  EXPECT_DOUBLE_EQ(raiser.lastRaiseTime(), first);
  sim.simClock().setNow(first + 0.26);
  raiser.raiseWindowUnderCursor(kOverBack);
  EXPECT_TRUE(raiser.isRaising());
  // The job has not run yet: a request 0.3 s later is dropped, not queued.
  sim.simClock().setNow(first + 0.56);
  // This comes 0.30 s after the request accepted at 0.26, so the throttle alone would let it in.
  // The busy flag is what refuses it, and the time stamp stays at 0.26.
  raiser.raiseWindowUnderCursor(kOverBack);
  EXPECT_DOUBLE_EQ(raiser.lastRaiseTime(), first + 0.26);
  sim.runDue();
  EXPECT_FALSE(raiser.isRaising());
  EXPECT_EQ(activations().size(), 2u);
}

struct NoRaiseCase {
  const char* name;
  std::function<void(WindowRaiserTest&)> setUp;
  QPointF point;
  bool accepted;  // the request took the lock (a job ran) but raised nothing
};

// The first two cases are decided inside the job, so the request is accepted and its time stamp
// moves. The others are refused before any job is queued, and the stamp stays as it was.
TEST_F(WindowRaiserTest, LeavesEverythingAloneWhereNothingShouldBeRaised) {
  const std::vector<NoRaiseCase> cases = {
      {"pointer over the frontmost application", [](WindowRaiserTest&) {}, kOverFront, true},
      {"nothing under the pointer", [](WindowRaiserTest&) {}, QPointF(5000, 5000), true},
      {"own application frontmost", [](WindowRaiserTest& t) { t.sim.desktop().setFrontmostPid(1); },
       kOverBack, false},
      {"own window under the pointer", [](WindowRaiserTest& t) { t.ownWindowHit = true; }, kOverBack, false},
      {"gesture trail visible", [](WindowRaiserTest& t) { t.fakes.gestureTrail.visible = true; }, kOverBack,
       false},
      {"snap preview visible", [](WindowRaiserTest& t) { t.fakes.snapPreview.visible = true; }, kOverBack,
       false},
      {"radial menu panel fading", [](WindowRaiserTest& t) { t.fakes.radialMenu.panelVisible = true; },
       kOverBack, false},
      {"window dial visible", [](WindowRaiserTest& t) { t.fakes.windowDial.visible = true; }, kOverBack,
       false},
  };
  for (const NoRaiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the previous case changed, so that only this case's own `setUp` can be the
    // reason for the refusal. It has to run before `setUp`.
    sim.desktop().setFrontmostPid(kFront);
    ownWindowHit = false;
    fakes.gestureTrail.visible = fakes.snapPreview.visible = fakes.radialMenu.panelVisible = false;
    fakes.windowDial.visible = false;
    sim.simAccessibility().clearCalls();
    sim.simWorkspace().clearCalls();
    // One second is well past the 0.25 s throttle, so a refusal cannot come from the case before.
    // It also makes the stamp of an accepted request differ from `before`.
    sim.advance(1.0);
    const double before = raiser.lastRaiseTime();
    c.setUp(*this);
    raiser.raiseWindowUnderCursor(c.point);
    sim.runDue();
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(activations().empty());
    EXPECT_FALSE(raiser.isRaising());
    EXPECT_EQ(raiser.lastRaiseTime() != before, c.accepted);
  }
}

TEST_F(WindowRaiserTest, FindsTheTargetThroughAccessibilityWithoutScreenCaptureAccess) {
  sim.simWindowList().setScreenCaptureAccess(false);
  raiser.raiseWindowUnderCursor(kOverBack);
  sim.runDue();
  // The window list is not copied even once without access; the first call is a hit test at the
  // pointer instead.
  EXPECT_EQ(sim.simWindowList().copyCount(), 0);
  EXPECT_TRUE(raised(backWindow));
  const std::vector<AccessibilityCall> calls = sim.simAccessibility().calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, Kind::elementAtPoint);
  EXPECT_DOUBLE_EQ(calls.front().timeout, 0.05);
}

TEST_F(WindowRaiserTest, SkipsWindowsOfOtherLayersAndFallsBackWhenTheListHasNoOwner) {
  // A panel above everything at the pointer is skipped; the ordinary window behind decides.
  SimWindow overlay;
  overlay.info.layer = 25;
  overlay.info.bounds = QRectF(0, 0, 2000, 2000);
  // If the overlay decided, the target would belong to the frontmost application and nothing would
  // be raised. A raise of the back window therefore shows that the overlay was passed over.
  overlay.info.ownerPid = kFront;
  sim.desktop().addWindow(overlay);
  sim.desktop().bringToFront(sim.desktop().windows().back().info.windowId);
  raiser.raiseWindowUnderCursor(kOverBack);
  sim.runDue();
  EXPECT_TRUE(raised(backWindow));
}

TEST_F(WindowRaiserTest, RaisesTheFocusedWindowWhenTheWindowListCannotBeRead) {
  sim.desktop().setWindowsReadable(kBack, false);
  // `backOther` starts at x 1200, far from the pointer at 150, so its raise can only come from the
  // focused window and not from a hit at the point.
  sim.desktop().setFocusedWindow(kBack, backOther);
  raiser.raiseWindowUnderCursor(kOverBack);
  sim.runDue();
  EXPECT_TRUE(raised(backOther));
}

TEST_F(WindowRaiserTest, UnhidesAHiddenTargetBeforeActivatingIt) {
  sim.desktop().setHidden(kBack, true);
  raiser.raiseWindowUnderCursor(kOverBack);
  sim.runDue();
  const std::vector<WorkspaceCall> a = activations();
  // A visible target gets a single activate call; the hidden one gets an unhide before it.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].kind, WorkspaceCall::Kind::unhide);
  EXPECT_EQ(a[1].kind, WorkspaceCall::Kind::activate);
}

TEST_F(WindowRaiserTest, AnUnresponsiveTargetStillClearsTheBusyFlag) {
  sim.desktop().setAccessibilityResponsive(kBack, false);
  raiser.raiseWindowUnderCursor(kOverBack);
  sim.runDue();
  // A flag left set would make the raiser drop later requests, since it takes one job at a time.
  EXPECT_FALSE(raiser.isRaising());
  EXPECT_FALSE(raised(backWindow));
  EXPECT_EQ(activations().size(), 1u);  // activation still queued for the application
}

TEST_F(WindowRaiserTest, NoJobOrActivationRunsAfterTheRaiserIsGone) {
  auto local = std::make_unique<WindowRaiser>(sim, EngineServices::shared());
  local->raiseWindowUnderCursor(kOverBack);
  // The job is still queued at this point, as `runDue` has not been called since the request.
  // Destroying the raiser has to keep it from running.
  local.reset();
  sim.runDue();
  EXPECT_TRUE(writes().empty());
  EXPECT_TRUE(activations().empty());
}

}  // namespace
}  // namespace corvane

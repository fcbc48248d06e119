/*
 * Drives a gesture manager through whole mouse sessions on a simulated platform and checks what it
 * swallows, draws, replays and runs. A session goes from idle to pending on the trigger's press,
 * to drawing once the pointer has travelled 10 points, and back to idle on release. A release
 * while pending replays the click, and a release while drawing matches the stroke against rules
 * and recorded gestures and queues the bound action. Because of that queue, tests advance the
 * clock before they look for key events, and the trail's fade ends only when a test calls
 * finishFades(). Each scenario builds its own World, so no session or posted event carries over.
 */
#include "engine/GestureManager.h"

#include "engine/ActionExecutor.h"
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

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Lines = std::vector<std::string>;

// Posted key downs are compared by number, so "key:0" in an expectation is A, "key:11" is B,
// "key:8" is C and "key:13" is W.
constexpr uint16_t kKeyA = 0;
constexpr uint16_t kKeyB = 11;
constexpr uint16_t kKeyC = 8;
constexpr uint16_t kKeyW = 13;

// The given name is just the key's part of the label; with the command flag, "W" is shown as
// "Super+W".
ButtonAction shortcut(uint16_t keyCode, const char* name) {
  return ButtonAction::keyboardShortcut(KeyShortcut{keyCode, EventFlags::command, QString::fromUtf8(name)});
}

// The counter is shared by the whole test program, so ids are unique but depend on which tests ran
// before. Expectations should not name them.
GestureRule rule(GestureShapeID shape, ButtonAction action, bool enabled = true) {
  static int next = 0;
  return GestureRule{QString("rule-%1").arg(++next), shape, enabled, std::move(action)};
}

// The event types of one trigger button.
struct TriggerTypes {
  EventType down, up, dragged;
  int button;
};

// The right button has event types of its own. The other triggers share the otherMouse types and
// can be told apart only by the button number, which is why both travel together.
TriggerTypes typesFor(GestureTriggerButton trigger) {
  if (trigger == GestureTriggerButton::rightClick)
    return {EventType::rightMouseDown, EventType::rightMouseUp, EventType::rightMouseDragged, 1};
  return {EventType::otherMouseDown, EventType::otherMouseUp, EventType::otherMouseDragged,
          buttonNumber(trigger)};
}

// The rig with two shortcut rules, fed one event at a time.
struct World : GestureManagerRig {
  // Two shapes are bound to different keys, so a posted key tells which rule ran. Recorded
  // gestures are emptied so that they cannot compete with the built-in shapes.
  World() {
    settings.gestureRules.set({rule(GestureShapeID::swipeRight, shortcut(kKeyW, "W")),
                               rule(GestureShapeID::swipeDown, shortcut(kKeyA, "A"))});
    settings.customGestures.set({});
    origin = platform.clock().now();
  }

  // Feeds one event; "pass" or "swallow".
  std::string feed(EventType type, QPointF at, int button = 0, bool tagged = false) {
    // The event lives only for this call, so the returned pointer is compared here and turned into
    // text before it dangles.
    InputEvent event(type, at);
    if (type != EventType::mouseMoved) event.setIntegerField(EventField::mouseEventButtonNumber, button);
    // The manager's own replayed clicks carry this tag too; it lets them through instead of
    // opening a new session for them.
    if (tagged) event.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
    // A null result means the event was swallowed; a pass must hand back the very same event.
    const InputEvent* result = manager.handleEvent(type, event);
    if (result && result != &event) ADD_FAILURE() << "returned another event";
    return result ? "pass" : "swallow";
  }

  // Press, drags along the points, release at the last point.
  void stroke(const TriggerTypes& t, const std::vector<QPointF>& points) {
    // Needs at least one point. The release repeats the last drag's position, and the manager
    // appends it all the same, so a finished stroke holds one point more than the list.
    feed(t.down, points.front(), t.button);
    for (size_t i = 1; i < points.size(); ++i) feed(t.dragged, points[i], t.button);
    feed(t.up, points.back(), t.button);
  }

  // Mouse events posted so far as "type@(x,y) bN cN tag", key downs as "key:N".
  Lines posted() {
    Lines lines;
    for (const PostedEvent& p : platform.simEventPoster().posted()) {
      const InputEvent& e = p.event;
      if (e.type() == EventType::keyDown) {
        lines.push_back("key:" + std::to_string(e.integerField(EventField::keyboardEventKeycode)));
        continue;
      }
      // Dropping key ups and modifier changes leaves one line for each shortcut that ran.
      if (e.type() == EventType::keyUp || e.type() == EventType::flagsChanged) continue;
      // A right press replayed at (700,700) reads "3@(700,700) b1 c1 tag hid". The last word tells
      // at which tap location it was posted.
      lines.push_back(QString::asprintf("%u@(%g,%g) b%lld c%lld%s%s", unsigned(e.type()), e.location().x(),
                                        e.location().y(),
                                        (long long)e.integerField(EventField::mouseEventButtonNumber),
                                        (long long)e.integerField(EventField::mouseEventClickState),
                                        e.isSynthetic() ? " tag" : "",
                                        p.location == EventTapLocation::hid ? " hid" : " session")
                          .toStdString());
    }
    return lines;
  }

  double origin = 0;
};

// Points `spacing` apart along a polyline (the corners included).
std::vector<QPointF> along(const std::vector<QPointF>& corners, double spacing = 10) {
  // Needs at least one corner; the first is stored here, and every later one is reached as the
  // last step of its segment.
  std::vector<QPointF> out{corners.front()};
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const QPointF d = corners[i + 1] - corners[i];
    // Rounding up keeps the real spacing at or below the requested one: from (100,100) to
    // (200,200) is 141.4 long, giving 15 steps of about 9.4. The minimum of 1 keeps a repeated
    // corner in the list instead of dropping it.
    const int steps = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / spacing)));
    for (int k = 1; k <= steps; ++k) out.push_back(corners[i] + d * (double(k) / steps));
  }
  return out;
}

// 31 points, with point i at x = 100 + 10 * i. Each step is exactly 10, so the first drag already
// starts drawing and no later point is dropped as too close.
const std::vector<QPointF> kSwipeRight = along({{100, 300}, {400, 300}});
// Starts well away from the end of the right swipe and is bound to another key, so two strokes in
// a row can be told apart.
const std::vector<QPointF> kSwipeDown = along({{500, 100}, {500, 400}});

// --- the state machine per trigger button ---

struct Step {
  // The other... kinds stand for a button that is not the trigger; moved is a pointer move with no
  // button held.
  enum Kind { down, up, dragged, moved, otherDown, otherUp, otherDragged } kind;
  QPointF at;
  const char* verdict;
  // "pending" is checked by kind and button number; any other text must equal the state's own text
  // once its placeholders are filled in.
  const char* state;
};

// An empty replay is an expectation as well: nothing at all may have been posted.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  Lines replay;  // mouse events posted, with %B for the trigger's button and %D/%U its down/up types
};

// Runs the one scenario table for each trigger button, so the state machine cannot come to depend
// on the right button's separate event types.
class GestureStateMachine : public ::testing::TestWithParam<GestureTriggerButton> {};

TEST_P(GestureStateMachine, ScenarioTable) {
  const GestureTriggerButton trigger = GetParam();
  const TriggerTypes t = typesFor(trigger);
  // A button that is not the trigger, sent with the trigger's own types.
  const int otherButton = trigger == GestureTriggerButton::button5 ? 3 : 4;
  auto expand = [&](std::string s) {
    auto replace = [&s](const std::string& key, const std::string& value) {
      // Replaces every occurrence. The loop ends because the values are plain digits and so never
      // contain a placeholder again.
      for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    };
    replace("%B", std::to_string(t.button));
    replace("%D", std::to_string(unsigned(t.down)));
    replace("%U", std::to_string(unsigned(t.up)));
    return s;
  };
  // Distances are straight lines from the press point: (105,105) is 7.07 away and stays pending,
  // while (106,108) is hypot(6, 8) = 10 and starts drawing. The replay uses the press point, not
  // the release at (106,106), so a slightly shaky click lands where it was aimed. Once drawing has
  // begun, a release without a match posts no click.
  const std::vector<Scenario> scenarios = {
      {"click under 10 points replays at the press point",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::dragged, {105, 105}, "swallow", "pending"},
        {Step::up, {106, 106}, "swallow", "idle"}},
       {"%D@(100,100) b%B c1 tag hid", "%U@(100,100) b%B c1 tag hid"}},
      {"drag of exactly 10 points starts drawing",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::dragged, {106, 108}, "swallow", "drawing(%B)"},
        {Step::up, {110, 110}, "swallow", "idle"}},
       {}},
      {"drag of 9.9 points stays pending",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::dragged, {109.9, 100}, "swallow", "pending"},
        {Step::up, {109.9, 100}, "swallow", "idle"}},
       {"%D@(100,100) b%B c1 tag hid", "%U@(100,100) b%B c1 tag hid"}},
      {"pointer move under 10 points passes and stays pending",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::moved, {104, 100}, "pass", "pending"},
        {Step::up, {104, 100}, "swallow", "idle"}},
       {"%D@(100,100) b%B c1 tag hid", "%U@(100,100) b%B c1 tag hid"}},
      {"release with no session passes",
       {{Step::up, {50, 50}, "pass", "idle"}, {Step::dragged, {60, 60}, "pass", "idle"}},
       {}},
      {"another button's events pass and change nothing",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::otherDown, {100, 100}, "pass", "pending"},
        {Step::otherDragged, {150, 150}, "pass", "pending"},
        {Step::otherUp, {150, 150}, "pass", "pending"},
        {Step::up, {101, 101}, "swallow", "idle"}},
       {"%D@(100,100) b%B c1 tag hid", "%U@(100,100) b%B c1 tag hid"}},
      {"a second press starts a new pending session",
       {{Step::down, {100, 100}, "swallow", "pending"},
        {Step::down, {300, 300}, "swallow", "pending"},
        {Step::up, {300, 300}, "swallow", "idle"}},
       {"%D@(300,300) b%B c1 tag hid", "%U@(300,300) b%B c1 tag hid"}},
  };

  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // A fresh world for each scenario keeps the list of posted events down to this one's.
    World w;
    w.settings.gestureTriggerButton.set(trigger);
    for (const Step& step : scenario.steps) {
      std::string verdict;
      switch (step.kind) {
        case Step::down:
          verdict = w.feed(t.down, step.at, t.button);
          break;
        case Step::up:
          verdict = w.feed(t.up, step.at, t.button);
          break;
        case Step::dragged:
          verdict = w.feed(t.dragged, step.at, t.button);
          break;
        case Step::moved:
          verdict = w.feed(EventType::mouseMoved, step.at);
          break;
        case Step::otherDown:
          verdict = w.feed(EventType::otherMouseDown, step.at, otherButton);
          break;
        case Step::otherUp:
          verdict = w.feed(EventType::otherMouseUp, step.at, otherButton);
          break;
        case Step::otherDragged:
          verdict = w.feed(EventType::otherMouseDragged, step.at, otherButton);
          break;
      }
      EXPECT_EQ(verdict, step.verdict) << "at " << pointText(step.at);
      const std::string state = w.manager.state().toString().toStdString();
      if (std::string(step.state) == "pending")
        EXPECT_TRUE(w.manager.state().isPending() && w.manager.state().buttonNumber == t.button) << state;
      else
        EXPECT_EQ(state, expand(step.state));
    }
    Lines expected;
    for (const std::string& line : scenario.replay) expected.push_back(expand(line));
    // The clock was never advanced, so a replayed click has to be posted during the release
    // itself, unlike a gesture's action, which is queued.
    EXPECT_EQ(w.posted(), expected);
  }
}

// The generator turns the trigger's text into part of the test name. GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Triggers, GestureStateMachine,
                         ::testing::Values(GestureTriggerButton::rightClick,
                                           GestureTriggerButton::middleClick, GestureTriggerButton::button4,
                                           GestureTriggerButton::button5),
                         [](const auto& info) { return toString(info.param).toStdString(); });

TEST(GestureManager, PressRecordsPointTimeAndButton) {
  World w;
  // Moves the clock off its starting value, so a press time that was left at that value would be
  // noticed.
  w.platform.advance(2.5);
  const double now = w.platform.clock().now();
  w.feed(EventType::rightMouseDown, {40, 60}, 1);
  // Exact comparison of the time works because the simulated clock stands still between reading it
  // and the press.
  EXPECT_EQ(w.manager.state(), GestureSessionState::pending({40, 60}, now, 1));
}

// A swallowed press is one the manager has claimed. Taking a foreign button here would make that
// button dead for applications.
TEST(GestureManager, ClaimsOnlyTheTriggersEvents) {
  struct Row {
    GestureTriggerButton trigger;
    EventType type;
    int button;
    const char* verdict;
  };
  // The first three rows differ only in the number: button4 is number 3, so 4 and 2 pass although
  // the event type is the same.
  const Row rows[] = {
      {GestureTriggerButton::button4, EventType::otherMouseDown, 3, "swallow"},
      {GestureTriggerButton::button4, EventType::otherMouseDown, 4, "pass"},
      {GestureTriggerButton::button4, EventType::otherMouseDown, 2, "pass"},
      {GestureTriggerButton::button4, EventType::rightMouseDown, 1, "pass"},
      {GestureTriggerButton::middleClick, EventType::rightMouseDown, 1, "pass"},
      {GestureTriggerButton::middleClick, EventType::otherMouseDown, 2, "swallow"},
      {GestureTriggerButton::rightClick, EventType::otherMouseDown, 2, "pass"},
      {GestureTriggerButton::rightClick, EventType::otherMouseDown, 1,
       "swallow"},  // number 1 is the trigger's
      {GestureTriggerButton::rightClick, EventType::leftMouseDown, 0, "pass"},
      {GestureTriggerButton::rightClick, EventType::keyDown, 0, "pass"},
      {GestureTriggerButton::rightClick, EventType::scrollWheel, 0, "pass"},
  };
  for (const Row& row : rows) {
    // A claimed press leaves a pending session behind, so rows cannot share a world.
    World w;
    w.settings.gestureTriggerButton.set(row.trigger);
    EXPECT_EQ(w.feed(row.type, {10, 10}, row.button), row.verdict)
        << toString(row.trigger).toStdString() << " type " << unsigned(row.type) << " button " << row.button;
  }
}

TEST(GestureManager, SwitchedOffOrTaggedEventsPassUntouched) {
  struct Row {
    const char* name;
    bool master, gestures, tagged;
  };
  // Each row has one single reason to pass, so every condition is shown to be enough on its own.
  const Row rows[] = {
      {"gestures off", true, false, false},
      {"master switch off", false, true, false},
      {"tagged", true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    w.settings.isEnabled.set(row.master);
    w.settings.gesturesEnabled.set(row.gestures);
    EXPECT_EQ(w.feed(EventType::rightMouseDown, {100, 100}, 1, row.tagged), "pass");
    // 100 points of travel would start drawing if the press had been taken, so an idle state at
    // the end means the whole sequence was ignored.
    EXPECT_EQ(w.feed(EventType::rightMouseDragged, {200, 100}, 1, row.tagged), "pass");
    EXPECT_EQ(w.feed(EventType::rightMouseUp, {200, 100}, 1, row.tagged), "pass");
    EXPECT_TRUE(w.manager.state().isIdle());
    EXPECT_THAT(w.posted(), IsEmpty());
    // The trail overlay is a recorded service as well; an empty log shows that it was never
    // called.
    EXPECT_THAT(w.fakes.log.calls, IsEmpty());
  }
}

TEST(GestureManager, TaggedEventsPassEvenDuringASession) {
  World w;
  w.feed(EventType::rightMouseDown, {100, 100}, 1);
  // Untagged, this drag would start drawing and the release below would end the session. Staying
  // pending shows that neither reached the state machine.
  EXPECT_EQ(w.feed(EventType::rightMouseDragged, {200, 100}, 1, true), "pass");
  EXPECT_EQ(w.feed(EventType::rightMouseUp, {200, 100}, 1, true), "pass");
  EXPECT_TRUE(w.manager.state().isPending());
}

// --- drawing ---

TEST(GestureManager, DrawingStartsWithPressAndCurrentPointAndShowsTrail) {
  World w;
  int drawingSignals = 0, pointSignals = 0;
  QObject::connect(&w.manager, &GestureManager::isDrawingChanged, [&] { ++drawingSignals; });
  QObject::connect(&w.manager, &GestureManager::currentPointsChanged, [&] { ++pointSignals; });
  w.feed(EventType::rightMouseDown, {100, 100}, 1);
  // 4 points of travel are still a click, so nothing is drawn yet.
  w.feed(EventType::rightMouseDragged, {104, 100}, 1);
  EXPECT_FALSE(w.manager.isDrawing());
  w.feed(EventType::rightMouseDragged, {110, 100}, 1);
  EXPECT_TRUE(w.manager.isDrawing());
  // The drag to (104,100) is missing from the stroke: points seen while pending are not collected,
  // only the press and the point that crossed the limit.
  EXPECT_THAT(w.manager.currentPoints(), ElementsAre(QPointF(100, 100), QPointF(110, 100)));
  EXPECT_THAT(w.fakes.log.calls, ElementsAre("gestureTrail.show:(100,100)"));
  EXPECT_EQ(drawingSignals, 1);
  // Both starting points arrive in one change, so listeners hear one signal and not two.
  EXPECT_EQ(pointSignals, 1);
  // The trail overlay reads the same stroke.
  const GestureTrailSource& trail = w.manager;
  EXPECT_TRUE(trail.isDrawing());
  // Comparing addresses shows that the overlay's interface hands out the manager's own list and
  // not a copy that could lag behind.
  EXPECT_EQ(&trail.currentPoints(), &w.manager.currentPoints());
}

TEST(GestureManager, PointsCloserThanThreeAreDroppedButSwallowed) {
  World w;
  int pointSignals = 0;
  w.feed(EventType::rightMouseDown, {100, 100}, 1);
  w.feed(EventType::rightMouseDragged, {110, 100}, 1);
  // Connected only after drawing has begun, so the signal for the first two points is not counted.
  QObject::connect(&w.manager, &GestureManager::currentPointsChanged, [&] { ++pointSignals; });
  EXPECT_EQ(w.feed(EventType::rightMouseDragged, {112.9, 100}, 1), "swallow");
  EXPECT_EQ(w.manager.currentPoints().size(), 2u);
  // The distance is measured from the last kept point, (110,100): 112.9 is 2.9 away and was
  // dropped, 113 is exactly 3 away and is kept.
  EXPECT_EQ(w.feed(EventType::rightMouseDragged, {113, 100}, 1), "swallow");
  EXPECT_EQ(w.manager.currentPoints().size(), 3u);
  EXPECT_EQ(pointSignals, 1);
  // The release point is appended whatever its distance.
  EXPECT_EQ(w.feed(EventType::rightMouseUp, {113.5, 100}, 1), "swallow");
  // Only 0.5 from the point before it, yet kept, so the stroke ends where the button was let go.
  EXPECT_EQ(w.manager.currentPoints().back(), QPointF(113.5, 100));
  EXPECT_EQ(pointSignals, 2);
}

TEST(GestureManager, ReleaseRunsTheBoundActionAndFadesTheTrail) {
  World w;
  w.stroke(typesFor(GestureTriggerButton::rightClick), kSwipeRight);
  EXPECT_TRUE(w.manager.state().isIdle());
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.posted(), IsEmpty());  // the action is queued, not run inside the tap
  // Lets the queued action run; the simulated platform does nothing by itself.
  w.platform.advance(0.2);
  EXPECT_THAT(w.posted(), ElementsAre("key:13"));
  // The stroke stays visible while the trail fades out.
  EXPECT_EQ(w.fakes.log.calls.back(), "gestureTrail.hide");
  // 31 fed points plus the release, which is stored a second time at the same place.
  EXPECT_EQ(w.manager.currentPoints().size(), kSwipeRight.size() + 1);
  // Ends the fade by hand. Only then are the points, the candidate and its label cleared.
  w.fakes.gestureTrail.finishFades();
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_FALSE(w.manager.recognizedCandidate());
  EXPECT_FALSE(w.manager.candidateActionName());
}

// The order of the list is the priority: a disabled rule is skipped, not treated as a match that
// blocks the ones after it.
TEST(GestureManager, MatchingPicksTheFirstEnabledEntry) {
  struct Row {
    const char* name;
    std::vector<GestureRule> rules;
    Lines keys;
  };
  const std::vector<Row> rows = {
      {"first enabled rule in list order",
       {rule(GestureShapeID::swipeRight, shortcut(kKeyA, "A"), false),
        rule(GestureShapeID::swipeRight, shortcut(kKeyB, "B")),
        rule(GestureShapeID::swipeRight, shortcut(kKeyC, "C"))},
       {"key:11"}},
      {"only a disabled rule", {rule(GestureShapeID::swipeRight, shortcut(kKeyA, "A"), false)}, {}},
      {"no rule for the shape", {rule(GestureShapeID::swipeLeft, shortcut(kKeyA, "A"))}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    // Replaces both rules of the world, so its own right swipe on W cannot answer.
    w.settings.gestureRules.set(row.rules);
    w.stroke(typesFor(GestureTriggerButton::rightClick), kSwipeRight);
    w.platform.advance(0.2);
    EXPECT_EQ(w.posted(), row.keys);
    // The trail has to go away even when no rule matched.
    EXPECT_EQ(w.fakes.log.calls.back(), "gestureTrail.hide");
  }
}

TEST(GestureManager, RecordedGesturesAnswerWithTheirOwnAction) {
  // Three diagonal segments of 15 steps each, a shape that neither of the world's rules is bound
  // to.
  const std::vector<QPointF> zig = along({{100, 100}, {200, 200}, {300, 100}, {400, 200}});
  auto gesture = [&](const char* id, bool enabled, ButtonAction action) {
    CustomGesture g;
    g.id = id;
    g.name = id;
    for (const QPointF& p : zig) g.rawPoints.push_back({p.x(), p.y()});
    g.isEnabled = enabled;
    g.action = std::move(action);
    return g;
  };
  World w;
  // Storing the list also hands it to the recognizer, through the hook the rig registers. Without
  // that hook the recognizer would have no template for this stroke.
  w.settings.customGestures.set({gesture("zig", true, shortcut(kKeyB, "B"))});
  w.stroke(typesFor(GestureTriggerButton::rightClick), zig);
  w.platform.advance(0.2);
  EXPECT_THAT(w.posted(), ElementsAre("key:11"));

  World off;
  // The same stroke with the gesture disabled: it must neither run its action nor fall to one of
  // the world's two rules.
  off.settings.customGestures.set({gesture("zig", false, shortcut(kKeyB, "B"))});
  off.stroke(typesFor(GestureTriggerButton::rightClick), zig);
  off.platform.advance(0.2);
  EXPECT_THAT(off.posted(), IsEmpty());
}

TEST(GestureManager, UnreadableRuleListFallsBackToTheDefaultRules) {
  World w;
  // Writes the stored bytes underneath the typed rule list, which is how damaged saved data would
  // reach the manager.
  w.settings.gestureRulesData.set(QByteArray("not json"));
  w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
  // Press and 11 drags make 12 points, enough for a live guess to have run.
  for (size_t i = 1; i < 12; ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  ASSERT_TRUE(w.manager.candidateActionName());
  // The world's own rule would show "Super+W" here, so this label can come only from the default
  // rules.
  EXPECT_EQ(*w.manager.candidateActionName(),
            ButtonAction::systemAction(SystemAction::swipeForward).displayName());
}

// --- the live guess ---

TEST(GestureManager, LiveGuessRunsEveryFourthPointFromTheEighth) {
  World w;
  std::vector<std::pair<size_t, std::string>> names;  // point count when the label changed
  // Notes the stroke's length at each label change, which pins down the evaluation at which it
  // happened.
  QObject::connect(&w.manager, &GestureManager::candidateActionNameChanged, [&] {
    names.emplace_back(w.manager.currentPoints().size(),
                       w.manager.candidateActionName().value_or("none").toStdString());
  });
  w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
  // Press and 7 drags: exactly the 8 points at which the first guess is made.
  for (size_t i = 1; i < 8; ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  ASSERT_EQ(w.manager.currentPoints().size(), 8u);
  ASSERT_TRUE(w.manager.recognizedCandidate());
  EXPECT_EQ(w.manager.recognizedCandidate()->shapeID, GestureShapeID::swipeRight);
  // Rebinding the shape shows only at the next evaluation: 12 points, never 9 to 11.
  w.settings.gestureRules.set({rule(GestureShapeID::swipeRight, shortcut(kKeyB, "B"))});
  // Feeds points 9 to 13. The new binding shows at 12, and the 13th point brings no further
  // change, so two names are expected in all.
  for (size_t i = 8; i < 13; ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].first, 8u);
  EXPECT_EQ(names[0].second, "Super+W");
  EXPECT_EQ(names[1].first, 12u);
  EXPECT_EQ(names[1].second, "Super+B");
}

TEST(GestureManager, NoLiveGuessWithTheHudOff) {
  World w;
  // Switching the display off spares only the guesses made while drawing.
  w.settings.gestureShowHUD.set(false);
  w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
  for (size_t i = 1; i < kSwipeRight.size(); ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  EXPECT_FALSE(w.manager.recognizedCandidate());
  EXPECT_FALSE(w.manager.candidateActionName());
  w.feed(EventType::rightMouseUp, kSwipeRight.back(), 1);
  w.platform.advance(0.2);
  EXPECT_THAT(w.posted(), ElementsAre("key:13"));  // the final decision still runs
}

TEST(GestureManager, LiveGuessClearsWhenTheStrokeStopsMatching) {
  World w;
  // A single rule, so the stroke cannot slide from one bound shape to the other and keep a label.
  w.settings.gestureRules.set({rule(GestureShapeID::swipeRight, shortcut(kKeyW, "W"))});
  std::vector<QPointF> points = kSwipeRight;
  const std::vector<QPointF> back = along({kSwipeRight.back(), {400, 600}, {100, 600}});
  // Leaves out the first point of the second path, which is the same corner that ends the swipe.
  points.insert(points.end(), back.begin() + 1, back.end());
  w.feed(EventType::rightMouseDown, points[0], 1);
  // After 12 points the stroke is still a plain right swipe, so there is a candidate that can be
  // lost.
  for (size_t i = 1; i < 12; ++i) w.feed(EventType::rightMouseDragged, points[i], 1);
  EXPECT_TRUE(w.manager.recognizedCandidate());
  // The whole stroke has 31 + 60 = 91 points, so the last guess is made at 88, far into the way
  // back, and has to remove the earlier candidate.
  for (size_t i = 12; i < points.size(); ++i) w.feed(EventType::rightMouseDragged, points[i], 1);
  EXPECT_FALSE(w.manager.recognizedCandidate());
  EXPECT_FALSE(w.manager.candidateActionName());
}

TEST(GestureManager, ScoreBetweenLiveAndFinalThresholdShowsButDoesNotRun) {
  World w;
  // A right swipe with a growing hook at its end, until its best score lands in [0.68, 0.7).
  std::vector<QPointF> points;
  // The hook's length is searched for, not fixed, so the test does not hang on one exact score. It
  // grows by a quarter point at a time, and the first length that fits ends the loop.
  for (double h = 60; h < 150 && points.empty(); h += 0.25) {
    std::vector<QPointF> candidate = along({{100, 300}, {400, 300}, {400, 300 + h}});
    // Guesses come at multiples of 4. A hook of 60 gives 31 + 6 = 37 points, cut to 36; otherwise
    // the last guess would judge a shorter stroke than the one scored here.
    candidate.resize(candidate.size() / 4 * 4);  // the last live guess sees the whole stroke
    const auto best = w.recognizer.recognize(candidate, 0);
    if (best && best->score >= 0.68 && best->score < 0.7 && best->shapeID == GestureShapeID::swipeRight)
      points = candidate;
  }
  // Stops the test when no length lands in the band; reading points[0] from an empty list below
  // would be undefined.
  ASSERT_FALSE(points.empty());
  w.feed(EventType::rightMouseDown, points[0], 1);
  for (size_t i = 1; i < points.size(); ++i) w.feed(EventType::rightMouseDragged, points[i], 1);
  ASSERT_TRUE(w.manager.recognizedCandidate());
  EXPECT_EQ(w.manager.recognizedCandidate()->shapeID, GestureShapeID::swipeRight);
  // Releasing on the last point adds no length to the stroke, so the final score should stay below
  // 0.7.
  w.feed(EventType::rightMouseUp, points.back(), 1);
  w.platform.advance(0.2);
  // 0.68 is enough to show a candidate while drawing, but running an action takes 0.7.
  EXPECT_THAT(w.posted(), IsEmpty());
}

// --- reset and lost releases ---

TEST(GestureManager, ResetDuringDrawingClearsAtOnce) {
  World w;
  w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
  for (size_t i = 1; i < 12; ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  ASSERT_TRUE(w.manager.recognizedCandidate());
  // Unlike a release, a reset does not wait for the fade: the points and the candidate must be
  // gone before finishFades() is ever called.
  w.manager.reset();
  EXPECT_TRUE(w.manager.state().isIdle());
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
  EXPECT_FALSE(w.manager.recognizedCandidate());
  EXPECT_FALSE(w.manager.candidateActionName());
  EXPECT_EQ(w.fakes.log.calls.back(), "gestureTrail.hide");
  EXPECT_FALSE(w.fakes.gestureTrail.visible);
  // The release that follows is not ours any more.
  EXPECT_EQ(w.feed(EventType::rightMouseUp, kSwipeRight.back(), 1), "pass");
  w.platform.advance(0.2);
  EXPECT_THAT(w.posted(), IsEmpty());
}

// A release lost while the tap was disabled must not leave the pointer captured.
TEST(GestureManager, LostReleaseEndsTheSession) {
  struct Row {
    const char* name;
    bool drawing;                // the session had started drawing
    // A plain function pointer is enough because the lambdas below capture nothing and get the
    // world as an argument.
    std::string (*end)(World&);  // what reveals the lost release; returns the event's verdict
  };
  // With the button held, movement arrives as drags, so a plain move tells that the button is
  // already up. While pending, that conclusion needs 10 points of travel; the scenario table shows
  // a move of 4 points leaving the session alone.
  const Row rows[] = {
      {"plain move while drawing", true,
       [](World& w) {
         return w.feed(EventType::mouseMoved, {420, 310});
       }},
      {"tap re-enabled while drawing", true,
       [](World& w) {
         w.manager.handleTapReenabled();
         return std::string("pass");
       }},
      {"tap re-enabled while pending", false,
       [](World& w) {
         w.manager.handleTapReenabled();
         return std::string("pass");
       }},
      {"plain move of 10 points while pending", false,
       [](World& w) {
         return w.feed(EventType::mouseMoved, {110, 300});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
    if (row.drawing)
      for (size_t i = 1; i < kSwipeRight.size(); ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
    // The revealing move itself passes, so the pointer is free again from that very event.
    EXPECT_EQ(row.end(w), "pass");
    EXPECT_TRUE(w.manager.state().isIdle());
    EXPECT_FALSE(w.manager.isDrawing());
    EXPECT_FALSE(w.fakes.gestureTrail.visible);
    // Some of these endings may let the trail fade, so the points are checked only after the fade
    // is over.
    w.fakes.gestureTrail.finishFades();
    EXPECT_THAT(w.manager.currentPoints(), IsEmpty());
    // Later moves pass; nothing was replayed or run.
    EXPECT_EQ(w.feed(EventType::mouseMoved, {600, 600}), "pass");
    EXPECT_EQ(w.feed(EventType::mouseMoved, {700, 600}), "pass");
    w.platform.advance(0.2);
    // The gesture was never finished by its user, so neither the click nor the bound action may
    // follow.
    EXPECT_THAT(w.posted(), IsEmpty());
  }
}

TEST(GestureManager, TapReenabledWhileIdleDoesNothing) {
  World w;
  w.manager.handleTapReenabled();
  EXPECT_TRUE(w.manager.state().isIdle());
  // With no session to end, even hiding the trail would be a needless call.
  EXPECT_THAT(w.fakes.log.calls, IsEmpty());
}

TEST(GestureManager, PressAfterLostReleaseTakesTheOldTrailDown) {
  World w;
  w.feed(EventType::rightMouseDown, kSwipeRight[0], 1);
  for (size_t i = 1; i < kSwipeRight.size(); ++i) w.feed(EventType::rightMouseDragged, kSwipeRight[i], 1);
  // A press while still drawing means the release went missing. The old stroke is given up and
  // this press opens a new session.
  EXPECT_EQ(w.feed(EventType::rightMouseDown, {700, 700}, 1), "swallow");
  EXPECT_TRUE(w.manager.state().isPending());
  EXPECT_FALSE(w.manager.isDrawing());
  EXPECT_FALSE(w.fakes.gestureTrail.visible);
  EXPECT_EQ(w.feed(EventType::rightMouseUp, {700, 700}, 1), "swallow");
  w.platform.advance(0.2);
  // Only the second press is replayed, as a right down (3) and up (4). No "key:13" appears, so the
  // abandoned swipe ran nothing.
  EXPECT_THAT(w.posted(), ElementsAre("3@(700,700) b1 c1 tag hid", "4@(700,700) b1 c1 tag hid"));
}

TEST(GestureManager, FadeOfTheLastStrokeKeepsTheNextStrokesPoints) {
  World w;
  const TriggerTypes right = typesFor(GestureTriggerButton::rightClick);
  w.stroke(right, kSwipeRight);  // its trail is still fading
  w.feed(right.down, kSwipeDown[0], 1);
  // Press and 4 drags: the second stroke is under way with 5 points when the first trail's fade
  // ends.
  for (size_t i = 1; i < 5; ++i) w.feed(right.dragged, kSwipeDown[i], 1);
  w.fakes.gestureTrail.finishFades();
  // The late end of the first fade clears points only when no new stroke has started; otherwise
  // the one being drawn would lose its beginning.
  EXPECT_EQ(w.manager.currentPoints().size(), 5u);
  for (size_t i = 5; i < kSwipeDown.size(); ++i) w.feed(right.dragged, kSwipeDown[i], 1);
  w.feed(right.up, kSwipeDown.back(), 1);
  w.platform.advance(0.2);
  // Both strokes run their own action in order: the right swipe W, the down swipe A.
  EXPECT_THAT(w.posted(), ElementsAre("key:13", "key:0"));
}

TEST(GestureManager, ManagerGoneBeforeTheFadeEnds) {
  World w;
  // A second manager, on the heap, so that it can be destroyed while the services it uses live on.
  // World::feed() talks to the rig's own manager, so events go to this one directly.
  auto manager = std::make_unique<GestureManager>(w.settings, w.recognizer, w.executor, w.platform,
                                                  EngineServices::shared());
  InputEvent down(EventType::rightMouseDown, kSwipeRight[0]);
  manager->handleEvent(down.type(), down);
  for (size_t i = 1; i < kSwipeRight.size(); ++i) {
    InputEvent drag(EventType::rightMouseDragged, kSwipeRight[i]);
    manager->handleEvent(drag.type(), drag);
  }
  InputEvent up(EventType::rightMouseUp, kSwipeRight.back());
  manager->handleEvent(up.type(), up);
  manager.reset();
  // The overlay still holds the completion handed over at the release, and it runs here with its
  // manager gone.
  w.fakes.gestureTrail.finishFades();  // must not touch the destroyed manager
  SUCCEED();
}

}  // namespace

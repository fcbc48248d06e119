/*
 * Feeds a ButtonMapper with made-up button, drag, wheel and key events and checks two things: what
 * becomes of the event, and which action runs. For a press or a release, a returned event goes on
 * to the application and an empty result means it was swallowed. Actions pass through a real
 * ActionExecutor to the simulated event poster, where firedKeys() and replays() read them back. A
 * press leaves state behind that its drags, wheel turns, hold timer and release all depend on, so
 * the tests send events in the order a hand would and move the clock between them.
 */
#include "engine/ActionExecutor.h"
#include "engine/ButtonMapper.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "support/RecordingEngineServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

using namespace corvane;
using namespace corvane::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace F = EventField;

// Two applications are running, so that tests can give one of them a table of its own and bring
// the other to the front.
constexpr int32_t kEditorPid = 10;
constexpr int32_t kOtherPid = 11;
// Drag distances are counted from here. It differs from the desktop's pointer at (300,200), which
// tells replayed clicks, made at the press point, from overlays, opened at the pointer.
constexpr QPointF kPressPoint(100, 100);

// The key code serves as a label: each mapping in a test gets its own, and the codes found
// afterwards tell which mapping ran.
ButtonAction key(uint16_t keyCode) {
  return ButtonAction::keyboardShortcut(KeyShortcut{keyCode, 0, QStringLiteral("k")});
}

// Gives each mapping a new id, so two mappings for the same slot still compare as different. The
// last two arguments are easily confused: clickThrough comes before enabled.
ButtonMapping mapping(int64_t button, ButtonTrigger trigger, ButtonAction action,
                      EventModifiers modifiers = {}, bool clickThrough = false, bool enabled = true) {
  return ButtonMapping{QUuid::createUuid(), ButtonEvent{button, trigger, modifiers}, std::move(action),
                       enabled, clickThrough};
}

// Puts the modifiers into the event as flag bits, so that the event agrees with the modifiers
// handed over beside it.
uint64_t flagsOf(EventModifiers modifiers) {
  uint64_t flags = 0;
  if (modifiers.contains(EventModifiers::shift)) flags |= EventFlags::shift;
  if (modifiers.contains(EventModifiers::control)) flags |= EventFlags::control;
  if (modifiers.contains(EventModifiers::option)) flags |= EventFlags::option;
  if (modifiers.contains(EventModifiers::command)) flags |= EventFlags::command;
  return flags;
}

// What the application received for one press: its down and its release.
enum class Outcome { pass, swallow, replay };

class ButtonMapperTest : public ::testing::Test {
 public:
  // Starts each test with the Editor in front and no global mappings. The radial menu setting is
  // left as it comes, and tests that hold button 4 without setting it count on it being on.
  ButtonMapperTest() {
    RunningApplication editor;
    editor.pid = kEditorPid;
    editor.bundleIdentifier = QStringLiteral("org.example.Editor");
    editor.localizedName = QStringLiteral("Editor");
    RunningApplication other = editor;
    other.pid = kOtherPid;
    other.bundleIdentifier = QStringLiteral("org.example.Other");
    other.localizedName = QStringLiteral("Other");
    platform.desktop().addApplication(editor);
    platform.desktop().addApplication(other);
    platform.desktop().setFrontmostPid(kEditorPid);
    platform.desktop().setPointer(QPointF(300, 200));
    settings.buttonMappings.set({});
  }

  // The modifiers travel twice, as an argument and as flags in the event. An empty result means
  // the application doesn't get the press.
  std::optional<InputEvent> down(int64_t button, EventModifiers modifiers = {}, QPointF at = kPressPoint) {
    InputEvent event(EventType::otherMouseDown, at, flagsOf(modifiers));
    event.setIntegerField(F::mouseEventButtonNumber, button);
    return mapper.handleButtonDown(button, modifiers, event);
  }
  std::optional<InputEvent> up(int64_t button, EventModifiers modifiers = {}, QPointF at = kPressPoint) {
    InputEvent event(EventType::otherMouseUp, at, flagsOf(modifiers));
    event.setIntegerField(F::mouseEventButtonNumber, button);
    return mapper.handleButtonUp(button, modifiers, event);
  }
  // A drag event carries no button number here, only its place and flags; the mapper has to know
  // from the earlier press which button is held.
  static InputEvent dragEvent(QPointF at, EventModifiers modifiers = {}) {
    return InputEvent(EventType::otherMouseDragged, at, flagsOf(modifiers));
  }
  DragHandlingResult drag(QPointF at, EventModifiers modifiers = {}) {
    return mapper.handleDragEvent(dragEvent(at, modifiers));
  }
  // Positive vertical turns are scrollUp and positive horizontal ones scrollRight. An empty result
  // isn't a sign of swallowing here, as it also comes back when no button is held.
  std::optional<InputEvent> wheel(int64_t vertical, int64_t horizontal = 0, EventModifiers modifiers = {}) {
    InputEvent event(EventType::scrollWheel, kPressPoint, flagsOf(modifiers));
    event.setIntegerField(F::scrollWheelEventDeltaAxis1, vertical);
    event.setIntegerField(F::scrollWheelEventDeltaAxis2, horizontal);
    return mapper.handleScrollEvent(event);
  }

  // Replaces the whole list of exceptions, so a second call takes away the table set by the first,
  // even if that was for another application.
  void setAppMappings(std::map<QString, ButtonAction> table, const char* bundle = "org.example.Editor") {
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = QString::fromUtf8(bundle);
    exception.buttonMappings = std::move(table);
    settings.exceptions.set({exception});
  }

  // Runs the queued actions; returns the key codes they pressed, in order.
  std::vector<int> firedKeys() {
    // Actions asked for on this thread wait in the executor's queue, so they have to run before
    // the poster is read. The record isn't emptied: later calls return the earlier keys as well.
    platform.runDue();
    std::vector<int> keys;
    for (const PostedEvent& posted : platform.simEventPoster().posted())
      if (posted.event.type() == EventType::keyDown && !posted.event.isSynthetic())
        keys.push_back(int(posted.event.integerField(F::keyboardEventKeycode)));
    return keys;
  }
  // The tagged clicks posted back to the application: "down 3 @100,100" …
  std::vector<std::string> replays() {
    std::vector<std::string> lines;
    for (const PostedEvent& posted : platform.simEventPoster().posted()) {
      const InputEvent& e = posted.event;
      // Key events from mapped actions share the record with the replayed clicks and are left to
      // firedKeys().
      if (e.type() != EventType::otherMouseDown && e.type() != EventType::otherMouseUp) continue;
      // Replayed clicks must carry the synthetic tag. An untagged click, such as one from a middle
      // click action, would fail here.
      EXPECT_TRUE(e.isSynthetic());
      EXPECT_EQ(e.integerField(F::mouseEventClickState), 1);
      lines.push_back(QString::asprintf("%s %lld @%g,%g f0x%llx",
                                        e.type() == EventType::otherMouseDown ? "down" : "up",
                                        (long long)e.integerField(F::mouseEventButtonNumber),
                                        e.location().x(), e.location().y(), (unsigned long long)e.flags())
                          .toStdString());
    }
    return lines;
  }
  // Queued actions run first, so that they are cleared with the rest and don't turn up in the next
  // case's record.
  void clearRecords() {
    platform.runDue();
    platform.simEventPoster().clear();
    fakes.log.clear();
  }

  // The order of these members matters: each is built from the ones above it, and the mapper,
  // which uses nearly all of them, is made last and destroyed first.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock(), &platform.workspace()};
  RecordingEngineServices fakes;
  EngineServices services = fakes.services();
  ActionExecutor executor{platform, services};
  ButtonMapper mapper{settings, platform, executor, services};
};

}  // namespace

// Both buttons have enabled click mappings here, and still they pass, aren't noted as held and
// can't be found by findMapping().
TEST_F(ButtonMapperTest, LeftAndRightButtonsAreNeverTouched) {
  settings.buttonMappings.set(
      {mapping(0, ButtonTrigger::click, key(1)), mapping(1, ButtonTrigger::click, key(2))});
  for (int64_t button : {0, 1}) {
    EXPECT_TRUE(down(button).has_value());
    EXPECT_FALSE(mapper.hasHeldButtons());
    EXPECT_TRUE(up(button).has_value());
    EXPECT_FALSE(mapper.findMapping({button, ButtonTrigger::click, {}}).has_value());
  }
  EXPECT_THAT(firedKeys(), IsEmpty());
}

// Checks that the application gets both halves of a click or neither. A swallowed press ends
// either in an action of its own or in a whole click posted back to the application.
TEST_F(ButtonMapperTest, DownAndReleaseReachTheApplicationAsWholeClicks) {
  const EventModifiers cmd = EventModifiers::command;
  struct Case {
    const char* name;
    std::function<void(ButtonMapperTest&)> setup;
    int64_t button;
    EventModifiers modifiers;
    // Seconds between press and release. 0.1 is a quick click and 0.5 lies beyond the hold time of
    // 0.3.
    double heldFor;
    bool downPasses;
    // A press that passed needs its release to pass too. After a swallowed one, the release is
    // swallowed as well, and replay adds that a press and a release are posted afresh.
    Outcome release;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"button 4, no mapping, radial menu on", [](auto&) {}, 4, {}, 0.1, false, Outcome::replay, {}},
      {"button 4, no mapping, radial menu off",
       [](auto& t) { t.settings.radialMenuEnabled.set(false); },
       4,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"button 4 with a modifier is not the radial menu's",
       [](auto&) {},
       4,
       cmd,
       0.1,
       true,
       Outcome::pass,
       {}},
      {"global click shortcut",
       [](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7))}); },
       3,
       {},
       0.1,
       false,
       Outcome::swallow,
       {7}},
      {"global click-through",
       [](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), {}, true)}); },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {7}},
      {"global pass-through action",
       [](auto& t) {
         // The press is still held back, since a mapping exists; the application gets the click as
         // a replay once the button is let go.
         t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, ButtonAction::passThrough())});
       },
       3,
       {},
       0.1,
       false,
       Outcome::replay,
       {}},
      {"global mapping switched off",
       [](auto& t) {
         // A mapping that is switched off counts as none, so even the press goes straight through.
         t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), {}, false, false)});
       },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"modifiers must match exactly",
       [&](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), cmd)}); },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"with the modifier",
       [&](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), cmd)}); },
       3,
       cmd,
       0.1,
       false,
       Outcome::swallow,
       {7}},
      {"a hold mapping swallows the down of a quick click",
       [](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::hold, key(8))}); },
       3,
       {},
       0.1,
       false,
       Outcome::replay,
       {}},
      {"per-app shortcut wins over the global mapping",
       [](auto& t) {
         t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7))});
         t.setAppMappings({{QStringLiteral("3-click-0"), key(9)}});
       },
       3,
       {},
       0.1,
       false,
       Outcome::swallow,
       {9}},
      {"per-app nothing: down and release both pass",
       [](auto& t) {
         t.setAppMappings({{QStringLiteral("3-click-0"), ButtonAction::doNothing()}});
       },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"per-app nothing under a swallowing global mapping",
       [](auto& t) {
         // The two tables decide different things here: the global mapping swallows the press,
         // while the application's entry picks the action, which is to do nothing. So neither key
         // 7 nor a replay appears.
         t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7))});
         t.setAppMappings({{QStringLiteral("3-click-0"), ButtonAction::doNothing()}});
       },
       3,
       {},
       0.1,
       false,
       Outcome::swallow,
       {}},
      {"per-app table of another application",
       [](auto& t) {
         t.setAppMappings({{QStringLiteral("3-click-0"), key(9)}}, "org.example.Other");
       },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"per-app older key form swallows the down but maps no click",
       [](auto& t) {
         // A key in this form is enough to hold back the press of button 3, but no click action is
         // found under it, so the click is given back as a replay.
         t.setAppMappings({{QStringLiteral("button3_click"), key(9)}});
       },
       3,
       {},
       0.1,
       false,
       Outcome::replay,
       {}},
      {"per-app unreadable keys are skipped",
       [](auto& t) {
         t.setAppMappings({{QStringLiteral("not a button"), key(9)}});
       },
       3,
       {},
       0.1,
       true,
       Outcome::pass,
       {}},
      {"unmapped press held past the hold time", [](auto&) {}, 2, {}, 0.5, true, Outcome::pass, {}},
      {"clicked mapping held past the hold time runs nothing",
       [](auto& t) { t.settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7))}); },
       3,
       {},
       0.5,
       false,
       Outcome::swallow,
       {}},
  };
  // One fixture serves all the cases, so the settings and records left by the case before are
  // reset first, and the setup changes only what it needs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.buttonMappings.set({});
    settings.exceptions.set({});
    settings.radialMenuEnabled.set(true);
    c.setup(*this);
    clearRecords();

    const std::optional<InputEvent> pressed = down(c.button, c.modifiers);
    EXPECT_EQ(pressed.has_value(), c.downPasses);
    EXPECT_TRUE(mapper.isHeld(c.button));
    // Moves the clock and runs the timers that fall due, so a held case reaches the release with
    // its hold already over.
    platform.advance(c.heldFor);
    const std::optional<InputEvent> released = up(c.button, c.modifiers);
    EXPECT_FALSE(mapper.hasHeldButtons());
    // A replay is made at the press point and keeps the modifier flags of the press, written in
    // hexadecimal as replays() does.
    const std::string point = "@100,100 f0x" + QString::number(flagsOf(c.modifiers), 16).toStdString();
    switch (c.release) {
      case Outcome::pass:
        ASSERT_TRUE(released.has_value());
        EXPECT_EQ(released->type(), EventType::otherMouseUp);
        EXPECT_THAT(replays(), IsEmpty());
        break;
      case Outcome::swallow:
        EXPECT_FALSE(released.has_value());
        EXPECT_THAT(replays(), IsEmpty());
        break;
      case Outcome::replay:
        EXPECT_FALSE(released.has_value());
        EXPECT_THAT(replays(), ElementsAre("down " + std::to_string(c.button) + " " + point,
                                           "up " + std::to_string(c.button) + " " + point));
        break;
    }
    EXPECT_EQ(firedKeys(), c.keys);
  }
}

// Only the clock is moved here, not the timers, so the mapper must judge the release by the time
// since the press. At 0.3001 s the click action is lost, at 0.299 s it runs. The mapping is
// click-through, so press and release pass in both cases.
TEST_F(ButtonMapperTest, AReleaseAtTheHoldTimeBeforeTheTimerRanIsAClickNoMore) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), {}, true)});
  ASSERT_TRUE(down(3).has_value());
  platform.simClock().advance(0.3001);  // the timer is due but has not run
  EXPECT_TRUE(up(3).has_value());
  EXPECT_THAT(firedKeys(), IsEmpty());

  // Below the hold time the click runs.
  ASSERT_TRUE(down(3).has_value());
  platform.simClock().advance(0.299);
  EXPECT_TRUE(up(3).has_value());
  EXPECT_THAT(firedKeys(), ElementsAre(7));
}

// With no mapping for button 4, its press is swallowed until it is clear whether a click or a hold
// is meant. Nothing opens at 0.29 s; at 0.31 s the hold time of 0.3 has passed.
TEST_F(ButtonMapperTest, HoldingButtonFourOpensTheRadialMenuWhichTheDragSteersAndTheReleaseRuns) {
  EXPECT_FALSE(down(4).has_value());
  platform.advance(0.29);
  EXPECT_THAT(fakes.log.calls, IsEmpty());
  platform.advance(0.02);
  // Gives work that the timer left for the main thread its turn before the log is read.
  platform.runDue();
  EXPECT_THAT(fakes.log.calls, ElementsAre("radialMenu.show:(300,200)"));
  ASSERT_TRUE(fakes.radialMenu.visible);

  // Drags go to the menu as they come, with their own points, and are kept from the application.
  EXPECT_EQ(drag(QPointF(160, 100)).kind(), DragHandlingResult::Kind::consume);
  EXPECT_EQ(drag(QPointF(160, 40)).kind(), DragHandlingResult::Kind::consume);
  // The release carries out the menu's choice. The press was used for the menu, so no click is
  // replayed.
  EXPECT_FALSE(up(4).has_value());
  EXPECT_THAT(fakes.log.calls, ElementsAre("radialMenu.show:(300,200)", "radialMenu.update:(160,100)",
                                           "radialMenu.update:(160,40)", "radialMenu.dismiss:execute"));
  EXPECT_THAT(replays(), IsEmpty());
  EXPECT_FALSE(mapper.hasHeldButtons());
}

// Covers which hold runs and what becomes of the release. On button 4 an enabled hold mapping
// takes the menu's place even if its action does nothing, while a disabled one leaves the menu in
// charge.
TEST_F(ButtonMapperTest, WhatAHoldRuns) {
  const EventModifiers shift = EventModifiers::shift;
  struct Case {
    const char* name;
    std::vector<ButtonMapping> mappings;
    bool radialMenu;
    int64_t button;
    EventModifiers modifiers;
    std::vector<int> keys;
    bool menuOpens;
    bool releasePasses;  // only when the down did
  };
  const std::vector<Case> cases = {
      {"hold shortcut", {mapping(3, ButtonTrigger::hold, key(5))}, true, 3, {}, {5}, false, false},
      {"hold shortcut on button 4 instead of the menu",
       {mapping(4, ButtonTrigger::hold, key(5))},
       true,
       4,
       {},
       {5},
       false,
       false},
      {"hold nothing on button 4: no menu either",
       {mapping(4, ButtonTrigger::hold, ButtonAction::doNothing())},
       true,
       4,
       {},
       {},
       false,
       false},
      {"disabled hold on button 4 falls back to the menu",
       {mapping(4, ButtonTrigger::hold, key(5), {}, false, false)},
       true,
       4,
       {},
       {},
       true,
       false},
      {"menu switched off", {}, false, 4, {}, {}, false, true},
      {"modified hold", {mapping(3, ButtonTrigger::hold, key(5), shift)}, true, 3, shift, {5}, false, false},
      {"modified button 4 opens no menu", {}, true, 4, shift, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.buttonMappings.set(c.mappings);
    settings.radialMenuEnabled.set(c.radialMenu);
    // A menu still marked as open from an earlier case would take this case's drags and release.
    fakes.radialMenu.visible = false;
    clearRecords();
    down(c.button, c.modifiers);
    // Exactly the hold time: a hold fires at 0.3 s, not only after it.
    platform.advance(0.3);
    EXPECT_EQ(firedKeys(), c.keys);
    EXPECT_EQ(fakes.log.contains("radialMenu.show:(300,200)"), c.menuOpens);
    // The hold makes the release swallowed, unless the down was passed.
    EXPECT_EQ(up(c.button, c.modifiers).has_value(), c.releasePasses);
    EXPECT_THAT(replays(), IsEmpty());
    EXPECT_EQ(firedKeys(), c.keys);  // no click action after a hold
  }
}

// Thresholds that are too small, negative or not a number all end up at 0.15 s: the hold is silent
// at 0.149 s and fires at 0.151 s.
TEST_F(ButtonMapperTest, HoldThresholdHasAFloor) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::hold, key(5))});
  // NaN needs its own case because comparisons with it are false, so it can slip past a limit
  // written as a plain comparison.
  for (double threshold : {0.05, std::numeric_limits<double>::quiet_NaN(), -1.0}) {
    SCOPED_TRACE(threshold);
    settings.buttonHoldThreshold.set(threshold);
    clearRecords();
    down(3);
    platform.advance(0.149);
    EXPECT_THAT(firedKeys(), IsEmpty());
    platform.advance(0.002);
    EXPECT_THAT(firedKeys(), ElementsAre(5));
    up(3);
  }
  // There is an upper limit too: a huge threshold comes out as 86400 s, one day, which keeps the
  // timer's delay finite and usable.
  settings.buttonHoldThreshold.set(1e300);
  EXPECT_EQ(mapper.holdTime(), 86400);
}

// Distances count from the press point (100,100), and 10 pixels are enough: a drag to x = 90
// fires, one to 90.1 doesn't. A mapping for the direction is tried before the generic one,
// wherever it stands in the list.
TEST_F(ButtonMapperTest, DragsFireFromTenPixelsByDirection) {
  const ButtonMapping generic = mapping(3, ButtonTrigger::drag, key(1));
  const ButtonMapping left = mapping(3, ButtonTrigger::dragLeft, key(2));
  const ButtonMapping up = mapping(3, ButtonTrigger::dragUp, key(3));
  // These locals hide the fixture's down() and up(), which is why the loop calls them through
  // this->.
  const ButtonMapping down = mapping(3, ButtonTrigger::dragDown, key(4));
  ButtonMapping offLeft = left;
  offLeft.isEnabled = false;
  struct Case {
    const char* name;
    std::vector<ButtonMapping> mappings;
    QPointF to;
    // The key expected to fire. Left empty, the drag must come back as notHandled and no key may
    // be posted.
    std::optional<int> key;
  };
  // When both distances are equal, the vertical one decides: from (100,100) to (90,110) is 10 left
  // and 10 down, so dragDown runs and dragLeft doesn't.
  const std::vector<Case> cases = {
      {"9.9 px fires nothing", {generic}, QPointF(90.1, 100), std::nullopt},
      {"10 px fires", {generic}, QPointF(90, 100), 1},
      {"generic fires any way", {generic}, QPointF(100, 140), 1},
      {"directional wins over generic", {generic, left}, QPointF(80, 100), 2},
      {"other direction falls to generic", {generic, left}, QPointF(120, 100), 1},
      {"disabled directional falls back to generic", {offLeft, generic}, QPointF(80, 100), 1},
      {"no mapping for that way", {left}, QPointF(120, 100), std::nullopt},
      {"upwards is negative y", {up, down}, QPointF(100, 80), 3},
      {"a diagonal counts as vertical", {left, down}, QPointF(90, 110), 4},
      {"a diagonal upwards-left counts as up", {left, up}, QPointF(90, 90), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.buttonMappings.set(c.mappings);
    clearRecords();
    EXPECT_FALSE(this->down(3).has_value());
    const DragHandlingResult result = drag(c.to);
    EXPECT_EQ(result.kind(),
              c.key ? DragHandlingResult::Kind::consume : DragHandlingResult::Kind::notHandled);
    if (c.key)
      EXPECT_THAT(firedKeys(), ElementsAre(*c.key));
    else
      EXPECT_THAT(firedKeys(), IsEmpty());
    // Ends the press, so that the next case starts from a new press point with no drag fired.
    this->up(3);
  }
}

// One press allows one drag action. Once it has fired, later moves are consumed, even one back to
// 1 pixel from the start, and neither the hold nor the click of the same button runs.
TEST_F(ButtonMapperTest, AFiredDragConsumesTheRestOfThePressAndCancelsTheHold) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::drag, key(1)),
                               mapping(3, ButtonTrigger::hold, key(2)),
                               mapping(3, ButtonTrigger::click, key(3))});
  EXPECT_FALSE(down(3).has_value());
  // Only 5 pixels away: too short to fire, but it leaves the press open for a longer drag.
  EXPECT_EQ(drag(QPointF(105, 100)).kind(), DragHandlingResult::Kind::notHandled);
  const InputEvent far = dragEvent(QPointF(130, 100));
  EXPECT_EQ(mapper.handleDragEvent(far).kind(), DragHandlingResult::Kind::consume);
  // The dispatcher's second call for the same move changes nothing.
  EXPECT_EQ(mapper.handleDragEvent(far).kind(), DragHandlingResult::Kind::consume);
  EXPECT_EQ(drag(QPointF(101, 100)).kind(), DragHandlingResult::Kind::consume);
  // Far beyond the hold time, so a hold timer that was still running would have posted key 2.
  platform.advance(1);
  EXPECT_FALSE(up(3).has_value());
  EXPECT_THAT(firedKeys(), ElementsAre(1));  // no hold, no second drag, no click
}

// The move that fires is handed back to be passed on, but only that one: the next move of the same
// press is consumed. The release passes because the press did.
TEST_F(ButtonMapperTest, AClickThroughDragPassesItsEventAndItsRelease) {
  settings.buttonMappings.set({mapping(2, ButtonTrigger::dragRight, key(1), {}, true)});
  ASSERT_TRUE(down(2).has_value());
  const InputEvent moved = dragEvent(QPointF(120, 100));
  const DragHandlingResult result = mapper.handleDragEvent(moved);
  ASSERT_EQ(result.kind(), DragHandlingResult::Kind::passEvent);
  EXPECT_EQ(result.event(), moved);
  EXPECT_EQ(drag(QPointF(140, 100)).kind(), DragHandlingResult::Kind::consume);
  EXPECT_TRUE(up(2).has_value());
  EXPECT_THAT(firedKeys(), ElementsAre(1));
}

// The modifiers are read from each drag event, not remembered from the press, which had none. A
// drag that fits no mapping doesn't use up the press, so the same move with option held can still
// fire.
TEST_F(ButtonMapperTest, DragModifiersAreTheDragsOwn) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::drag, key(1), EventModifiers::option)});
  down(3);
  EXPECT_EQ(drag(QPointF(130, 100)).kind(), DragHandlingResult::Kind::notHandled);
  EXPECT_EQ(drag(QPointF(130, 100), EventModifiers::option).kind(), DragHandlingResult::Kind::consume);
  EXPECT_THAT(firedKeys(), ElementsAre(1));
}

// An open overlay gets drags of any length, even with no button held. If both are open, the radial
// menu has the drag to itself and the dial isn't told.
TEST_F(ButtonMapperTest, OpenOverlaysTakeEveryDrag) {
  EXPECT_EQ(drag(QPointF(5, 5)).kind(), DragHandlingResult::Kind::notHandled);  // nothing held or open
  fakes.windowDial.visible = true;
  EXPECT_EQ(drag(QPointF(5, 5)).kind(), DragHandlingResult::Kind::consume);
  fakes.radialMenu.visible = true;
  EXPECT_EQ(drag(QPointF(6, 6)).kind(), DragHandlingResult::Kind::consume);
  EXPECT_THAT(fakes.log.calls, ElementsAre("windowDial.update:(5,5)", "radialMenu.update:(6,6)"));

  // A release with the dial open closes it and carries out its choice.
  fakes.radialMenu.visible = false;
  // A quick click on button 4 would otherwise be replayed; here its release closes the dial
  // instead.
  EXPECT_FALSE(down(4).has_value());
  EXPECT_FALSE(up(4).has_value());
  EXPECT_TRUE(fakes.log.contains("windowDial.dismiss:execute"));
  EXPECT_THAT(replays(), IsEmpty());
}

// Each wheel event fires once, whatever its size: the turn by 3 gives key 1 a single time. A turn
// of zero on both axes fires nothing. After a chord the press is used up, so its hold and its
// click stay silent.
TEST_F(ButtonMapperTest, ScrollChordsFireOncePerWheelEventAndTheWheelGoesOn) {
  settings.buttonMappings.set(
      {mapping(3, ButtonTrigger::scrollUp, key(1)), mapping(3, ButtonTrigger::scrollDown, key(2)),
       mapping(3, ButtonTrigger::scrollRight, key(3)), mapping(3, ButtonTrigger::scrollLeft, key(4)),
       mapping(3, ButtonTrigger::hold, key(5)), mapping(3, ButtonTrigger::click, key(6))});
  EXPECT_FALSE(wheel(1).has_value());  // nothing held: nothing fires
  EXPECT_FALSE(down(3).has_value());
  EXPECT_FALSE(wheel(1).has_value());
  EXPECT_FALSE(wheel(3).has_value());
  EXPECT_FALSE(wheel(-1).has_value());
  EXPECT_FALSE(wheel(0, 2).has_value());
  EXPECT_FALSE(wheel(0, -2).has_value());
  EXPECT_FALSE(wheel(0, 0).has_value());
  platform.advance(1);  // the hold was cancelled by the first turn
  EXPECT_FALSE(up(3).has_value());
  EXPECT_THAT(firedKeys(), ElementsAre(1, 1, 2, 3, 4));  // no hold, no click
}

// The press went through and no chord is mapped, so the turn mustn't cause the release to be
// swallowed: the application would be left with a button that never comes up.
TEST_F(ButtonMapperTest, AWheelTurnedWhileAnUnmappedButtonIsHeldKeepsTheClickWhole) {
  ASSERT_TRUE(down(2).has_value());
  wheel(1);
  EXPECT_TRUE(up(2).has_value());
}

// With the dial open, turning down picks the next entry and turning up the previous one. The
// scrollUp mapping of the held button stays silent, though it fits the second turn.
TEST_F(ButtonMapperTest, TheWindowDialTakesTheWheelFirst) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::scrollUp, key(1))});
  down(3);
  fakes.windowDial.visible = true;
  wheel(-1);
  wheel(1);
  EXPECT_THAT(fakes.log.calls, ElementsAre("windowDial.cycle:next", "windowDial.cycle:previous"));
  EXPECT_THAT(firedKeys(), IsEmpty());
}

// A press is dropped only when it is older than 6 s: at exactly 6.0 it is kept, at 6.5 it goes.
// This frees the mapper from a button whose release never arrived.
TEST_F(ButtonMapperTest, StalePressesAreForgottenAfterStrictlySixSeconds) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::click, key(7), {}, true)});
  ASSERT_TRUE(down(3).has_value());
  platform.simClock().advance(6.0);
  mapper.purgeStaleHeldButtons();
  EXPECT_TRUE(mapper.isHeld(3));
  platform.simClock().advance(0.5);
  ::testing::internal::CaptureStdout();
  // The drag stays on the press point, so it can't fire anything itself; its only effect is the
  // purge that handleDragEvent() does first.
  const DragHandlingResult result = drag(QPointF(100, 100));  // purges first
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[Corvane Safety] Releasing stale held button 3 after safety timeout.\n");
  EXPECT_EQ(result.kind(), DragHandlingResult::Kind::notHandled);
  EXPECT_FALSE(mapper.hasHeldButtons());
  // Its release, should it still come, is passed as it is and runs nothing.
  const std::optional<InputEvent> released = up(3);
  // Its press had reached the application, so the release must as well.
  ASSERT_TRUE(released.has_value());
  EXPECT_EQ(released->type(), EventType::otherMouseUp);
  EXPECT_THAT(firedKeys(), IsEmpty());
  EXPECT_THAT(replays(), IsEmpty());
}

// Purging forgets that button 4 is held but not that its press was swallowed, nor that the menu is
// open. The late release has to settle both.
TEST_F(ButtonMapperTest, ALateReleaseOfAPurgedPressStillEndsTheRadialMenuAndStaysSwallowed) {
  EXPECT_FALSE(down(4).has_value());
  platform.advance(0.31);
  platform.runDue();
  ASSERT_TRUE(fakes.radialMenu.visible);
  // Only the clock moves, so the press grows stale while no timer gets to run.
  platform.simClock().advance(6.5);
  ::testing::internal::CaptureStdout();
  // Its output is captured and dropped, as the wording of the message is checked in the test
  // above.
  mapper.purgeStaleHeldButtons();
  ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(mapper.hasHeldButtons());

  EXPECT_FALSE(up(4).has_value()) << "its down never reached the application";
  EXPECT_EQ(fakes.log.calls.back(), "radialMenu.dismiss:execute");
  EXPECT_THAT(replays(), IsEmpty());
  // Only once: a further release is a stranger's and passes.
  EXPECT_TRUE(up(4).has_value());
}

TEST_F(ButtonMapperTest, ResetForgetsEveryPressAndItsTimer) {
  settings.buttonMappings.set(
      {mapping(3, ButtonTrigger::hold, key(5)), mapping(4, ButtonTrigger::hold, key(6))});
  down(3);
  down(4);
  EXPECT_TRUE(mapper.hasHeldButtons());
  // Without cancelling the timers, both holds would fire in the second that follows and post keys
  // 5 and 6.
  mapper.resetAllButtonStates();
  EXPECT_FALSE(mapper.hasHeldButtons());
  platform.advance(1);
  EXPECT_THAT(firedKeys(), IsEmpty());
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
  // Reset in the middle of a hold: the next press holds anew, on its own time, once.
  down(3);
  // The second press comes 0.2 s after the first. A timer left over from the first would fire 0.1
  // s into the second, within the next step; the right one fires after 0.3 s, which the last 0.11
  // s reaches.
  platform.advance(0.2);
  mapper.resetAllButtonStates();
  down(3);
  platform.advance(0.2);
  EXPECT_THAT(firedKeys(), IsEmpty());
  platform.advance(0.11);
  EXPECT_THAT(firedKeys(), ElementsAre(5));
  // The button is still down, so this shows that a hold doesn't repeat.
  platform.advance(1);
  EXPECT_THAT(firedKeys(), ElementsAre(5));
}

// The hold timer is not the main thread's: time passing on another thread (as the timer thread
// does) fires the hold and posts its shortcut there, while the main thread runs nothing.
TEST_F(ButtonMapperTest, AHoldFiresFromTheTimersWhileTheMainThreadRunsNothing) {
  settings.buttonMappings.set({mapping(3, ButtonTrigger::hold, key(5))});
  EXPECT_FALSE(down(3).has_value());
  // Reads the poster directly, since firedKeys() would run the main thread's queue and hide a hold
  // that depends on it.
  auto keyDowns = [&] {
    int count = 0;
    for (const PostedEvent& posted : platform.simEventPoster().posted())
      if (posted.event.type() == EventType::keyDown &&
          posted.event.integerField(F::keyboardEventKeycode) == 5)
        ++count;
    return count;
  };
  // Stops 10 ms short of the hold, and the next thread's 20 ms carry the clock past it. Joining at
  // once keeps the threads one after the other, so the record is never read while it is written.
  std::thread([&] { platform.advance(mapper.holdTime() - 0.01); }).join();
  EXPECT_EQ(keyDowns(), 0);
  std::thread([&] { platform.advance(0.02); }).join();
  EXPECT_EQ(keyDowns(), 1);
  // The shortcut went out from the timers, so nothing was handed to the main thread.
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
  EXPECT_FALSE(up(3).has_value());  // the hold fired: no click, no replay
  std::thread([&] { platform.advance(1); }).join();
  EXPECT_EQ(keyDowns(), 1);
  EXPECT_THAT(replays(), IsEmpty());
}

TEST_F(ButtonMapperTest, FindMappingPrefersTheFrontmostApplicationsExactEntry) {
  // Click-through and switched off, unlike what an application's own entry gives, so the checks
  // below can tell the two sources apart.
  const ButtonMapping global = mapping(3, ButtonTrigger::click, key(7), {}, true, false);
  settings.buttonMappings.set({global, mapping(3, ButtonTrigger::click, key(8))});
  const ButtonEvent click{3, ButtonTrigger::click, {}};

  // The first global mapping of the slot, switched off or not.
  std::optional<ButtonMapping> found = mapper.findMapping(click);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, global);

  // Gives the Editor one entry in the exact form and one in the older form; only the first can be
  // found by its slot.
  setAppMappings({{QStringLiteral("3-click-0"), key(9)}, {QStringLiteral("b3_hold"), key(10)}});
  found = mapper.findMapping(click);
  ASSERT_TRUE(found.has_value());
  // An application's entry holds just an action, so the mapping around it is made up on the spot:
  // enabled, not click-through and with a new id.
  EXPECT_EQ(found->action, key(9));
  EXPECT_TRUE(found->isEnabled);
  EXPECT_FALSE(found->clickThrough);
  EXPECT_FALSE(found->id.isNull());
  EXPECT_NE(mapper.findMapping(click)->id, found->id);                         // fresh each time
  EXPECT_FALSE(mapper.findMapping({3, ButtonTrigger::hold, {}}).has_value());  // older form: not exact

  // Another application comes to the front: its own table, here none.
  platform.desktop().setFrontmostPid(kOtherPid);
  EXPECT_EQ(*mapper.findMapping(click), global);
  platform.desktop().setFrontmostPid(kEditorPid);
  EXPECT_EQ(mapper.findMapping(click)->action, key(9));
  // With no application in front there is no table to look in, and the global mapping applies
  // again.
  platform.desktop().setFrontmostPid(std::nullopt);
  EXPECT_EQ(*mapper.findMapping(click), global);
}

// Going back and forth twice would expose a table that is kept from one application to the next,
// or lost on the way back.
TEST_F(ButtonMapperTest, PerAppTablesFollowTheFrontmostApplication) {
  setAppMappings({{QStringLiteral("3-click-0"), key(9)}});
  for (int round = 0; round < 2; ++round) {
    platform.desktop().setFrontmostPid(kEditorPid);
    EXPECT_FALSE(down(3).has_value());
    EXPECT_FALSE(up(3).has_value());
    platform.desktop().setFrontmostPid(kOtherPid);
    EXPECT_TRUE(down(3).has_value());
    EXPECT_TRUE(up(3).has_value());
  }
  EXPECT_THAT(firedKeys(), ElementsAre(9, 9));

  // An edited table is read at the next press.
  setAppMappings({{QStringLiteral("3-click-0"), key(4)}});
  // The table was changed while the Other application was in front; the Editor's next press must
  // already use key 4.
  platform.desktop().setFrontmostPid(kEditorPid);
  down(3);
  up(3);
  EXPECT_THAT(firedKeys(), ElementsAre(9, 9, 4));
}

// Two key codes stand for each button, and three for button 16. They don't follow the order of the
// buttons: 23 is button 9 and 22 is button 10.
TEST_F(ButtonMapperTest, KeypadKeysStandForButtonsFiveToSixteen) {
  const std::pair<uint16_t, int64_t> table[] = {
      {18, 5},  {83, 5},  {19, 6},  {84, 6},  {20, 7},  {85, 7},  {21, 8},  {86, 8},  {23, 9},
      {87, 9},  {22, 10}, {88, 10}, {26, 11}, {89, 11}, {28, 12}, {91, 12}, {25, 13}, {92, 13},
      {29, 14}, {82, 14}, {27, 15}, {78, 15}, {24, 16}, {69, 16}, {81, 16},
  };
  for (const auto& [keyCode, button] : table)
    EXPECT_EQ(ButtonMapper::mmoButtonNumber(keyCode), button) << keyCode;
  // Codes before, between and after the listed ones, up to the largest uint16_t, must give no
  // button at all.
  for (uint16_t keyCode : {0, 17, 30, 65, 67, 75, 76, 90, 0xFFFF})
    EXPECT_FALSE(ButtonMapper::mmoButtonNumber(keyCode).has_value()) << keyCode;
}

// Code 91 stands for button 12 and 92 for button 13. Button 12's action does nothing, yet the key
// counts as taken, because an enabled mapping is what matters; button 13's mapping is switched
// off, so its key is left alone.
TEST_F(ButtonMapperTest, KeypadKeysRunClickMappingsOnlyFromAKeypadDevice) {
  settings.buttonMappings.set({mapping(12, ButtonTrigger::click, ButtonAction::doNothing()),
                               mapping(13, ButtonTrigger::click, key(3), {}, false, false)});
  // The command flag is set on each key although the mappings ask for no modifier, so a match
  // shows that modifiers don't count here.
  auto keyDown = [](uint16_t keyCode, std::optional<uint64_t> source) {
    InputEvent event(EventType::keyDown, QPointF(), EventFlags::command);
    event.setIntegerField(F::keyboardEventKeycode, keyCode);
    event.setSourceDeviceId(source);
    return event;
  };
  const QString keypadMouse = QStringLiteral("1133-50475-USB-keypad");
  const QString plainMouse = QStringLiteral("1133-49291-USB-plain");

  // Without an override that turns the keypad on, the key is left alone in spite of its mapping.
  EXPECT_FALSE(mapper.isMMOKeypadActive());
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(91, std::nullopt)));

  DeviceOverride keypad;
  keypad.mmoKeypadEnabled = true;
  settings.deviceOverrides.set({{keypadMouse, keypad}, {plainMouse, DeviceOverride{}}});
  EXPECT_TRUE(mapper.isMMOKeypadActive());
  // The platform names no source: any keypad override translates (modifiers ignored).
  EXPECT_TRUE(mapper.handleMMOKey(keyDown(91, std::nullopt)));
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(92, std::nullopt)));  // mapping switched off
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(0, std::nullopt)));   // not a keypad key

  // It names the source: only keys from the connected keypad mouse translate.
  std::vector<std::pair<uint64_t, QString>> connected = {{7, keypadMouse}, {8, plainMouse}};
  // The lambda refers to the list itself, so a mouse removed from it below is gone from the next
  // answer too.
  mapper.setKeySources([&] { return connected; });
  EXPECT_TRUE(mapper.handleMMOKey(keyDown(91, 7)));
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(91, 8)));  // a mouse without the keypad
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(91, 3)));  // a keyboard
  connected.erase(connected.begin());                 // the keypad mouse is unplugged
  // Makes the mapper take in the changed list; source 7 then belongs to no connected keypad mouse
  // and its keys are ordinary again.
  mapper.refreshKeypadSources();
  EXPECT_FALSE(mapper.handleMMOKey(keyDown(91, 7)));
  // A key with no named source is judged by the overrides alone, and the keypad's is still in the
  // settings after the mouse is gone.
  EXPECT_TRUE(mapper.handleMMOKey(keyDown(91, std::nullopt)));
}

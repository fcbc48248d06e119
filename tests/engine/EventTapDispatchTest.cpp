/*
 * Checks which components each input event reaches, in what order, and whether the event is then
 * passed, swallowed or replaced. A harness starts a manager on a simulated desktop, with
 * components that write their calls into one shared log and give the answers a test chooses. The
 * large table sends one event per row through the simulated tap and compares the log and the
 * outcome. Smaller tests cover the gates, the moves the tap only observes, and the callback that
 * reports button presses. The log is cleared just before delivery, so calls caused by setting up
 * do not count.
 */
#include "engine/EventTapManager.h"

#include "engine/support/TapManagerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::RecordingDispatchComponents;
using testing::TapManagerHarness;
using Answer = RecordingDispatchComponents::Answer;
using Drag = DispatchComponents::DragResult;
using Outcome = TapDelivery::Outcome;
namespace F = EventField;

constexpr int32_t kFrontPid = 10;
// Components that are given a position log it, so this point appears in the expected calls as
// (400,300).
const QPointF kAt(400, 300);

// A harness with a running tap and a frontmost application.
struct Dispatch : TapManagerHarness {
  Dispatch() {
    RunningApplication front;
    front.pid = kFrontPid;
    // Per-application exceptions are matched by this identifier, and the smoother logs it as the
    // target of the scroll.
    front.bundleIdentifier = QStringLiteral("org.example.Front");
    front.localizedName = QStringLiteral("Front");
    sim.desktop().addApplication(front);
    sim.desktop().setFrontmostPid(kFrontPid);
    // Emptied so that F5 does nothing until a test maps it.
    settings.functionKeyMappings.set({});
    manager->start();
    // Drops whatever starting the manager logged.
    calls.clear();
  }
  // Replaces the whole exception list with one entry for the frontmost application. True or false
  // overrides the global smoothing setting in either direction, while nullopt leaves the choice to
  // the global one.
  void exceptionForFront(std::optional<bool> smooth) {
    AppException e;
    e.id = QUuid::createUuid();
    e.bundleIdentifier = QStringLiteral("org.example.Front");
    e.smoothScrollEnabled = smooth;
    settings.exceptions.set({e});
  }
  // Replaces the whole list with one mapping that names no modifiers. It therefore matches a plain
  // F5 but not Control+F5, which has a row of its own in the table.
  void functionKey(int number, ButtonAction action) {
    FunctionKeyMapping m;
    m.id = QUuid::createUuid();
    m.functionKey = number;
    m.action = std::move(action);
    settings.functionKeyMappings.set({m});
  }
};

InputEvent event(EventType type, QPointF at = kAt, uint64_t flags = 0) {
  return InputEvent(type, at, flags);
}
// Sets the line delta and leaves the scroll phase, the momentum phase and the continuous flag
// alone, so the trackpad bypass does not mistake the event for a trackpad's.
InputEvent wheel(int64_t lines = -1) {
  InputEvent e = event(EventType::scrollWheel);
  e.setIntegerField(F::scrollWheelEventDeltaAxis1, lines);
  return e;
}
// Adds one field to a plain notch, so a different outcome can be put down to that field. Either
// phase or the continuous flag is enough by itself to mark a trackpad scroll, which then passes
// before any component is called, as long as both device isolation and the trackpad bypass are on.
InputEvent wheelWith(uint32_t field, int64_t value) {
  InputEvent e = wheel();
  e.setIntegerField(field, value);
  return e;
}
// The number counts from zero: 2 is the middle button, and 3 is the one the gesture setting calls
// button4. The mapper logs the number and then the modifiers, so button 3 with Shift and Command
// gives mapper.down:3:9, and without modifiers mapper.down:3:0.
InputEvent button(EventType type, int64_t number, uint64_t flags = 0) {
  InputEvent e = event(type, kAt, flags);
  e.setIntegerField(F::mouseEventButtonNumber, number);
  return e;
}
InputEvent key(uint16_t code, uint64_t flags = 0) {
  InputEvent e(EventType::keyDown, kAt, flags);
  e.setIntegerField(F::keyboardEventKeycode, code);
  return e;
}

// Events carry this key code and mappings carry the function key's number, so functionKey(5, ...)
// has to match an event with code 96.
constexpr uint16_t kF5 = 96;
constexpr uint16_t kKey1 = 18;

// One case of the table. The setup changes a freshly started harness, and the input is built
// beforehand and does not depend on it. The calls are the complete log expected, so an extra,
// missing or reordered call fails the row.
struct Row {
  const char* name;
  std::function<void(Dispatch&)> setup;
  InputEvent input;
  std::vector<std::string> calls;
  Outcome outcome;
};

// Event type and state -> the components called, in order, and the outcome.
TEST(EventDispatch, PathTable) {
  // These two entries recur on the wheel route, whose stages run in a fixed order: scrubbing,
  // raising the window under the pointer, the chord of a held button, then smoothing. A stage that
  // takes the event ends the route, so when scrubbing takes the wheel, scrub.scroll is the only
  // entry.
  const std::string raise = "raiser.raise:(400,300)";
  const std::string smooth = "smoother.scroll:org.example.Front";
  const auto none = [](Dispatch&) {};
  // Unless a row says otherwise, the smoother and the button mapper swallow what they are given,
  // the mapper does not handle drags, and the gesture manager lets events go on. An empty call
  // list with a passed outcome means the event left before any recorded component saw it. The
  // number in gestures.event follows the event type: 3 for right down, 4 for right up, 7 for a
  // right drag, 5 for a move and 25 for another button going down.
  const Row rows[] = {
      // Gates.
      {"master switch off: everything passes",
       [](Dispatch& d) { d.settings.isEnabled.set(false); },
       wheel(),
       {},
       Outcome::passed},
      {"tagged wheel passes with smoothing on",
       none,
       wheelWith(F::eventSourceUserData, kSyntheticEventTag),
       {},
       Outcome::passed},
      // Wheel route.
      {"wheel notch is smoothed", none, wheel(), {"scrub.scroll", raise, smooth}, Outcome::swallowed},
      {"wheel the smoother declines",
       [](Dispatch& d) { d.components.smootherAnswer = Answer::pass; },
       wheel(),
       {"scrub.scroll", raise, smooth},
       Outcome::passed},
      {"wheel without scroll-to-raise",
       [](Dispatch& d) { d.settings.scrollToRaise.set(false); },
       wheel(),
       {"scrub.scroll", smooth},
       Outcome::swallowed},
      {"trackpad bypass: scroll phase",
       none,
       wheelWith(F::scrollWheelEventScrollPhase, 1),
       {},
       Outcome::passed},
      {"trackpad bypass: momentum phase",
       none,
       wheelWith(F::scrollWheelEventMomentumPhase, 2),
       {},
       Outcome::passed},
      {"trackpad bypass: continuous",
       none,
       wheelWith(F::scrollWheelEventIsContinuous, 1),
       {},
       Outcome::passed},
      {"no bypass without device isolation",
       [](Dispatch& d) { d.settings.deviceIsolationEnabled.set(false); },
       wheelWith(F::scrollWheelEventScrollPhase, 1),
       {"scrub.scroll", raise, smooth},
       Outcome::swallowed},
      {"no bypass without trackpad bypass",
       [](Dispatch& d) { d.settings.bypassTrackpads.set(false); },
       wheelWith(F::scrollWheelEventIsContinuous, 1),
       {"scrub.scroll", raise, smooth},
       Outcome::swallowed},
      {"dial visible: negative line steps forwards",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       wheel(-1),
       {"windowDial.cycle:next"},
       Outcome::swallowed},
      {"dial visible: positive line steps back",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       wheel(2),
       {"windowDial.cycle:previous"},
       Outcome::swallowed},
      {"dial visible: no line delta, negative fixed point",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       [] {
         // With no whole line moved, the sign of the fixed-point delta gives the direction: -0.25
         // steps to the next entry, just as a line delta of -1 does.
         InputEvent e = wheel(0);
         e.setDoubleField(F::scrollWheelEventFixedPtDeltaAxis1, -0.25);
         return e;
       }(),
       {"windowDial.cycle:next"},
       Outcome::swallowed},
      {"scrubbing takes the wheel",
       [](Dispatch& d) { d.components.scrubTakes = true; },
       wheel(),
       {"scrub.scroll"},
       Outcome::swallowed},
      {"held button, chord answers nothing: on to smoothing",
       [](Dispatch& d) { d.components.held = true; },
       wheel(),
       {"scrub.scroll", raise, "mapper.scroll", smooth},
       Outcome::swallowed},
      {"held button, chord returns an event",
       [](Dispatch& d) {
         // The held button brings in the chord stage, which here answers with an event of its own.
         // That ends the route at mapper.scroll, so the smoother is not called and the event comes
         // out replaced.
         d.components.held = true;
         d.components.chordReturnsEvent = true;
       },
       wheel(),
       {"scrub.scroll", raise, "mapper.scroll"},
       Outcome::replaced},
      {"smoothing off",
       [](Dispatch& d) { d.settings.smoothScrollEnabled.set(false); },
       wheel(),
       {"scrub.scroll", raise},
       Outcome::passed},
      {"per-app smoothing off wins over global on",
       [](Dispatch& d) { d.exceptionForFront(false); },
       wheel(),
       {"scrub.scroll", raise},
       Outcome::passed},
      {"per-app smoothing on wins over global off",
       [](Dispatch& d) {
         // With the global setting off the route would end after the raise. The exception for the
         // frontmost application turns smoothing on again, so the smoother is reached.
         d.settings.smoothScrollEnabled.set(false);
         d.exceptionForFront(true);
       },
       wheel(),
       {"scrub.scroll", raise, smooth},
       Outcome::swallowed},
      {"per-app exception without a smoothing value follows global",
       [](Dispatch& d) { d.exceptionForFront({}); },
       wheel(),
       {"scrub.scroll", raise, smooth},
       Outcome::swallowed},
      // Right button: the gesture stage ends it.
      {"right down cancels a burst, then gestures",
       [](Dispatch& d) { d.components.animating = true; },
       event(EventType::rightMouseDown),
       {"smoother.cancel", "gestures.event:3"},
       Outcome::passed},
      {"right down the gesture manager holds back",
       [](Dispatch& d) { d.components.gestureGoesOn = false; },
       event(EventType::rightMouseDown),
       {"gestures.event:3"},
       Outcome::swallowed},
      {"right up", none, event(EventType::rightMouseUp), {"gestures.event:4"}, Outcome::passed},
      {"right drag", none, event(EventType::rightMouseDragged), {"gestures.event:7"}, Outcome::passed},
      {"right down, gestures off",
       [](Dispatch& d) { d.settings.gesturesEnabled.set(false); },
       event(EventType::rightMouseDown),
       {},
       Outcome::passed},
      {"right down, middle trigger",
       [](Dispatch& d) { d.settings.gestureTriggerButton.set(GestureTriggerButton::middleClick); },
       event(EventType::rightMouseDown),
       {},
       Outcome::passed},
      // Other buttons.
      {"other down cancels a burst and is mapped",
       [](Dispatch& d) { d.components.animating = true; },
       button(EventType::otherMouseDown, 3, EventFlags::shift | EventFlags::command),
       {"smoother.cancel", "mapper.purge", "mapper.down:3:9"},
       Outcome::swallowed},
      {"other down the mapper passes",
       [](Dispatch& d) { d.components.buttonAnswer = Answer::pass; },
       button(EventType::otherMouseDown, 3),
       {"mapper.purge", "mapper.down:3:0"},
       Outcome::passed},
      {"other up the mapper replaces",
       [](Dispatch& d) { d.components.buttonAnswer = Answer::replace; },
       button(EventType::otherMouseUp, 4),
       {"mapper.purge", "mapper.up:4:0"},
       Outcome::replaced},
      {"buttons 0 and 1 as other events pass",
       none,
       button(EventType::otherMouseDown, 1),
       {"mapper.purge"},
       Outcome::passed},
      {"other up, mapping off",
       [](Dispatch& d) { d.settings.buttonMappingEnabled.set(false); },
       button(EventType::otherMouseUp, 3),
       {},
       Outcome::passed},
      {"middle trigger: gestures first, then the button route",
       [](Dispatch& d) { d.settings.gestureTriggerButton.set(GestureTriggerButton::middleClick); },
       button(EventType::otherMouseDown, 2),
       {"gestures.event:25", "mapper.purge", "mapper.down:2:0"},
       Outcome::swallowed},
      {"button4 trigger held back by gestures",
       [](Dispatch& d) {
         // Button number 3 is the trigger here, so gestures see the press first and hold it back.
         // The mapper is set to pass, so the swallowed outcome can only come from the gesture
         // stage, and the missing mapper entries show that the press never got that far.
         d.settings.gestureTriggerButton.set(GestureTriggerButton::button4);
         d.components.gestureGoesOn = false;
         d.components.buttonAnswer = Answer::pass;
       },
       button(EventType::otherMouseDown, 3),
       {"gestures.event:25"},
       Outcome::swallowed},
      {"another button than the trigger skips gestures",
       [](Dispatch& d) { d.settings.gestureTriggerButton.set(GestureTriggerButton::button5); },
       button(EventType::otherMouseUp, 3),
       {"mapper.purge", "mapper.up:3:0"},
       Outcome::swallowed},
      {"other drag consumed",
       [](Dispatch& d) { d.components.dragAnswer = Drag::consume; },
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)", "mapper.drag"},
       Outcome::swallowed},
      {"other drag passed as changed",
       [](Dispatch& d) { d.components.dragAnswer = Drag::passEvent; },
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)", "mapper.drag"},
       Outcome::replaced},
      {"other drag not handled",
       none,
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)", "mapper.drag"},
       Outcome::passed},
      {"other drag, mapping off",
       [](Dispatch& d) { d.settings.buttonMappingEnabled.set(false); },
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)"},
       Outcome::passed},
      // Left button.
      {"left drag: shelf then edge snapping",
       none,
       event(EventType::leftMouseDragged),
       {"dropShelf.dragged:(400,300)", "edgeSnap.dragged:(400,300)"},
       Outcome::passed},
      {"left drag with pointer speed",
       [](Dispatch& d) { d.settings.cursorControlEnabled.set(true); },
       event(EventType::leftMouseDragged),
       {"dropShelf.dragged:(400,300)", "edgeSnap.dragged:(400,300)", "cursor.moved"},
       Outcome::replaced},
      {"right drag with pointer speed",
       [](Dispatch& d) { d.settings.cursorControlEnabled.set(true); },
       event(EventType::rightMouseDragged),
       {"gestures.event:7", "cursor.moved"},
       Outcome::replaced},
      {"other drag with pointer speed",
       [](Dispatch& d) { d.settings.cursorControlEnabled.set(true); },
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)", "mapper.drag", "cursor.moved"},
       Outcome::replaced},
      {"a drag the mapper consumes keeps its deltas",
       [](Dispatch& d) {
         // Pointer speed would log cursor.moved and replace the event, as in the row above. A
         // consumed drag is swallowed before that step, so its movement is not rescaled.
         d.settings.cursorControlEnabled.set(true);
         d.components.dragAnswer = Drag::consume;
       },
       button(EventType::otherMouseDragged, 3),
       {"dropShelf.dragged:(400,300)", "mapper.drag"},
       Outcome::swallowed},
      {"left down passes untouched", none, event(EventType::leftMouseDown), {}, Outcome::passed},
      {"left down is a visible dial's, with nothing done yet",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       event(EventType::leftMouseDown),
       {},
       Outcome::swallowed},
      {"left down with a zone pending or the menu open passes",
       [](Dispatch& d) {
         // Neither a pending snap zone nor an open menu claims a left press, unlike the visible
         // dial in the row above. The zone matters on release: a later row clears it, hides the
         // preview and then snaps the window, and still passes the event.
         d.fakes.edgeSnap.zone = WindowSnapTarget::left;
         d.fakes.radialMenu.visible = true;
       },
       event(EventType::leftMouseDown),
       {},
       Outcome::passed},
      {"left drag steers a visible dial",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       event(EventType::leftMouseDragged),
       {"windowDial.update:(400,300)"},
       Outcome::swallowed},
      {"left up runs a visible dial",
       [](Dispatch& d) { d.fakes.windowDial.visible = true; },
       event(EventType::leftMouseUp),
       {"windowDial.dismiss:execute"},
       Outcome::swallowed},
      {"left up with a pending zone snaps and passes",
       [](Dispatch& d) { d.fakes.edgeSnap.zone = WindowSnapTarget::left; },
       event(EventType::leftMouseUp),
       {"edgeSnap.clear", "snapPreview.hide", "windowSnap.snap:left:half"},
       Outcome::passed},
      {"left up without a zone", none, event(EventType::leftMouseUp), {}, Outcome::passed},
      // Moves.
      {"move with nothing going on", none, event(EventType::mouseMoved), {}, Outcome::passed},
      {"move during a burst",
       [](Dispatch& d) { d.components.animating = true; },
       event(EventType::mouseMoved),
       {"smoother.mouseMove:(400,300)"},
       Outcome::passed},
      {"move during a burst, stop-on-move off",
       [](Dispatch& d) {
         // A running burst would normally have the smoother told of the move, as in the row above.
         // With this setting off nothing is called, and the move passes.
         d.components.animating = true;
         d.settings.stopScrollOnMouseMove.set(false);
       },
       event(EventType::mouseMoved),
       {},
       Outcome::passed},
      {"move with pointer speed",
       [](Dispatch& d) { d.settings.cursorControlEnabled.set(true); },
       event(EventType::mouseMoved),
       {"cursor.moved"},
       Outcome::replaced},
      {"move with a held button: drag step, then tracking",
       [](Dispatch& d) { d.components.held = true; },
       event(EventType::mouseMoved),
       {"mapper.drag", "mapper.drag"},
       Outcome::passed},
      {"move the held-button drag consumes",
       [](Dispatch& d) {
         // When the mapper does not handle such a move it is called twice, once for a drag step
         // that may take the event and once for tracking, as the row above shows. Consuming at the
         // first step ends the route, so only one mapper.drag is logged.
         d.components.held = true;
         d.components.dragAnswer = Drag::consume;
       },
       event(EventType::mouseMoved),
       {"mapper.drag"},
       Outcome::swallowed},
      {"move the held-button drag changes",
       [](Dispatch& d) {
         // A changed event also ends the route after the first mapper.drag, but it is delivered as
         // replaced instead of being swallowed.
         d.components.held = true;
         d.components.dragAnswer = Drag::passEvent;
       },
       event(EventType::mouseMoved),
       {"mapper.drag"},
       Outcome::replaced},
      {"move with a held button, mapping off: tracking only",
       [](Dispatch& d) {
         // With mapping off the drag step is left out, so the single mapper.drag comes from
         // tracking and the move passes.
         d.components.held = true;
         d.settings.buttonMappingEnabled.set(false);
       },
       event(EventType::mouseMoved),
       {"mapper.drag"},
       Outcome::passed},
      {"move while a gesture is drawn",
       [](Dispatch& d) { d.components.gestureIdle = false; },
       event(EventType::mouseMoved),
       {"gestures.event:5"},
       Outcome::passed},
      {"move the gesture manager swallows",
       [](Dispatch& d) {
         // Moves reach the gesture manager only while it is not idle. If it then does not let the
         // event go on, the move is swallowed, where the row above lets it pass.
         d.components.gestureIdle = false;
         d.components.gestureGoesOn = false;
       },
       event(EventType::mouseMoved),
       {"gestures.event:5"},
       Outcome::swallowed},
      {"move steers the menu, then the dial",
       [](Dispatch& d) {
         // Both get the pointer position, the menu first, and neither takes the move. A left drag
         // is different: there a visible dial swallows the event.
         d.fakes.radialMenu.visible = true;
         d.fakes.windowDial.visible = true;
       },
       event(EventType::mouseMoved),
       {"radialMenu.update:(400,300)", "windowDial.update:(400,300)"},
       Outcome::passed},
      // Keys.
      {"keypad key runs its mapping whatever the modifiers",
       [](Dispatch& d) {
         // The key is translated to button 5 and looked up as a plain click, 5-click-0, even
         // though Shift is held. Once its mapping has run the key is swallowed, even for a
         // pass-through action, while an F5 mapped to pass-through runs nothing and passes.
         d.components.mmoActive = true;
         d.components.mmoKey = kKey1;
         d.components.mmoButton = 5;
         ButtonMapping m;
         m.action = ButtonAction::passThrough();
         d.components.mapping = m;
       },
       key(kKey1, EventFlags::shift),
       {"mapper.find:5-click-0", "executor.execute:passThrough"},
       Outcome::swallowed},
      {"keypad key with a disabled mapping goes on",
       [](Dispatch& d) {
         // The mapping is still looked up, but a disabled one is not run and does not swallow the
         // key.
         d.components.mmoActive = true;
         d.components.mmoKey = kKey1;
         d.components.mmoButton = 5;
         ButtonMapping m;
         m.isEnabled = false;
         d.components.mapping = m;
       },
       key(kKey1),
       {"mapper.find:5-click-0"},
       Outcome::passed},
      {"F5 pass-through",
       [](Dispatch& d) { d.functionKey(5, ButtonAction::passThrough()); },
       key(kF5),
       {},
       Outcome::passed},
      {"F5 do-nothing runs and passes",
       [](Dispatch& d) { d.functionKey(5, ButtonAction::doNothing()); },
       key(kF5),
       {"executor.execute:doNothing"},
       Outcome::passed},
      {"F5 system action runs and is swallowed",
       [](Dispatch& d) { d.functionKey(5, ButtonAction::systemAction(SystemAction::missionControl)); },
       key(kF5),
       {"executor.execute:" + ButtonAction::systemAction(SystemAction::missionControl).id().toStdString()},
       Outcome::swallowed},
      {"F5 without a mapping", none, key(kF5), {}, Outcome::passed},
      {"F5 with a modifier the mapping lacks",
       [](Dispatch& d) { d.functionKey(5, ButtonAction::doNothing()); },
       key(kF5, EventFlags::control),
       {},
       Outcome::passed},
      {"no frontmost application: the global mappings",
       [](Dispatch& d) {
         // Without a frontmost application no exception can apply, so the global F5 mapping is
         // used. A do-nothing action goes through the executor and still lets the key pass, while
         // a system action on F5 swallows it.
         d.functionKey(5, ButtonAction::doNothing());
         d.sim.desktop().setFrontmostPid(std::nullopt);
       },
       key(kF5),
       {"executor.execute:doNothing"},
       Outcome::passed},
      {"an application whose own list was cleared: the global F5 does not run",
       [](Dispatch& d) {
         d.functionKey(5, ButtonAction::systemAction(SystemAction::missionControl));
         AppException e;
         e.id = QUuid::createUuid();
         e.bundleIdentifier = QStringLiteral("org.example.Front");
         // A list that is present but empty is not the same as no list: it takes the place of the
         // global mappings and leaves none, so F5 passes without a call to the executor.
         e.functionKeyMappings = std::vector<FunctionKeyMapping>{};
         d.settings.exceptions.set({e});
       },
       key(kF5),
       {},
       Outcome::passed},
      {"an ordinary key", none, key(0), {}, Outcome::passed},
      {"a key the open dial takes goes no further",
       [](Dispatch& d) {
         // F5 is mapped as well, so a missing executor entry shows that a key taken by the dial
         // does not also run its function key mapping.
         d.functionKey(5, ButtonAction::doNothing());
         d.fakes.windowDial.visible = true;
         d.fakes.windowDial.takesKeys = true;
       },
       key(kF5),
       {"windowDial.key:96"},
       Outcome::swallowed},
      {"one the open dial leaves goes on to the function keys",
       [](Dispatch& d) {
         // takesKeys stays false here, so the dial sees key 96 and declines it, and the F5 mapping
         // runs afterwards as if no dial were open.
         d.functionKey(5, ButtonAction::doNothing());
         d.fakes.windowDial.visible = true;
       },
       key(kF5),
       {"windowDial.key:96", "executor.execute:doNothing"},
       Outcome::passed},
      {"the dial is asked before the menu, which is not asked after it",
       [](Dispatch& d) {
         // The menu would take the key if it were asked. The passed outcome and the missing
         // radialMenu.key entry show that a visible dial keeps the menu from being asked even when
         // the dial itself declines.
         d.fakes.windowDial.visible = true;
         d.fakes.radialMenu.visible = true;
         d.fakes.radialMenu.takesKeys = true;
       },
       key(0),
       {"windowDial.key:0"},
       Outcome::passed},
      {"a key the open menu takes goes no further",
       [](Dispatch& d) {
         // With no dial open the menu is asked, and a key it takes is swallowed like one the dial
         // takes.
         d.fakes.radialMenu.visible = true;
         d.fakes.radialMenu.takesKeys = true;
       },
       key(0),
       {"radialMenu.key:0"},
       Outcome::swallowed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row gets its own harness, so settings and answers changed by one row cannot reach the
    // next.
    Dispatch d;
    row.setup(d);
    // Cleared again after the setup, since changing settings on a running manager may log calls of
    // its own.
    d.calls.clear();
    const TapDelivery delivery = d.taps().deliver(row.input);
    EXPECT_EQ(d.calls.calls, row.calls);
    EXPECT_EQ(delivery.outcome, row.outcome);
    // The outcome alone does not show which event came out. The recording components put a mark
    // into the subtype field of an event they replace, so delivering the original under a replaced
    // outcome would fail here.
    if (row.outcome == Outcome::replaced) {
      EXPECT_EQ(delivery.event.integerField(F::mouseEventSubtype),
                RecordingDispatchComponents::kReplacedMark);
    }
  }
}

// Each refused call differs from an accepted one in a single point, so each of the three flags,
// and the synthetic tag, is shown to stop an event by itself. The tag has to match exactly: one
// more than kSyntheticEventTag counts as an ordinary event.
TEST(EventDispatch, TheFourGates) {
  InputEvent plain(EventType::scrollWheel);
  InputEvent tagged = plain;
  tagged.setIntegerField(F::eventSourceUserData, kSyntheticEventTag);
  InputEvent otherTag = plain;
  otherTag.setIntegerField(F::eventSourceUserData, kSyntheticEventTag + 1);
  EXPECT_TRUE(EventTapManager::passesGates(true, true, true, plain));
  EXPECT_TRUE(EventTapManager::passesGates(true, true, true, otherTag));
  EXPECT_FALSE(EventTapManager::passesGates(false, true, true, plain));
  EXPECT_FALSE(EventTapManager::passesGates(true, false, true, plain));
  EXPECT_FALSE(EventTapManager::passesGates(true, true, false, plain));
  EXPECT_FALSE(EventTapManager::passesGates(true, true, true, tagged));

  // A stopped manager's dispatcher passes everything.
  Dispatch d;
  // The handler is called directly from here on, to show that the manager itself stops
  // dispatching. The same notch is swallowed by the smoother while the manager runs, but now it
  // comes back as pass with nothing logged.
  d.manager->stop();
  d.calls.clear();
  InputEvent e = wheel();
  EXPECT_EQ(d.manager->handleEvent(EventType::scrollWheel, e), TapVerdict::pass);
  EXPECT_TRUE(d.calls.calls.empty());
}

// An event that is only observed can be neither changed nor swallowed, so moves may be in that set
// only while no stage could want to do either. The tap holds the set as a mask with one bit per
// event type, and it has to follow every change in the manager's state.
TEST(EventDispatch, PlainMovesAreObservedOnlyWhileNothingCouldChangeOrTakeThem) {
  Dispatch d;
  // The cast gives null for any other kind of tap, and the assertion ends the test before the
  // pointer is used.
  auto* tap = dynamic_cast<SimEventTap*>(d.manager->eventTap().get());
  ASSERT_TRUE(tap);
  const uint64_t moves = eventMaskBit(EventType::mouseMoved);
  EXPECT_EQ(tap->observedOnlyTypes(), moves);
  EXPECT_EQ(d.manager->observedOnlyTypes(), moves);

  // Pointer speed rescales every move: told as the setting changes, with no event in between.
  d.settings.cursorControlEnabled.set(true);
  EXPECT_EQ(tap->observedOnlyTypes(), 0u);
  d.settings.cursorControlEnabled.set(false);
  EXPECT_EQ(tap->observedOnlyTypes(), moves);

  // A held mapped button and a gesture in progress may take moves: told before the event's
  // verdict goes back, so the next frame already waits.
  struct Case {
    // A held button takes moves out of the observed set only while mapping is on, and a gesture in
    // progress does so with no button held. The last case has neither, so it also shows that moves
    // return to the set after the 0 of the case before.
    bool held, mapping, gestureIdle;
    uint64_t observed;
  } cases[] = {{true, true, true, 0}, {true, false, true, moves}, {false, true, false, 0}, {false, true, true, moves}};
  for (const Case& c : cases) {
    d.settings.buttonMappingEnabled.set(c.mapping);
    d.components.held = c.held;
    d.components.gestureIdle = c.gestureIdle;
    // Changing the fields of the recording components notifies nobody. The manager looks at them
    // while it handles an event, so one has to be delivered before the mask is read.
    d.sim.simEventTaps().deliver(button(EventType::otherMouseDown, 3));
    EXPECT_EQ(tap->observedOnlyTypes(), c.observed) << c.held << c.mapping << c.gestureIdle;
  }
}

TEST(EventDispatch, ButtonDetectionSeesPressesThatReachTheButtonRoutes) {
  Dispatch d;
  // Mapping is off for the whole test, so a press is reported whether or not it would be mapped.
  // The middle button is made the gesture trigger so that button 2 has to get past the gesture
  // stage first, while button 4 skips it.
  d.settings.buttonMappingEnabled.set(false);
  d.settings.gestureTriggerButton.set(GestureTriggerButton::middleClick);
  std::vector<int64_t> detected;
  EventTapManager::onButtonMappingDetected = [&](int64_t number) { detected.push_back(number); };
  d.taps().deliver(button(EventType::otherMouseDown, 4));
  d.taps().deliver(button(EventType::otherMouseUp, 4));  // releases are not reported
  d.components.gestureGoesOn = false;
  d.taps().deliver(button(EventType::otherMouseDown, 2));  // held back by the gesture stage
  d.components.gestureGoesOn = true;
  // The same press as before, but the gesture stage now lets it go on, so 2 is reported this time.
  d.taps().deliver(button(EventType::otherMouseDown, 2));
  // The callback is static and holds a reference to the local vector, so it has to be reset before
  // the test ends, or a press in a later test would write to a vector that is gone. The press of
  // button 5 that follows shows that an unset callback is simply skipped.
  EventTapManager::onButtonMappingDetected = nullptr;
  d.taps().deliver(button(EventType::otherMouseDown, 5));
  EXPECT_EQ(detected, (std::vector<int64_t>{4, 2}));
}

}  // namespace
}  // namespace corvane

/*
 * Checks the path from a Qt widget event to a command for the radial dial or the radial menu.
 * fromQtEvent turns the widget event into an InputEvent, and the dial and menu functions, one
 * local and one global for each panel, turn an InputEvent into a RadialInputDecision. The tables
 * feed the same event to both panels, so a row shows where they differ. Events are built by hand
 * and decisions compared as whole values, so no panel, window or running monitor is involved.
 */
#include "snapping/RadialOverlayInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace corvane;
using C = RadialInputCommand;
namespace In = RadialOverlayInput;

namespace {

InputEvent key(uint16_t code) {
  InputEvent event(EventType::keyDown);
  event.setIntegerField(EventField::keyboardEventKeycode, code);
  return event;
}

// Fills the three vertical deltas separately, so a test can make them disagree and see which one
// wins. A nullopt lineFixed leaves its field unset, whereas 0.0 writes an explicit zero.
InputEvent wheel(std::optional<double> lineFixed, int64_t lines, int64_t pixels) {
  InputEvent event(EventType::scrollWheel);
  // The field holds 16.16 fixed point: −1.5 lines is stored as −1.5 × 65536 = −98304.
  if (lineFixed)
    event.setIntegerField(EventField::scrollWheelEventFixedPtDeltaAxis1, int64_t(*lineFixed * 65536));
  event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, lines);
  event.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, pixels);
  return event;
}

InputEvent of(EventType type) {
  return InputEvent(type);
}

// One event with the decision expected from each panel. A decision lists the command, then the
// step direction (true for next), then whether the panel keeps the event.
struct Row {
  const char* name;
  InputEvent event;
  RadialInputDecision dial;
  RadialInputDecision menu;
};

}  // namespace

TEST(RadialOverlayInputTest, WheelSignFromTheLineDeltaElseThePixelDelta) {
  // All three deltas are set and the pixels point the other way, so −1.5 shows that the fractional
  // line delta wins over both the whole lines and the pixels.
  EXPECT_EQ(In::wheelDelta(wheel(-1.5, -1, 30)), -1.5);
  EXPECT_EQ(In::wheelDelta(wheel(std::nullopt, 2, -30)), 2);
  // A fixed-point delta that is present but zero must not end the search, or a pixel-only scroll
  // would be lost.
  EXPECT_EQ(In::wheelDelta(wheel(0.0, 0, -30)), -30);
  EXPECT_EQ(In::wheelDelta(wheel(std::nullopt, 0, 0)), 0);
}

TEST(RadialOverlayInputTest, LocalEventsOfBothPanels) {
  // Default decision: no command, and the event is passed on.
  const RadialInputDecision pass{};
  const RadialInputDecision pointer{C::updatePointer};
  // Left press passes while left release performs, so a click acts when the button comes up. The
  // menu ignores the right button, the wheel and every key here but Escape.
  const Row rows[] = {
      {"Escape", key(53), {C::cancel, false, true}, {C::cancel, false, true}},
      {"Return", key(36), {C::perform, false, true}, pass},
      {"Space", key(49), {C::perform, false, true}, pass},
      {"Tab", key(48), {C::cycleCenterAction, false, true}, pass},
      {"another key refreshes the dial's pointer and passes", key(0), pointer, pass},
      {"right press", of(EventType::rightMouseDown), {C::cancel, false, true}, pass},
      {"left press is not monitored", of(EventType::leftMouseDown), pass, pass},
      {"left release", of(EventType::leftMouseUp), {C::perform, false, true}, {C::perform, false, true}},
      {"right release", of(EventType::rightMouseUp), {C::perform, false, true}, pass},
      {"other release", of(EventType::otherMouseUp), {C::perform, false, true}, {C::perform, false, true}},
      {"move", of(EventType::mouseMoved), pointer, pointer},
      {"left drag", of(EventType::leftMouseDragged), pointer, pointer},
      {"right drag", of(EventType::rightMouseDragged), pointer, pass},
      {"other drag", of(EventType::otherMouseDragged), pointer, pointer},
      {"wheel down: next", wheel(std::nullopt, -1, 0), {C::cycleFraction, true, true}, pass},
      {"wheel up: previous", wheel(std::nullopt, 1, 0), {C::cycleFraction, false, true}, pass},
      {"no line delta, pixel −1: next", wheel(0.0, 0, -1), {C::cycleFraction, true, true}, pass},
      {"key release is not monitored", of(EventType::keyUp), pass, pass},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(In::dialLocal(row.event), row.dial);
    EXPECT_EQ(In::menuLocal(row.event), row.menu);
  }
}

// Here the keep flag is false in every row, even for commands that set it locally: a left release
// still performs but is not kept. A right press, which cancels the dial locally, does nothing.
TEST(RadialOverlayInputTest, GlobalEventsOfBothPanels) {
  const RadialInputDecision none{};
  const RadialInputDecision pointer{C::updatePointer};
  const RadialInputDecision perform{C::perform};
  const Row rows[] = {
      {"left release", of(EventType::leftMouseUp), perform, perform},
      {"right release", of(EventType::rightMouseUp), perform, none},
      {"other release", of(EventType::otherMouseUp), perform, perform},
      {"move", of(EventType::mouseMoved), pointer, pointer},
      {"right drag", of(EventType::rightMouseDragged), pointer, none},
      {"other drag", of(EventType::otherMouseDragged), pointer, pointer},
      {"wheel", wheel(std::nullopt, -3, 0), {C::cycleFraction, true, false}, none},
      {"keys never reach a global monitor", key(53), none, none},
      {"right press", of(EventType::rightMouseDown), none, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(In::dialGlobal(row.event), row.dial);
    EXPECT_EQ(In::menuGlobal(row.event), row.menu);
  }
}

TEST(RadialOverlayInputTest, WidgetEventsBecomeInputEventsAtTheGivenLocation) {
  const QPointF where(1500, 300);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  std::optional<InputEvent> e = In::fromQtEvent(escape, where);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type(), EventType::keyDown);
  EXPECT_EQ(e->integerField(EventField::keyboardEventKeycode), 53);
  EXPECT_EQ(e->location(), where);

  // These are the codes the local table expects, so Return (36) and Space (49) perform on the dial
  // and Tab (48) cycles its centre action.
  for (auto [qtKey, code] : {std::pair{Qt::Key_Return, 36}, {Qt::Key_Space, 49}, {Qt::Key_Tab, 48}}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    EXPECT_EQ(In::fromQtEvent(press, where)->integerField(EventField::keyboardEventKeycode), code);
  }

  // A move carries no button of its own, so the kind of drag has to come from the held buttons.
  // Middle and Back both count as "other".
  const struct {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    EventType expected;
  } mice[] = {
      {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, EventType::leftMouseUp},
      {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, EventType::rightMouseUp},
      {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, EventType::otherMouseUp},
      {QEvent::MouseButtonRelease, Qt::BackButton, Qt::NoButton, EventType::otherMouseUp},
      {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, EventType::rightMouseDown},
      {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, EventType::mouseMoved},
      {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, EventType::leftMouseDragged},
      {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, EventType::rightMouseDragged},
      {QEvent::MouseMove, Qt::NoButton, Qt::BackButton, EventType::otherMouseDragged},
  };
  // The event's own position is (5, 5), so finding `where` in the result proves that the location
  // comes from the argument.
  for (const auto& m : mice) {
    QMouseEvent mouse(m.type, QPointF(5, 5), QPointF(5, 5), m.button, m.buttons, Qt::NoModifier);
    const std::optional<InputEvent> input = In::fromQtEvent(mouse, where);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->type(), m.expected);
    EXPECT_EQ(input->location(), where);
  }

  // One notch towards the user: a line delta of −1, so the dial steps forward.
  QWheelEvent notch(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Qt reports a standard notch as an angle delta of 120, so −120 / 120 gives −1 line.
  const std::optional<InputEvent> turned = In::fromQtEvent(notch, where);
  ASSERT_TRUE(turned);
  EXPECT_EQ(In::wheelDelta(*turned), -1);
  EXPECT_EQ(In::dialLocal(*turned), (RadialInputDecision{C::cycleFraction, true, true}));
  // A touchpad: pixels only.
  QWheelEvent pixels(QPointF(5, 5), QPointF(5, 5), QPoint(0, 12), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                     Qt::ScrollUpdate, false);
  // With no angle delta there is no line delta to prefer, so the 12 pixels come through with size
  // and sign unchanged.
  EXPECT_EQ(In::wheelDelta(*In::fromQtEvent(pixels, where)), 12);

  // An event that is neither key, mouse nor wheel input gives nullopt, so callers must check the
  // result before asking for a decision.
  QEvent other(QEvent::Enter);
  EXPECT_FALSE(In::fromQtEvent(other, where));
}

/*
 * Builds Qt wheel events from a table and checks how each one is translated into the simulator's
 * own wheel input: deltas, precision, gesture and momentum phases, modifier flags and position.
 */
#include "platform/InputEvent.h"
#include "ui/panes/scroll/ScrollWheelInput.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Phase = ScrollGesturePhase;

TEST(ScrollWheelInputTest, TranslatesQtWheelEvents) {
  // The first four fields after the name go into the Qt event, the rest is expected of the result.
  // Qt counts 120 angle units per notch, so an angle of 15 gives 15 / 120 = 0.125. Pixel deltas
  // are passed on unscaled and replace the angle: pixels (3, -7) give deltaX 3 and deltaY -7.
  struct Case {
    const char* name;
    QPoint pixels;
    QPoint angle;
    Qt::ScrollPhase qtPhase;
    Qt::KeyboardModifiers modifiers;
    double deltaY, deltaX;
    // Input counts as precise with pixel deltas, and also when a gesture begins or ends with both
    // deltas empty.
    bool precise;
    // Qt has a single phase where the result has two. ScrollMomentum sets only the momentum phase,
    // while begin, update and end set only the gesture phase.
    Phase phase, momentum;
    uint64_t flags;
  } cases[] = {
      {"one notch away from the user",
       {},
       {0, 120},
       Qt::NoScrollPhase,
       Qt::NoModifier,
       1,
       0,
       false,
       Phase::none,
       Phase::none,
       0},
      {"one notch towards the user",
       {},
       {0, -120},
       Qt::NoScrollPhase,
       Qt::NoModifier,
       -1,
       0,
       false,
       Phase::none,
       Phase::none,
       0},
      {"a high-resolution eighth of a notch",
       {},
       {0, 15},
       Qt::NoScrollPhase,
       Qt::NoModifier,
       0.125,
       0,
       false,
       Phase::none,
       Phase::none,
       0},
      {"a tilt to the left",
       {},
       {120, 0},
       Qt::NoScrollPhase,
       Qt::NoModifier,
       0,
       1,
       false,
       Phase::none,
       Phase::none,
       0},
      {"pixels win over the angle",
       {3, -7},
       {0, -120},
       Qt::NoScrollPhase,
       Qt::NoModifier,
       -7,
       3,
       true,
       Phase::none,
       Phase::none,
       0},
      {"gesture begins", {}, {}, Qt::ScrollBegin, Qt::NoModifier, 0, 0, true, Phase::began, Phase::none, 0},
      {"gesture moves",
       {0, 12},
       {0, 36},
       Qt::ScrollUpdate,
       Qt::NoModifier,
       12,
       0,
       true,
       Phase::changed,
       Phase::none,
       0},
      {"momentum",
       {0, 5},
       {0, 15},
       Qt::ScrollMomentum,
       Qt::NoModifier,
       5,
       0,
       true,
       Phase::none,
       Phase::changed,
       0},
      {"gesture ends", {}, {}, Qt::ScrollEnd, Qt::NoModifier, 0, 0, true, Phase::ended, Phase::none, 0},
      {"shift",
       {},
       {0, 120},
       Qt::NoScrollPhase,
       Qt::ShiftModifier,
       1,
       0,
       false,
       Phase::none,
       Phase::none,
       EventFlags::shift},
      {"control",
       {},
       {0, 120},
       Qt::NoScrollPhase,
       Qt::ControlModifier,
       1,
       0,
       false,
       Phase::none,
       Phase::none,
       EventFlags::control},
      {"super is command",
       {},
       {0, 120},
       Qt::NoScrollPhase,
       Qt::MetaModifier | Qt::AltModifier,
       1,
       0,
       false,
       Phase::none,
       Phase::none,
       EventFlags::command | EventFlags::option},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The local position (30, 40) and the global one (330, 440) differ on purpose, so the location
    // check shows that the local one is used.
    const QWheelEvent event(QPointF(30, 40), QPointF(330, 440), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                            c.qtPhase, false);
    const ScrollWheelInput input = ScrollWheelInput::fromQt(event);
    EXPECT_DOUBLE_EQ(input.deltaY, c.deltaY);
    EXPECT_DOUBLE_EQ(input.deltaX, c.deltaX);
    EXPECT_EQ(input.isPrecise(), c.precise);
    EXPECT_EQ(input.phase, c.phase);
    EXPECT_EQ(input.momentumPhase, c.momentum);
    // Only the modifier bits are compared; bits outside the mask do not affect the result.
    EXPECT_EQ(input.flags & EventFlags::modifierMask, c.flags);
    EXPECT_EQ(input.location, QPointF(30, 40));
  }
}

}  // namespace
}  // namespace corvane

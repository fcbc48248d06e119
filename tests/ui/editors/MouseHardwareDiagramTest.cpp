/*
 * Checks how the mouse drawing turns clicks, badge presses and pointer moves into a selected and a
 * hovered button, and how these decide the look of its zones. Zones are defined in the drawing's
 * own coordinates, so the hit test is called with those directly, while events sent to the widget
 * need the drawing origin added. Two signals are told apart: one carries the new selection, empty
 * when a click cleared it, and the other fires only when a button was chosen.
 */
#include "ui/editors/MouseHardwareDiagram.h"

#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Look = MouseHardwareDiagram::ZoneLook;

ButtonMapping mappingFor(int button, bool enabled = true) {
  ButtonMapping m;
  m.id = QUuid::createUuid();
  m.event.buttonNumber = button;
  m.isEnabled = enabled;
  return m;
}

// Where a zone's centre is, in the drawing widget.
QPoint centreOf(MouseHardwareDiagram::ZoneShape shape) {
  return (MouseHardwareDiagram::zoneRect(shape).center() + MouseHardwareDiagram::drawingOrigin()).toPoint();
}

void moveTo(QWidget* widget, QPoint pos) {
  // Moves with no button held, as in hovering. Sent straight to the widget, the event arrives
  // whether or not mouse tracking is on.
  QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class MouseHardwareDiagramTest : public ::testing::Test {
 protected:
  MouseHardwareDiagramTest() { SmoothTheme::setAnimationsEnabled(false); }
};

TEST_F(MouseHardwareDiagramTest, SelectionToggles) {
  enum class Via { zone, badge, call };
  // An empty expected means that nothing is selected afterwards; an empty callback means that
  // buttonSelected did not fire. Clicking 2 while it is selected thus ends with both empty, while
  // a refused call from 3 keeps expected at 3 with no callback.
  struct Case {
    const char* name;
    std::optional<int> initial;
    Via via;
    int button;
    std::optional<int> expected;
    std::optional<int> callback;
  } cases[] = {
      {"wheel from nothing", std::nullopt, Via::zone, 2, 2, 2},
      {"selected zone again clears", 2, Via::zone, 2, std::nullopt, std::nullopt},
      {"selected badge again clears", 3, Via::badge, 3, std::nullopt, std::nullopt},
      {"forward badge from back", 3, Via::badge, 4, 4, 4},
      {"back zone from forward", 4, Via::zone, 3, 3, 3},
      {"outside selection replaced", 7, Via::zone, 4, 4, 4},
      {"left button ignored", 3, Via::call, 0, 3, std::nullopt},
      {"right button ignored", std::nullopt, Via::call, 1, std::nullopt, std::nullopt},
      {"negative ignored", 2, Via::call, -1, 2, std::nullopt},
  };
  // Indexed with the button number less 2, so the order must stay 2 wheel, 3 back, 4 forward. The
  // zone rows use only these three numbers.
  const MouseHardwareDiagram::ZoneShape shapes[] = {MouseHardwareDiagram::ZoneShape::wheel,
                                                    MouseHardwareDiagram::ZoneShape::sideBack,
                                                    MouseHardwareDiagram::ZoneShape::sideForward};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseHardwareDiagram diagram(c.initial, {});
    diagram.resize(diagram.sizeHint().expandedTo(QSize(460, 170)));
    QList<std::optional<int>> written;
    QList<int> selected;
    QObject::connect(&diagram, &MouseHardwareDiagram::selectedButtonChangedByUser,
                     [&](std::optional<int> b) { written << b; });
    QObject::connect(&diagram, &MouseHardwareDiagram::buttonSelected, [&](int b) { selected << b; });
    switch (c.via) {
      case Via::zone:
        test::click(diagram.drawing(), centreOf(shapes[c.button - 2]));
        break;
      case Via::badge:
        diagram.badge(c.button)->click();
        break;
      case Via::call:
        diagram.selectButton(c.button);
        break;
    }
    EXPECT_EQ(diagram.selectedButton(), c.expected);
    // The rows that call selectButton pass 0, 1 and -1, which are refused, so neither signal may
    // fire.
    if (c.via == Via::call) {
      EXPECT_TRUE(written.isEmpty());
    } else {
      // One click writes once, and a click that clears writes too: the list then holds a single
      // empty value.
      EXPECT_EQ(written, QList<std::optional<int>>{c.expected});
    }
    EXPECT_EQ(selected, c.callback ? QList<int>{*c.callback} : QList<int>{});
  }
}

TEST_F(MouseHardwareDiagramTest, HitTestFindsOnlyTheRemappableZones) {
  // Points are in drawing coordinates, with no origin added. The side buttons share the gap
  // between them: y 58.5 still belongs to 4 and y 59.5 already to 3. The rows for the click areas,
  // sensor and body expect no button, because only the three zones can be hit.
  struct Case {
    QPointF point;
    std::optional<int> button;
  } cases[] = {
      {{51, 33}, 2},              // wheel centre
      {{46.5, 20.5}, 2},          // wheel's top-left corner
      {{51, 16.5}, std::nullopt},  // just above the wheel's reach
      {{8, 69}, 3},               // side back centre
      {{8, 49}, 4},               // side forward centre
      {{3, 49}, 4},               // the narrow side buttons reach a little outwards
      {{13, 69}, 3},              //   ... and inwards
      {{8, 58.5}, 4},             // the gap between them is split
      {{8, 59.5}, 3},
      {{8, 80}, std::nullopt},     // below side back
      {{30, 35}, std::nullopt},    // left click area
      {{72, 35}, std::nullopt},    // right click area
      {{51, 109}, std::nullopt},   // sensor
      {{51, 125}, std::nullopt},   // body
      {{-5, 10}, std::nullopt},    // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x() << "," << c.point.y());
    EXPECT_EQ(MouseHardwareDiagram::zoneAt(c.point), c.button);
  }
}

TEST_F(MouseHardwareDiagramTest, ZoneLooksFollowSelectionHoverAndMappings) {
  // The order of precedence is selected, hovered, mapped, plain. With mappings on 2 and 4 and 2
  // selected, the wheel shows selected, the forward button mapped and the back button plain.
  // Numbers other than 2, 3 and 4 have no zone, so selecting 7 or mapping 5 changes no look.
  struct Case {
    const char* name;
    std::vector<ButtonMapping> mappings;
    std::optional<int> selected;
    std::optional<int> hovered;
    Look wheel, back, forward;
  } cases[] = {
      {"nothing", {}, std::nullopt, std::nullopt, Look::plain, Look::plain, Look::plain},
      {"disabled mapping counts", {mappingFor(3, false)}, std::nullopt, std::nullopt, Look::plain, Look::mapped,
       Look::plain},
      {"other buttons mark nothing", {mappingFor(0), mappingFor(1), mappingFor(5), mappingFor(9)}, std::nullopt,
       std::nullopt, Look::plain, Look::plain, Look::plain},
      {"selected beats mapped", {mappingFor(2), mappingFor(4)}, 2, std::nullopt, Look::selected, Look::plain,
       Look::mapped},
      {"hovered beats mapped", {mappingFor(4)}, std::nullopt, 4, Look::plain, Look::plain, Look::hovered},
      {"selected beats hovered", {}, 3, 3, Look::plain, Look::selected, Look::plain},
      {"outside selection marks nothing", {}, 7, std::nullopt, Look::plain, Look::plain, Look::plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseHardwareDiagram diagram(std::nullopt, {});
    diagram.setMappings(c.mappings);
    diagram.setSelectedButton(c.selected);
    diagram.setHoveredButton(c.hovered);
    EXPECT_EQ(diagram.zoneLook(2), c.wheel);
    EXPECT_EQ(diagram.zoneLook(3), c.back);
    EXPECT_EQ(diagram.zoneLook(4), c.forward);
  }
}

TEST_F(MouseHardwareDiagramTest, PointerOverAZoneHoversIt) {
  // The wheel is mapped so that its look after the pointer leaves can be told from plain.
  MouseHardwareDiagram diagram(std::nullopt, {mappingFor(2)});
  QWidget* drawing = diagram.drawing();
  moveTo(drawing, centreOf(MouseHardwareDiagram::ZoneShape::sideForward));
  EXPECT_EQ(diagram.hoveredButton(), 4);
  EXPECT_EQ(diagram.zoneLook(4), Look::hovered);
  moveTo(drawing, (QPointF(30, 35) + MouseHardwareDiagram::drawingOrigin()).toPoint());
  EXPECT_EQ(diagram.hoveredButton(), std::nullopt);
  moveTo(drawing, centreOf(MouseHardwareDiagram::ZoneShape::wheel));
  EXPECT_EQ(diagram.hoveredButton(), 2);
  // The last move was over the wheel and no further move follows, so this event alone has to clear
  // the hover.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(drawing, &leave);
  EXPECT_EQ(diagram.hoveredButton(), std::nullopt);
  EXPECT_EQ(diagram.zoneLook(2), Look::mapped);
  // Clicks on the inert click areas do nothing.
  int writes = 0;
  QObject::connect(&diagram, &MouseHardwareDiagram::selectedButtonChangedByUser, [&] { ++writes; });
  test::click(drawing, (QPointF(72, 35) + MouseHardwareDiagram::drawingOrigin()).toPoint());
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace corvane

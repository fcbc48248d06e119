/*
 * Paints an eight-sector wheel with a hub and animates which part is lit. Signals from the manager
 * and the settings drive it: a new highlight retargets the springs, while changes of fraction,
 * centre action, centre point or look just ask for a repaint. Painting reads the manager's state
 * afresh and samples the springs at the given time. The springs in sectorLit_ match the sector
 * table by index, so both must keep the same length and order.
 */
#include "snapping/WindowRadialDialView.h"

#include "model/SettingsStore.h"
#include "snapping/RadialWheelPainter.h"
#include "snapping/WindowRadialDialManager.h"
#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

namespace {
using T = WindowSnapTarget;
}

const std::array<WindowRadialDialView::SectorItem, 8>& WindowRadialDialView::sectors() {
  // The angles are wedge centres in steps of 45 degrees, clockwise on the screen from the right,
  // as in the manager's angleDegrees(). The last field marks the halves, whose label can carry a
  // fraction.
  static const std::array<SectorItem, 8> items = {{
      {T::right, 0, "rectangle.righthalf.filled", "Right", true},
      {T::bottomRight, 45, "arrow.down.right", "Btm-Right", false},
      {T::bottom, 90, "rectangle.bottomhalf.filled", "Bottom", true},
      {T::bottomLeft, 135, "arrow.down.left", "Btm-Left", false},
      {T::left, 180, "rectangle.lefthalf.filled", "Left", true},
      {T::topLeft, 225, "arrow.up.left", "Top-Left", false},
      {T::top, 270, "rectangle.tophalf.filled", "Top", true},
      {T::topRight, 315, "arrow.up.right", "Top-Right", false},
  }};
  return items;
}

WindowRadialDialView::WindowRadialDialView(WindowRadialDialManager& manager, SettingsStore& settings,
                                           QWidget* parent)
    : RadialOverlayView(parent), manager_(manager), settings_(settings) {
  setObjectName(QStringLiteral("WindowRadialDialView"));
  connect(&manager_, &WindowRadialDialManager::isVisibleChanged, this,
          [this] { setPresented(manager_.isVisible()); });
  connect(&manager_, &WindowRadialDialManager::highlightedSectorChanged, this,
          &WindowRadialDialView::highlightChanged);
  for (auto signal :
       {&WindowRadialDialManager::currentFractionChanged, &WindowRadialDialManager::centerActionChanged,
        &WindowRadialDialManager::centerPointChanged})
    connect(&manager_, signal, this, qOverload<>(&QWidget::update));
  connect(&settings_, &SettingsStore::settingChanged, this, [this](SettingKey key) {
    if (key == SettingKey::windowRadialDialRadius || key == SettingKey::windowRadialDialLiquidGlass) update();
  });
  // No signal reports the state the manager already has, so the springs are given their first
  // targets here.
  highlightChanged();
}

double WindowRadialDialView::wheelRadius() const {
  const double radius = settings_.windowRadialDialRadius();
  // NaN fails the comparison too; a radius beyond any screen is drawn at the largest one.
  return radius > 0 ? std::min(radius, kMaximumRadius) : kDefaultRadius;
}

QRectF WindowRadialDialView::wheelFrame() const {
  return RadialWheelPainter::wheelFrame(localPoint(manager_.centerPoint()), wheelRadius());
}

// The fraction is added only to the highlighted half, and only when it differs from the default
// half: a highlighted "Left" stays plain at half and gains the fraction in brackets otherwise. A
// corner such as "Top-Left" never shows it. An empty highlight equals no target, so all labels are
// then plain.
QString WindowRadialDialView::fractionTitle(const SectorItem& item,
                                            std::optional<WindowSnapTarget> highlighted,
                                            SnapFraction fraction) {
  const QString label = QString::fromUtf8(item.label);
  if (highlighted != item.target || !item.isHalf || fraction == SnapFraction::half) return label;
  return label + QStringLiteral(" (") + displayTitle(fraction) + QLatin1Char(')');
}

bool WindowRadialDialView::showsWheel() const {
  return manager_.isVisible();
}

QPointF WindowRadialDialView::globalCenter() const {
  return manager_.centerPoint();
}

// One spring still moving is enough to report an animation, whether it is the base class's, the
// hub's or a sector's.
bool WindowRadialDialView::isAnimating(double t) const {
  if (RadialOverlayView::isAnimating(t) || hubLit_.isAnimating(t)) return true;
  for (const AnimatedValue& lit : sectorLit_)
    if (lit.isAnimating(t)) return true;
  return false;
}

// When the highlight moves from right to bottomRight, spring 0 heads for 0, spring 1 for 1 and the
// hub stays aimed at 0. With no highlight, all sectors head for 0 and the hub for 1. One time
// value serves all springs, so they start together.
void WindowRadialDialView::highlightChanged() {
  const double t = now();
  const std::optional<WindowSnapTarget> highlighted = manager_.highlightedSector();
  for (size_t i = 0; i < sectors().size(); ++i)
    sectorLit_[i].springTo(highlighted == sectors()[i].target ? 1 : 0, SmoothTheme::interactiveSpring, t);
  hubLit_.springTo(highlighted ? 0 : 1, SmoothTheme::interactiveSpring, t);
  animate();
}

void WindowRadialDialView::paintWheel(QPainter& painter, QPointF center, double t) {
  const double radius = wheelRadius();
  const bool liquidGlass = settings_.windowRadialDialLiquidGlass();
  const std::optional<WindowSnapTarget> highlighted = manager_.highlightedSector();
  const SnapFraction fraction = manager_.currentFraction();

  // The lit sector goes over its neighbours, so its glow and outline stay whole.
  size_t top = sectors().size();
  // The index of the lit sector starts one past the end, which means none; it is set here and that
  // sector is left for later.
  for (size_t i = 0; i < sectors().size(); ++i) {
    if (highlighted == sectors()[i].target) {
      top = i;
      continue;
    }
    const SectorItem& item = sectors()[i];
    // Each wedge reaches 22.5 degrees to both sides, so neighbours meet exactly: the one at 45
    // spans 22.5 to 67.5, and the one at 0 starts at -22.5.
    RadialWheelPainter::paintWedge(painter, center, item.angleDeg - 22.5, item.angleDeg + 22.5, radius,
                                   sectorLit_[i].value(t), liquidGlass);
  }
  // Labels get their own pass after the wedges, so a wedge painted later cannot cover a
  // neighbour's label.
  for (size_t i = 0; i < sectors().size(); ++i) {
    if (i == top) continue;
    const SectorItem& item = sectors()[i];
    RadialWheelPainter::paintLabel(painter, RadialWheelPainter::labelCenter(center, item.angleDeg, radius),
                                   QString::fromUtf8(item.icon), fractionTitle(item, highlighted, fraction),
                                   sectorLit_[i].value(t));
  }
  if (top < sectors().size()) {
    const SectorItem& item = sectors()[top];
    RadialWheelPainter::paintWedge(painter, center, item.angleDeg - 22.5, item.angleDeg + 22.5, radius,
                                   sectorLit_[top].value(t), liquidGlass);
    RadialWheelPainter::paintLabel(painter, RadialWheelPainter::labelCenter(center, item.angleDeg, radius),
                                   QString::fromUtf8(item.icon), fractionTitle(item, highlighted, fraction),
                                   sectorLit_[top].value(t));
  }

  // The hub shows the centre action's symbol only while no sector is highlighted, since only then
  // would a release perform it.
  const QString hubSymbol =
      highlighted ? QStringLiteral("circle.grid.cross.fill") : systemImage(manager_.centerAction());
  RadialWheelPainter::paintHub(painter, center, hubLit_.value(t), liquidGlass, hubSymbol);
  RadialWheelPainter::paintOuterRing(painter, center, radius);
}

}  // namespace corvane

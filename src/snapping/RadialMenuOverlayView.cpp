/*
 * Draws the radial menu's pie from state the manager owns. The manager's signals lead to
 * highlightChanged(), which aims one spring per slice at lit or unlit and starts the animation;
 * paintWheel() then reads those springs at the frame's time, along with the slices and the
 * settings. The springs are matched to slices by index, so a changed slice list takes the same
 * path as a changed highlight.
 */
#include "snapping/RadialMenuOverlayView.h"

#include "model/FiniteRange.h"

#include "model/SettingsStore.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/RadialWheelPainter.h"
#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

RadialMenuOverlayView::RadialMenuOverlayView(RadialMenuManager& manager, SettingsStore& settings,
                                             QWidget* parent)
    : RadialOverlayView(parent), manager_(manager), settings_(settings) {
  setObjectName(QStringLiteral("RadialMenuOverlayView"));
  connect(&manager_, &RadialMenuManager::isVisibleChanged, this,
          [this] { setPresented(manager_.isVisible()); });
  connect(&manager_, &RadialMenuManager::highlightedIndexChanged, this,
          &RadialMenuOverlayView::highlightChanged);
  connect(&manager_, &RadialMenuManager::itemsChanged, this, &RadialMenuOverlayView::highlightChanged);
  connect(&manager_, &RadialMenuManager::centerPointChanged, this, qOverload<>(&QWidget::update));
  connect(&settings_, &SettingsStore::settingChanged, this, [this](SettingKey key) {
    if (key == SettingKey::radialMenuRadius || key == SettingKey::radialMenuLiquidGlass ||
        key == SettingKey::radialMenuShowLabels)
      update();
  });
  // The manager may already hold slices and a highlight that no later signal will announce, so the
  // springs are set up here once.
  highlightChanged();
}

double RadialMenuOverlayView::sliceStartDegrees(int index, int count) {
  // Twelve o'clock is −90° in a y-down space.
  return count > 0 ? index * 360.0 / count - 90 : -90;
}

double RadialMenuOverlayView::sliceMiddleDegrees(int index, int count) {
  // Half a slice past its start: with 4 slices, slice 1 starts at 0° (three o'clock) and its
  // middle is 0 + 180 / 4 = 45°.
  return count > 0 ? sliceStartDegrees(index, count) + 180.0 / count : -90;
}

double RadialMenuOverlayView::pieRadius() const {
  // As stored, within what a screen can show.
  return finiteInRange(settings_.radialMenuRadius(), -kMaximumRadius, kMaximumRadius,
                       settings_.radialMenuRadius.defaultValue());
}

QRectF RadialMenuOverlayView::pieFrame() const {
  return RadialWheelPainter::wheelFrame(localPoint(manager_.centerPoint()), pieRadius());
}

bool RadialMenuOverlayView::showsWheel() const {
  return manager_.isVisible();
}

QPointF RadialMenuOverlayView::globalCenter() const {
  return manager_.centerPoint();
}

bool RadialMenuOverlayView::isAnimating(double t) const {
  if (RadialOverlayView::isAnimating(t)) return true;
  // Slices still fading need frames even when the base view has settled.
  for (const AnimatedValue& lit : sliceLit_)
    if (lit.isAnimating(t)) return true;
  return false;
}

void RadialMenuOverlayView::highlightChanged() {
  const size_t count = manager_.items().size();
  // A different count starts all springs again from unlit; with the same count they keep their
  // state, even if the slices themselves changed.
  if (sliceLit_.size() != count) sliceLit_.assign(count, AnimatedValue(0));
  const double t = now();
  const std::optional<int> highlighted = manager_.highlightedIndex();
  for (size_t i = 0; i < count; ++i)
    sliceLit_[i].springTo(highlighted == int(i) ? 1 : 0, SmoothTheme::interactiveSpring, t);
  animate();
}

void RadialMenuOverlayView::paintWheel(QPainter& painter, QPointF center, double t) {
  const std::vector<RadialMenuItem>& items = manager_.items();
  // Nothing is drawn without slices, hub and ring included, and the divisions by count below rely
  // on this return.
  if (items.empty()) return;
  const int count = int(items.size());
  const double radius = pieRadius();
  const bool liquidGlass = settings_.radialMenuLiquidGlass();
  const bool showLabels = settings_.radialMenuShowLabels();
  const std::optional<int> highlighted = manager_.highlightedIndex();
  auto lit = [&](int i) { return size_t(i) < sliceLit_.size() ? sliceLit_[size_t(i)].value(t) : 0.0; };
  auto wedge = [&](int i) {
    const double start = sliceStartDegrees(i, count);
    RadialWheelPainter::paintWedge(painter, center, start, start + 360.0 / count, radius, lit(i),
                                   liquidGlass);
  };
  auto label = [&](int i) {
    const RadialMenuItem& item = items[size_t(i)];
    RadialWheelPainter::paintLabel(
        painter, RadialWheelPainter::labelCenter(center, sliceMiddleDegrees(i, count), radius),
        item.systemImage, showLabels ? item.label : QString(), lit(i));
  };

  // The lit slice goes over its neighbours.
  for (int i = 0; i < count; ++i)
    if (highlighted != i) wedge(i);
  // Labels wait until these wedges are all painted, so that no neighbour's wedge covers one.
  for (int i = 0; i < count; ++i)
    if (highlighted != i) label(i);
  // The list can shrink while the menu is open and the highlight keeps its index: with index 5 and
  // 4 slices, the loops above have painted all four and nothing is painted on top.
  if (highlighted && *highlighted < count) {
    wedge(*highlighted);
    label(*highlighted);
  }
  RadialWheelPainter::paintHub(painter, center, 0, false, QStringLiteral("circle.grid.cross.fill"));
  RadialWheelPainter::paintOuterRing(painter, center, radius);
}

}  // namespace corvane

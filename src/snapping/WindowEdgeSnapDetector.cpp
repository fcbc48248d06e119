#include "snapping/WindowEdgeSnapDetector.h"

#include "model/SettingsStore.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowSnapGeometry.h"

namespace corvane {

WindowEdgeSnapDetector& WindowEdgeSnapDetector::shared() {
  static WindowEdgeSnapDetector instance(Platform::current().displays(), SettingsStore::shared(),
                                         SnapPreviewPanel::shared());
  return instance;
}

WindowEdgeSnapDetector::WindowEdgeSnapDetector(Displays& displays, SettingsStore& settings,
                                               SnapPreviewPanel& preview)
    : displays_(displays), settings_(settings), preview_(preview) {}

std::optional<WindowSnapTarget> WindowEdgeSnapDetector::zone(QPointF point, const QRectF& v) {
  using T = WindowSnapTarget;
  const double x = point.x(), y = point.y();
  const double minX = v.x(), maxX = v.x() + v.width();
  const double minY = v.y(), maxY = v.y() + v.height();
  if (y >= maxY - kEdgeBand) {
    if (x <= minX + kCornerLength) return T::topLeft;
    if (x >= maxX - kCornerLength) return T::topRight;
    return T::maximize;
  }
  if (y <= minY + kEdgeBand) {
    if (x <= minX + kCornerLength) return T::bottomLeft;
    if (x >= maxX - kCornerLength) return T::bottomRight;
    return T::bottom;
  }
  if (x <= minX + kEdgeBand) {
    if (y >= maxY - kCornerLength) return T::topLeft;
    if (y <= minY + kCornerLength) return T::bottomLeft;
    return T::left;
  }
  if (x >= maxX - kEdgeBand) {
    if (y >= maxY - kCornerLength) return T::topRight;
    if (y <= minY + kCornerLength) return T::bottomRight;
    return T::right;
  }
  return std::nullopt;
}

void WindowEdgeSnapDetector::clearZone() {
  if (!activeSnapZone) return;
  activeSnapZone.reset();
  preview_.hide();
}

void WindowEdgeSnapDetector::handleMouseDragged(QPointF location) {
  if (!settings_.isEnabled() || !settings_.windowSnappingEnabled() ||
      !settings_.windowSnapEdgeDragEnabled()) {
    clearZone();
    return;
  }

  // A copy of the implicitly shared list: no allocation.
  const QList<DisplayInfo> all = displays_.displays();
  const double h =
      all.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : all.first().frame.height();
  const QPointF point = WindowSnapGeometry::axToCocoa(location, h);

  std::optional<DisplayInfo> screen;
  for (const DisplayInfo& display : all) {
    if (WindowSnapGeometry::containsHalfOpen(WindowSnapGeometry::axToCocoa(display.frame, h), point)) {
      screen = display;
      break;
    }
  }
  if (!screen) screen = displays_.mainDisplay();
  if (!screen) {
    activeSnapZone.reset();
    preview_.hide();
    return;
  }

  const QRectF visible = WindowSnapGeometry::axToCocoa(screen->visibleFrame, h);
  const std::optional<WindowSnapTarget> z = zone(point, visible);
  if (!z) {
    clearZone();
    return;
  }
  if (z == activeSnapZone) return;

  activeSnapZone = z;
  const QRectF frame = WindowSnapGeometry::calculateFrame(
      *z, SnapFraction::half, visible, settings_.windowSnapOuterMargin(), settings_.windowSnapInnerGap());
  preview_.show(frame, displayName(*z), kPreviewSubtitle, *screen);
}

}  // namespace corvane

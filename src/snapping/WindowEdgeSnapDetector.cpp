/*
 * Classifies the positions of a window drag into snap zones and keeps the preview in step. Each
 * position is flipped into y-up space, matched to a display and tested against that display's
 * visible frame. The result lives in one atomic integer, and the preview is called only when an
 * exchange on it reveals a change. That integer is what other threads read or clear, while the
 * preview itself is reached through onMain().
 */
#include "snapping/WindowEdgeSnapDetector.h"

#include "engine/EngineStrand.h"
#include "model/SettingsStore.h"
#include "platform/Displays.h"
#include "platform/InputEvent.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowSnapGeometry.h"

namespace corvane {

WindowEdgeSnapDetector& WindowEdgeSnapDetector::shared() {
  static WindowEdgeSnapDetector instance(Platform::current().displays(), SettingsStore::shared(),
                                         SnapPreviewPanel::shared(), Platform::current().mainScheduler());
  return instance;
}

WindowEdgeSnapDetector::WindowEdgeSnapDetector(Displays& displays, SettingsStore& settings,
                                               SnapPreviewPanel& preview, MainScheduler& main)
    : source_(displays), displays_(displays), settings_(settings), preview_(preview), main_(main) {}

// The top and bottom bands are tested before the sides, and all bounds are inclusive. With a
// visible frame of 1440 by 900 at the origin, (100, 890) is in the top band (y >= 888) and within
// 140 of the left, so topLeft; (700, 890) gives maximize; (5, 800) misses the top band but reaches
// topLeft through the left band, as 800 >= 760; (5, 450) gives left.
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

std::optional<WindowSnapTarget> WindowEdgeSnapDetector::activeSnapZone() const {
  const int z = zone_.load(std::memory_order_acquire);
  if (z == kNoZone) return std::nullopt;
  // Reverses the int conversion made when the zone is stored, so no target may have the value of
  // kNoZone.
  return static_cast<WindowSnapTarget>(z);
}

void WindowEdgeSnapDetector::clearActiveSnapZone() {
  zone_.store(kNoZone, std::memory_order_release);
}

void WindowEdgeSnapDetector::onMain(std::function<void()> fn) {
  if (EngineStrand::onMainThread())
    fn();
  else
    main_.post(std::move(fn), &context_);
}

void WindowEdgeSnapDetector::clearZone() {
  // The exchange returns the previous zone, so repeated calls away from the edges queue no further
  // hides.
  if (zone_.exchange(kNoZone, std::memory_order_acq_rel) == kNoZone) return;
  onMain([preview = &preview_] { preview->hide(); });
}

void WindowEdgeSnapDetector::handleMouseDragged(QPointF location) {
  // A drag whose position is not known lies at no edge, not even the main display's.
  if (!settings_.isEnabled() || !settings_.windowSnappingEnabled() || !settings_.windowSnapEdgeDragEnabled() ||
      location == kUnknownEventLocation) {
    clearZone();
    return;
  }

  // A shared copy of the list: no allocation.
  const QList<DisplayInfo> all = displays_.displays();
  // The point, the display frames and the visible frame must all be flipped with this same height,
  // or they could not be compared.
  const double h =
      all.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : all.first().frame.height();
  const QPointF point = WindowSnapGeometry::axToCocoa(location, h);

  const DisplayInfo* screen = nullptr;
  for (const DisplayInfo& display : all) {
    if (WindowSnapGeometry::containsHalfOpen(WindowSnapGeometry::axToCocoa(display.frame, h), point)) {
      screen = &display;
      break;
    }
  }
  // Off every display: the main display, which only the main thread can tell; elsewhere the primary.
  std::optional<DisplayInfo> main;
  // The pointer may end up aimed at the local optional, which is why that is declared outside this
  // block.
  if (!screen) {
    if (EngineStrand::onMainThread())
      main = source_.mainDisplay();
    else if (!all.isEmpty())
      main = all.first();
    if (main) screen = &*main;
  }
  if (!screen) {
    clearZone();
    return;
  }

  const QRectF visible = WindowSnapGeometry::axToCocoa(screen->visibleFrame, h);
  const std::optional<WindowSnapTarget> z = zone(point, visible);
  if (!z) {
    clearZone();
    return;
  }
  // Moving straight from one zone to another replaces the preview without a hide in between.
  if (zone_.exchange(int(*z), std::memory_order_acq_rel) == int(*z)) return;

  const QRectF frame = WindowSnapGeometry::calculateFrame(
      *z, SnapFraction::half, visible, settings_.windowSnapOuterMargin(), settings_.windowSnapInnerGap());
  // Everything is captured by value because the display pointer refers to locals that are gone
  // when a queued call runs.
  onMain([preview = &preview_, frame, target = *z, display = *screen] {
    preview->show(frame, displayName(target), kPreviewSubtitle, display);
  });
}

}  // namespace corvane

#pragma once

#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <span>

namespace corvane {

// One display as the snapping arithmetic sees it, both rectangles in the y-up
// space (global space flipped about the primary display's height).
struct SnapScreen {
  QRectF frame;
  QRectF visibleFrame;
};

// Frame arithmetic of window snapping. Three spaces meet here:
// - the y-up space of every snap frame: global space flipped about the primary
//   display's height H, y grows upward (x(), y() of a QRectF are its minimum corner);
// - global space (Qt's global desktop coordinates, also where displays, pointer
//   positions and window writes live), y grows downward;
// - panel-local space: origin at the top-left of one screen, y grows downward.
// The primary-screen height H links the first two (1080 when there is no screen).
class WindowSnapGeometry {
 public:
  static constexpr double kFallbackPrimaryScreenHeight = 1080;

  // The frame the target gives inside `in` (y-up). `previousFrame` is the frame
  // remembered before the first snap; only `restore` uses it.
  static QRectF calculateFrame(WindowSnapTarget target, SnapFraction fraction, const QRectF& in,
                               double outerMargin, double innerGap,
                               const std::optional<QRectF>& currentWindowFrame = std::nullopt,
                               const std::optional<QRectF>& previousFrame = std::nullopt);

  // The dial sector of a pointer offset from the dial centre in a y-down space;
  // nothing inside the dead zone. Only edge and quarter targets are returned.
  static std::optional<WindowSnapTarget> sector(double dx, double dy, double deadZone);

  struct AdjacentDisplay {
    int targetIndex;  // into the given list
    QRectF targetFrame;
  };
  // The window frame carried to the display to the right (`next`) or left of the one
  // holding it, with wrap-around; nothing with fewer than two screens.
  static std::optional<AdjacentDisplay> calculateAdjacentDisplayFrame(const QRectF& currentFrame,
                                                                      std::span<const SnapScreen> screens,
                                                                      bool next, double outerMargin);

  static QRectF axToCocoa(const QRectF& axRect, double primaryScreenHeight);
  static QRectF cocoaToAX(const QRectF& cocoaRect, double primaryScreenHeight);
  static QPointF axToCocoa(const QPointF& axPoint, double primaryScreenHeight) {
    return {axPoint.x(), primaryScreenHeight - axPoint.y()};
  }
  // Into the panel-local space of a panel whose frame equals `screenFrame` (y-up).
  static QRectF cocoaToSwiftUI(const QRectF& cocoaRect, const QRectF& screenFrame);

  // Containment that excludes the maximum edges, so that a point on the border of
  // two side-by-side rectangles belongs to exactly one of them.
  static bool containsHalfOpen(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y() &&
           point.y() < rect.y() + rect.height();
  }
  // The overlap area, 0 when the rectangles only touch or are apart.
  static double intersectionArea(const QRectF& a, const QRectF& b);
};

}  // namespace corvane

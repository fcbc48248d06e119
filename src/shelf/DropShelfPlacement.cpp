/*
 * Computes window origins from the display list, without touching a window. The full frame decides
 * which display counts; the visible frame sets the margins.
 */
#include "shelf/DropShelfPlacement.h"

#include <algorithm>

namespace corvane {

QPointF DropShelfPlacement::underPoint(QPointF point, QSizeF size, const QList<DisplayInfo>& displays,
                                       const std::optional<DisplayInfo>& mainDisplay) {
  QRectF visible;
  const auto under = std::find_if(displays.cbegin(), displays.cend(),
                                  [&](const DisplayInfo& d) { return d.frame.contains(point); });
  if (under != displays.cend())
    visible = under->visibleFrame;
  else if (mainDisplay)
    visible = mainDisplay->visibleFrame;
  const double w = size.width(), h = size.height();
  // The outer call wins when the limits conflict. With a visible frame of 1440 by 900 at the
  // origin and a 340 by 240 window, the point (1400, 10) gives x = min(1230, 1080) = 1080 and y =
  // max(-110, 20) = 20.
  const double x = std::max(visible.left() + kPointMargin,
                            std::min(point.x() - w / 2, visible.right() - w - kPointMargin));
  const double y = std::min(visible.bottom() - kPointMargin - h,
                            std::max(point.y() - h / 2, visible.top() + kPointMargin));
  return {x, y};
}

std::optional<QPointF> DropShelfPlacement::restingPlace(const std::optional<QPointF>& remembered, QSizeF size,
                                                        const QList<DisplayInfo>& displays,
                                                        const std::optional<DisplayInfo>& mainDisplay) {
  if (remembered) {
    const QRectF window(*remembered, size);
    // Any overlap is enough, and the origin is then returned unclamped. Sharing just an edge does
    // not count as overlap.
    if (std::any_of(displays.cbegin(), displays.cend(),
                    [&](const DisplayInfo& d) { return d.frame.intersects(window); }))
      return remembered;
  }
  std::optional<DisplayInfo> display = mainDisplay;
  if (!display && !displays.isEmpty()) display = displays.first();
  if (!display) return std::nullopt;
  const QRectF& visible = display->visibleFrame;
  return QPointF(visible.right() - size.width() - kCornerMargin, visible.top() + kCornerMargin);
}

}  // namespace corvane

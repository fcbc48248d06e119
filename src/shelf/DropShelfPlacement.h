#pragma once

#include "platform/Displays.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace corvane {

// Where the shelf window goes. Everything is in global coordinates (y down), and
// origins are the window's top-left corner.
class DropShelfPlacement {
 public:
  static constexpr double kPointMargin = 20;
  static constexpr double kCornerMargin = 24;

  // Centred on the point and kept 20 pt inside the visible frame of the display
  // under the point (else the main display); when the window does not fit, the
  // left and bottom margins win.
  static QPointF underPoint(QPointF point, QSizeF size, const QList<DisplayInfo>& displays,
                            const std::optional<DisplayInfo>& mainDisplay);
  // The remembered origin while the window placed there still touches a display,
  // else the top-right corner of the main display (or the first), 24 pt in; none
  // without any display.
  static std::optional<QPointF> restingPlace(const std::optional<QPointF>& remembered, QSizeF size,
                                             const QList<DisplayInfo>& displays,
                                             const std::optional<DisplayInfo>& mainDisplay);
};

}  // namespace corvane

/*
 * Draws a small preview of a recorded stroke on a rounded, tinted tile. setPoints keeps the raw
 * points for comparison and the result of fitStroke for drawing, so the scaling is done once per
 * change and not at each repaint. paintEvent works from the fitted points alone.
 */
#include "ui/panes/smart/CustomStrokeThumbnail.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {

CustomStrokeThumbnail::CustomStrokeThumbnail(std::vector<QPointF> points, QWidget* parent) : QWidget(parent) {
  setFixedSize(int(kTile), int(kTile));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setPoints(std::move(points));
}

void CustomStrokeThumbnail::setPoints(std::vector<QPointF> points) {
  // The fit depends on nothing but the points, so equal input needs neither a new fit nor a
  // repaint.
  if (points == points_) return;
  points_ = std::move(points);
  fitted_ = fitStroke(points_);
  update();
}

std::vector<QPointF> CustomStrokeThumbnail::fitStroke(const std::vector<QPointF>& points) {
  if (points.empty()) return {};
  double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  // The floor of 1 keeps a stroke whose points all coincide from dividing by zero below. Bounds of
  // 80 by 40 give a scale of 16 / 80 = 0.2, a fitted size of 16 by 8 and offsets of 6 and 10.
  const double width = std::max(maxX - minX, 1.0);
  const double height = std::max(maxY - minY, 1.0);
  const double scale = kLongerSide / std::max(width, height);
  const double offsetX = (kTile - width * scale) / 2;
  const double offsetY = (kTile - height * scale) / 2;
  std::vector<QPointF> fitted;
  fitted.reserve(points.size());
  for (const QPointF& p : points)
    fitted.emplace_back((p.x() - minX) * scale + offsetX, (p.y() - minY) * scale + offsetY);
  return fitted;
}

void CustomStrokeThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  QPainterPath tile;
  tile.addRoundedRect(QRectF(0, 0, kTile, kTile), 6, 6);
  p.fillPath(tile, SmoothTheme::glassTint(dark, 0.06));
  if (fitted_.size() < 2) {
    const double side = 11 * 1.15;
    SymbolIcons::paint(p, QRectF((kTile - side) / 2, (kTile - side) / 2, side, side),
                       QStringLiteral("hand.draw.fill"), SmoothTheme::accent());
    return;
  }
  QPainterPath stroke(fitted_.front());
  for (size_t i = 1; i < fitted_.size(); ++i) stroke.lineTo(fitted_[i]);
  p.setPen(QPen(SmoothTheme::accent(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(stroke);
}

}  // namespace corvane

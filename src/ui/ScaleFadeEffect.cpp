/*
 * Renders the source to a pixmap and paints that faded and scaled, or passes the source straight
 * through when both values are 1.
 */
#include "ui/ScaleFadeEffect.h"

#include <QPainter>

#include <algorithm>

namespace corvane {

ScaleFadeEffect::ScaleFadeEffect(QObject* parent) : QGraphicsEffect(parent) {}

void ScaleFadeEffect::setOpacity(qreal opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (qFuzzyCompare(opacity, opacity_)) return;
  opacity_ = opacity;
  update();
}

void ScaleFadeEffect::setScale(qreal scale) {
  if (qFuzzyCompare(scale, scale_)) return;
  scale_ = scale;
  update();
}

void ScaleFadeEffect::draw(QPainter* painter) {
  if (qFuzzyCompare(opacity_, 1.0) && qFuzzyCompare(scale_, 1.0)) {
    drawSource(painter);
    return;
  }
  if (opacity_ <= 0) return;
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
  if (pixmap.isNull()) return;
  const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
  const QPointF anchor(bounds.center().x(), bounds.top());
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // Multiplied, not replaced, so a fade already set on the painter still counts.
  painter->setOpacity(painter->opacity() * opacity_);
  // The anchor is moved to the origin, scaled there and moved back, so it stays put. For a source
  // 100 by 40 at the origin and a scale of 0.5, the anchor is (50, 0) and the picture covers x
  // from 25 to 75 and y from 0 to 20.
  painter->translate(anchor);
  painter->scale(scale_, scale_);
  painter->translate(-anchor);
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}

}  // namespace corvane

/*
 * Paints a dot over a radial glow in a widget fixed to just the size both need; setColor() only
 * stores the colour and schedules the repaint.
 */
#include "ui/GlowDot.h"

#include "ui/SmoothTheme.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace corvane {

GlowDot::GlowDot(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
  // Rounded up so the glow is not cut off: radius 3.25 gives 12.5, so 13.
  const int side = int(std::ceil(2 * (radius + 3)));
  setFixedSize(side, side);
}

void GlowDot::setColor(const QColor& color) {
  color_ = color;
  update();
}

void GlowDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  // The glow: the dot's colour at 0.8 fading out over 3 px.
  const qreal outer = radius_ + 3;
  QRadialGradient glow(centre, outer);
  // The fade starts at the dot's edge, for radius 3 halfway out.
  glow.setColorAt(radius_ / outer, SmoothTheme::withAlpha(color_, 0.8f));
  glow.setColorAt(1, SmoothTheme::withAlpha(color_, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(centre, outer, outer);
  p.setBrush(color_);
  p.drawEllipse(centre, radius_, radius_);
}

}  // namespace corvane

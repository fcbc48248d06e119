/*
 * Paints a rounded backdrop in three layers: a diagonal gradient, a radial glow in the theme's
 * accent colours, and a thin outline. The gradient and glow are clipped to the rounded shape, and
 * the clip is lifted before the outline is drawn. The theme is fixed at construction and picks
 * each colour set.
 */
#include "app/StudioBackdropView.h"

#include "ui/SmoothTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

QColor rgb(double r, double g, double b, double a = 1) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                          static_cast<float>(a));
}

}  // namespace

StudioBackdropView::StudioBackdropView(Theme theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  // Leaves the corners outside the rounded shape see-through, since nothing is painted there.
  setAttribute(Qt::WA_TranslucentBackground);
}

void StudioBackdropView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  QPainterPath shape;
  shape.addRoundedRect(bounds, 18, 18);
  p.setClipPath(shape);
  const bool dark = theme_ == Theme::dark;

  QLinearGradient diagonal(bounds.topLeft(), bounds.bottomRight());
  diagonal.setColorAt(0, dark ? rgb(0.05, 0.07, 0.11) : rgb(0.94, 0.96, 0.98));
  diagonal.setColorAt(0.5, dark ? rgb(0.08, 0.11, 0.18) : rgb(0.88, 0.92, 0.96));
  diagonal.setColorAt(1, dark ? rgb(0.04, 0.06, 0.10) : rgb(0.96, 0.97, 0.99));
  p.fillRect(bounds, diagonal);

  // Radii 80 to 420 around the centre: clear inside 80 is not wanted, so the glow starts there.
  QRadialGradient glow(bounds.center(), 420);
  const double start = 80.0 / 420.0;
  glow.setColorAt(0, SmoothTheme::withAlpha(SmoothTheme::accent(), dark ? 0.18 : 0.14));
  glow.setColorAt(start, SmoothTheme::withAlpha(SmoothTheme::accent(), dark ? 0.18 : 0.14));
  // Halfway between the two radii: start is about 0.19, so this stop lies near 0.595, which is 250
  // px from the centre.
  glow.setColorAt((1 + start) / 2, dark ? SmoothTheme::withAlpha(SmoothTheme::accentSecondary(), 0.08)
                                        : SmoothTheme::withAlpha(SmoothTheme::cyan(), 0.06));
  glow.setColorAt(1, Qt::transparent);
  p.fillRect(bounds, glow);

  p.setClipping(false);
  QPainterPath edge;
  // The half-pixel inset keeps the 1 px line wholly inside the widget.
  edge.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  p.setPen(QPen(dark ? rgb(1, 1, 1, 0.08) : rgb(0, 0, 0, 0.06), 1));
  p.drawPath(edge);
}

}  // namespace corvane

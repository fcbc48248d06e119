/*
 * Paints one antialiased rounded rectangle from a fixed look, reading the palette at each paint so
 * that unset colours match a switch between dark and light.
 */
#include "ui/panes/general/TintedBox.h"

#include "ui/SmoothTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

void TintedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  // A stroke is centred on its path, so half of it would fall outside the widget and be clipped; a
  // width of 1 moves the path in by 0.5.
  const qreal inset = look_.outlined ? look_.outlineWidth / 2 : 0;
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), look_.radius, look_.radius);
  p.fillPath(path, look_.fill.value_or(dark ? SmoothTheme::withAlpha(Qt::white, 0.04)
                                            : SmoothTheme::withAlpha(Qt::black, 0.03)));
  if (look_.outlined) {
    const QColor outline = look_.outline.value_or(SmoothTheme::withAlpha(dark ? Qt::white : Qt::black, 0.06));
    p.strokePath(path, QPen(outline, look_.outlineWidth));
  }
}

}  // namespace corvane

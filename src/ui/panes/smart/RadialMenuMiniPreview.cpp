/*
 * Paints a small, passive picture of a radial menu from a list of items. RadialMiniatureGeometry
 * supplies the side length, wedge paths, icon positions and centre for one radius, which stays
 * fixed after construction; only the items can be replaced.
 */
#include "ui/panes/smart/RadialMenuMiniPreview.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/panes/smart/RadialMiniatureGeometry.h"

#include <QPainter>

#include <cmath>

namespace corvane {

RadialMenuMiniPreview::RadialMenuMiniPreview(std::vector<RadialMenuItem> items, double radius, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), radius_(radius) {
  setObjectName(QStringLiteral("radialMenuMiniPreview"));
  // Mouse events pass through to whatever lies beneath the preview.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadialMenuMiniPreview::setItems(std::vector<RadialMenuItem> items) {
  // An equal list returns early and causes no repaint.
  if (items == items_) return;
  items_ = std::move(items);
  update();
}

QSize RadialMenuMiniPreview::sizeHint() const {
  const int side = int(std::ceil(RadialMiniatureGeometry::side(radius_)));
  return {side, side};
}

void RadialMenuMiniPreview::paintEvent(QPaintEvent*) {
  if (items_.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = RadialMiniatureGeometry::side(radius_);
  // The geometry assumes a square of the computed side, so the origin is shifted to centre it when
  // the widget is given another size.
  p.translate((width() - side) / 2, (height() - side) / 2);
  const auto wedges = RadialMiniatureGeometry::menuSlices(int(items_.size()), radius_);
  const bool dark = SmoothTheme::isDark(palette());
  // White washes vanish on a light window; there the same wash is drawn in black.
  const QColor fill = SmoothTheme::glassTint(dark, 0.08);
  const QColor outline = SmoothTheme::glassTint(dark, 0.15);
  const QColor symbol = SmoothTheme::secondaryText(dark);
  // Wedge i belongs to item i, so menuSlices() must not return more wedges than the count it was
  // given.
  for (size_t i = 0; i < wedges.size(); ++i) {
    p.setBrush(fill);
    p.setPen(QPen(outline, 0.75));
    p.drawPath(wedges[i].path);
    const QPointF at = wedges[i].iconCenter;
    SymbolIcons::paint(p, QRectF(at.x() - 5, at.y() - 5, 10, 10), items_[i].systemImage, symbol);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(SmoothTheme::glassTint(dark, 0.1));
  p.drawEllipse(RadialMiniatureGeometry::center(radius_), 10, 10);
}

}  // namespace corvane

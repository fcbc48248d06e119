/*
 * Paints a small, non-interactive picture of the window dial from a radius and a list of
 * directions. RadialMiniatureGeometry supplies the outer size, the centre and the wedge shapes, so
 * sizeHint and paintEvent agree on the space needed. Painting goes from back to front: disc,
 * wedges with their icons, then the hub.
 */
#include "ui/panes/smart/WindowRadialDialMiniPreview.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/panes/smart/RadialMiniatureGeometry.h"

#include <QPainter>

#include <cmath>

namespace corvane {

// Built on the first call and shared afterwards, so the returned reference stays valid; the
// constructor copies the list into its own member.
const std::vector<WindowRadialDialMiniPreview::Sector>& WindowRadialDialMiniPreview::defaultSectors() {
  static const std::vector<Sector> sectors = {
      {0, QStringLiteral("arrow.right")},    {45, QStringLiteral("arrow.down.right")},
      {90, QStringLiteral("arrow.down")},    {135, QStringLiteral("arrow.down.left")},
      {180, QStringLiteral("arrow.left")},   {225, QStringLiteral("arrow.up.left")},
      {270, QStringLiteral("arrow.up")},     {315, QStringLiteral("arrow.up.right")},
  };
  return sectors;
}

WindowRadialDialMiniPreview::WindowRadialDialMiniPreview(double radius, std::vector<Sector> sectors,
                                                         QWidget* parent)
    : QWidget(parent), radius_(radius), sectors_(std::move(sectors)) {
  setObjectName(QStringLiteral("windowRadialDialMiniPreview"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize WindowRadialDialMiniPreview::sizeHint() const {
  // Rounded up, so a fractional side is not cut off at the edge.
  const int side = int(std::ceil(RadialMiniatureGeometry::side(radius_)));
  return {side, side};
}

void WindowRadialDialMiniPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Centred in whatever frame the row gives it.
  const double side = RadialMiniatureGeometry::side(radius_);
  // From here on coordinates are relative to the miniature's own square. In a frame 92 wide, a
  // side of 88 would shift the drawing by 2.
  p.translate((width() - side) / 2, (height() - side) / 2);
  const QPointF c = RadialMiniatureGeometry::center(radius_);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
  p.drawEllipse(c, radius_, radius_);

  std::vector<double> angles;
  angles.reserve(sectors_.size());
  for (const Sector& sector : sectors_) angles.push_back(sector.angleDeg);
  // Wedge i is paired with sectors_[i] below, so the geometry has to return the wedges in the
  // order of the angles.
  const auto wedges = RadialMiniatureGeometry::dialSectors(angles, radius_);
  QColor icon = SmoothTheme::accent();
  icon.setAlphaF(0.85f);
  for (size_t i = 0; i < wedges.size(); ++i) {
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 0.75));
    p.drawPath(wedges[i].path);
    const QPointF at = wedges[i].iconCenter;
    // Half of 9 is subtracted on both axes to centre the icon's square on the wedge's icon point.
    SymbolIcons::paint(p, QRectF(at.x() - 4.5, at.y() - 4.5, 9, 9), sectors_[i].icon, icon);
  }

  // The hub keeps this radius whatever radius_ is. The gradient runs across its bounding square,
  // from the top left corner to the bottom right, 22 units on each axis.
  const double hub = 11;
  QLinearGradient fill(c - QPointF(hub, hub), c + QPointF(hub, hub));
  QColor faded = SmoothTheme::accent();
  faded.setAlphaF(0.7f);
  fill.setColorAt(0, SmoothTheme::accent());
  fill.setColorAt(1, faded);
  p.setBrush(fill);
  p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.7f), 0.75));
  p.drawEllipse(c, hub, hub);
  SymbolIcons::paint(p, QRectF(c.x() - 4, c.y() - 4, 8, 8), QStringLiteral("arrow.up.left.and.arrow.down.right"),
                     Qt::white);
}

}  // namespace corvane

#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace corvane {

// The drawing shared by the window dial and the radial menu: annular wedges, their
// labels, the hub, the outer ring and the dimming backdrop. Angles are in degrees
// measured clockwise on screen from three o'clock (y grows downward); `lit` runs from
// 0 (plain) to 1 (highlighted) so highlights can be animated.
namespace RadialWheelPainter {

// The wedges' inner radius: the hub covers exactly the managers' dead zone.
constexpr double kInnerRadius = 22;
constexpr double kHubDiameter = 44;
constexpr double kBackdropOpacity = 0.35;

// Around `center`, from `startDeg` to `endDeg`, between the two radii (a full ring for 360°).
QPainterPath wedgePath(QPointF center, double startDeg, double endDeg, double innerRadius,
                       double outerRadius);
// The square the wheel is laid out in: 2 × radius + 40 on a side.
QRectF wheelFrame(QPointF center, double radius);
// Where a slice's label sits: along `angleDeg`, 52 % of the way from the hub to the rim.
QPointF labelCenter(QPointF center, double angleDeg, double radius);

void paintBackdrop(QPainter& painter, const QRectF& rect, double presented);
void paintWedge(QPainter& painter, QPointF center, double startDeg, double endDeg, double radius, double lit,
                bool liquidGlass);
// The symbol over an optional one-line caption (none when `caption` is empty).
void paintLabel(QPainter& painter, QPointF at, const QString& symbol, const QString& caption, double lit);
// The hub disc and its symbol; `lit` lights the disc and the symbol.
void paintHub(QPainter& painter, QPointF center, double lit, bool liquidGlass, const QString& symbol);
void paintOuterRing(QPainter& painter, QPointF center, double radius);

}  // namespace RadialWheelPainter

}  // namespace corvane

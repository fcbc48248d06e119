/*
 * Builds the wheel's geometry and paints its parts, without keeping any state between calls. The
 * caller passes the centre, the angles and a highlight amount, and the paint functions blend
 * between plain and lit looks from that amount. Wedges and the hub cross-fade two fills, then draw
 * a soft glow and an outline that strengthen with the highlight. Painter changes are bracketed by
 * save() and restore(), so the parts can be painted in turn on one painter.
 */
#include "snapping/RadialWheelPainter.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::RadialWheelPainter {

namespace {

QColor white(double alpha) {
  // Clamped because QColor::fromRgbF() yields an invalid colour for an alpha outside 0 to 1.
  return QColor::fromRgbF(1, 1, 1, float(std::clamp(alpha, 0.0, 1.0)));
}

QColor black(double alpha) {
  return QColor::fromRgbF(0, 0, 0, float(std::clamp(alpha, 0.0, 1.0)));
}

double mix(double a, double b, double t) {
  return a + (b - a) * t;
}

QLinearGradient litGradient(const QRectF& frame, bool liquidGlass) {
  QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
  gradient.setColorAt(0, white(liquidGlass ? 0.26 : 0.2));
  gradient.setColorAt(1, white(liquidGlass ? 0.14 : 0.1));
  return gradient;
}

QRectF circle(QPointF center, double radius) {
  return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

// Scales everything painted next about `center`.
void scaleAbout(QPainter& painter, QPointF center, double scale) {
  // Qt applies the last call to a point first: move the centre to the origin, scale, move back.
  // The change stays on the painter, so callers save and restore around it.
  painter.translate(center);
  painter.scale(scale, scale);
  painter.translate(-center);
}

}  // namespace

QPainterPath wedgePath(QPointF center, double startDeg, double endDeg, double innerRadius,
                       double outerRadius) {
  // Qt's arc angles run counter-clockwise on screen, ours clockwise: negate them.
  const double sweep = endDeg - startDeg;
  QPainterPath path;
  // From 0° to 90° the outer arc starts at three o'clock and runs clockwise to six o'clock.
  // Starting with arcMoveTo() keeps a line from the path's origin out of the shape.
  path.arcMoveTo(circle(center, outerRadius), -startDeg);
  path.arcTo(circle(center, outerRadius), -startDeg, -sweep);
  // The inner arc runs backwards from the end angle. arcTo() draws the straight edge leading to
  // it, and closeSubpath() adds the other one.
  path.arcTo(circle(center, innerRadius), -endDeg, sweep);
  path.closeSubpath();
  return path;
}

QRectF wheelFrame(QPointF center, double radius) {
  // Leaves 20 beyond the rim on all four sides: a radius of 100 gives a square of 240.
  const double side = 2 * radius + 40;
  return QRectF(center.x() - side / 2, center.y() - side / 2, side, side);
}

QPointF labelCenter(QPointF center, double angleDeg, double radius) {
  const double a = angleDeg * std::numbers::pi / 180;
  // The distance is measured from the inner radius, not from the centre: for a radius of 122 it is
  // 22 + 100 × 0.52 = 74.
  const double r = kInnerRadius + (radius - kInnerRadius) * 0.52;
  return center + QPointF(std::cos(a) * r, std::sin(a) * r);
}

void paintBackdrop(QPainter& painter, const QRectF& rect, double presented) {
  if (presented <= 0) return;
  painter.fillRect(rect, black(kBackdropOpacity * presented));
}

void paintWedge(QPainter& painter, QPointF center, double startDeg, double endDeg, double radius, double lit,
                bool liquidGlass) {
  lit = std::clamp(lit, 0.0, 1.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling about the wheel's centre pushes a lit wedge outward as well as enlarging it: at full
  // highlight its inner edge moves from 22 to 23.1.
  scaleAbout(painter, center, 1 + 0.05 * lit);
  const QPainterPath wedge = wedgePath(center, startDeg, endDeg, kInnerRadius, radius);
  if (lit > 0) SmoothTheme::paintShadow(painter, wedge, white(0.22 * lit), 10, QPointF(0, 0));
  if (lit < 1) {
    // The two fills cross-fade: at a highlight of 0.3 the plain one is drawn at 0.7 opacity and
    // the lit one at 0.3. At either end one of them is skipped.
    painter.setOpacity(1 - lit);
    painter.fillPath(wedge, liquidGlass ? white(0.08) : black(0.55));
  }
  if (lit > 0) {
    painter.setOpacity(lit);
    // The gradient spans the whole wheel's square, so a wedge shows the part of it that lies at
    // its place.
    painter.fillPath(wedge, litGradient(wheelFrame(center, radius), liquidGlass));
  }
  // Back to full opacity, or the outline would inherit the fill's. Its own alpha and width already
  // follow the highlight.
  painter.setOpacity(1);
  QPen outline(white(mix(0.1, 0.5, lit)), mix(0.75, 1.5, lit));
  outline.setMiterLimit(10);
  painter.strokePath(wedge, outline);
  painter.restore();
}

void paintLabel(QPainter& painter, QPointF at, const QString& symbol, const QString& caption, double lit) {
  lit = std::clamp(lit, 0.0, 1.0);
  const double symbolSize = mix(15, 18, lit);
  const QFont font = SmoothTheme::font(8.5, QFont::DemiBold);
  const QFontMetricsF metrics(font);
  const double captionHeight = caption.isEmpty() ? 0 : metrics.height();
  // Symbol, gap of 3 and caption are centred on the point as one block. Without a caption the
  // symbol alone is centred there.
  const double height = symbolSize + (caption.isEmpty() ? 0 : 3 + captionHeight);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  scaleAbout(painter, at, 1 + 0.08 * lit);
  const QRectF symbolRect(at.x() - symbolSize / 2, at.y() - height / 2, symbolSize, symbolSize);
  if (lit > 0) {
    QPainterPath glow;
    glow.addEllipse(symbolRect);
    SmoothTheme::paintShadow(painter, glow, white(0.4 * lit), 4, QPointF(0, 0));
  }
  SymbolIcons::paint(painter, symbolRect, symbol, white(mix(0.85, 1, lit)));
  if (!caption.isEmpty()) {
    painter.setFont(font);
    painter.setPen(white(mix(0.55, 1, lit)));
    // The extra 2 leaves a little room on both sides of the centred text.
    const double width = metrics.horizontalAdvance(caption) + 2;
    const QRectF textRect(at.x() - width / 2, symbolRect.bottom() + 3, width, captionHeight);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
  painter.restore();
}

void paintHub(QPainter& painter, QPointF center, double lit, bool liquidGlass, const QString& symbol) {
  lit = std::clamp(lit, 0.0, 1.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The inner save keeps the growth and the fill opacity to the disc: the symbol below is drawn
  // unscaled, at a constant 12 × 12.
  painter.save();
  scaleAbout(painter, center, 1 + 0.05 * lit);
  QPainterPath disc;
  disc.addEllipse(circle(center, kHubDiameter / 2));
  if (lit > 0) SmoothTheme::paintShadow(painter, disc, white(0.22 * lit), 10, QPointF(0, 0));
  if (lit < 1) {
    painter.setOpacity(1 - lit);
    painter.fillPath(disc, white(0.12));
  }
  if (lit > 0) {
    painter.setOpacity(lit);
    painter.fillPath(disc, litGradient(circle(center, kHubDiameter / 2), liquidGlass));
  }
  painter.setOpacity(1);
  painter.strokePath(disc, QPen(white(mix(0.2, 0.5, lit)), mix(1, 1.5, lit)));
  painter.restore();

  const QRectF symbolRect(center.x() - 6, center.y() - 6, 12, 12);
  if (lit > 0) {
    QPainterPath glow;
    glow.addEllipse(symbolRect);
    SmoothTheme::paintShadow(painter, glow, white(0.4 * lit), 4, QPointF(0, 0));
  }
  SymbolIcons::paint(painter, symbolRect, symbol, white(mix(0.4, 1, lit)));
  painter.restore();
}

void paintOuterRing(QPainter& painter, QPointF center, double radius) {
  if (radius <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(white(0.08), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle(center, radius));
  painter.restore();
}

}  // namespace corvane::RadialWheelPainter

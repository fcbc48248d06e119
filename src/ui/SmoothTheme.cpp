/*
 * Supplies the theme's colours and fonts, starts spring animations and paints rounded backgrounds.
 * The background painters work alike: they save the painter, turn on antialiasing, fill a rounded
 * path, stroke an outline just inside its edge and restore, so the caller's pen, brush and hints
 * come back unchanged. Shadows are handed on to ShadowCache. Dark or light is an argument
 * throughout, while one flag shared by the whole process decides whether animate starts a
 * SpringAnimation or jumps to the end value.
 */
#include "ui/SmoothTheme.h"

#include "ui/ShadowCache.h"
#include "ui/SpringAnimation.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

bool& animationsFlag() {
  // The environment is read on the first call only; after that the flag changes just through the
  // reference this returns, which setAnimationsEnabled writes to.
  static bool enabled = !qEnvironmentVariableIsSet("CORVANE_TEST_ENVIRONMENT");
  return enabled;
}

QColor white(qreal a) {
  return QColor::fromRgbF(1, 1, 1, a);
}
QColor black(qreal a) {
  return QColor::fromRgbF(0, 0, 0, a);
}

QPainterPath rounded(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A pen straddles the line it follows, so the path is moved in by half the width to keep the
// stroke inside rect. The radius shrinks by the same amount to keep the outer edge on the fill's
// curve: radius 12 and width 1 give a path of radius 11.5 whose outer edge is back at 12. Pen and
// brush stay changed on return, so callers wrap this in save and restore.
void strokeRounded(QPainter& p, const QRectF& rect, qreal radius, qreal width, const QBrush& brush) {
  const qreal inset = width / 2;
  QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), qMax<qreal>(0, radius - inset),
                    qMax<qreal>(0, radius - inset));
}

}  // namespace

QColor SmoothTheme::color(ThemeColor name) {
  switch (name) {
    case ThemeColor::accent:
      return accent();
    case ThemeColor::accentSecondary:
      return accentSecondary();
    case ThemeColor::cyan:
      return cyan();
    case ThemeColor::teal:
      return teal();
    case ThemeColor::green:
      return green();
    case ThemeColor::purple:
      return purple();
  }
  // Reached only by a value that matches none of the cases above, which then draws in the accent
  // colour.
  return accent();
}

QLinearGradient SmoothTheme::accentGradient(const QRectF& rect) {
  QLinearGradient g(rect.topLeft(), rect.bottomRight());
  g.setColorAt(0, accent());
  g.setColorAt(1, accentSecondary());
  return g;
}

void SmoothTheme::animate(QObject* owner, const Spring& spring, const QVariant& from, const QVariant& to,
                          std::function<void(const QVariant&)> apply) {
  if (!apply) return;
  // Without an owner nothing would delete the animation or bound the connection's life, so that
  // case also lands on the end value at once, and `from` goes unused.
  if (!animationsEnabled() || !owner) {
    apply(to);
    return;
  }
  auto* animation = new SpringAnimation(spring, owner);
  animation->setStartValue(from);
  animation->setEndValue(to);
  // Connected before start, so that the first value is delivered too. With owner as the context
  // object the connection ends when owner is destroyed, and apply can't run after that.
  QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                   [apply = std::move(apply)](const QVariant& v) { apply(v); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SmoothTheme::setAnimationsEnabled(bool enabled) {
  animationsFlag() = enabled;
}
bool SmoothTheme::animationsEnabled() {
  return animationsFlag();
}

bool SmoothTheme::isDark(const QPalette& palette) {
  // Lightness is the HSL one, midway between the strongest and weakest channel; exactly 0.5 counts
  // as light.
  return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor SmoothTheme::ultraThinMaterial(bool dark) {
  return dark ? white(0.05) : white(0.55);
}
QColor SmoothTheme::thinMaterial(bool dark) {
  return dark ? white(0.08) : white(0.7);
}
QColor SmoothTheme::primaryText(bool dark) {
  return dark ? white(0.92) : black(0.88);
}
QColor SmoothTheme::secondaryText(bool dark) {
  return dark ? white(0.58) : black(0.55);
}
QColor SmoothTheme::tertiaryText(bool dark) {
  return dark ? white(0.38) : black(0.32);
}
QColor SmoothTheme::withAlpha(QColor color, qreal alpha) {
  color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return color;
}

QColor SmoothTheme::scaledAlpha(QColor color, qreal factor) {
  // Works on the opacity the colour already has: 0.5 times 0.4 gives 0.2, while 0.5 times 3 is
  // held at 1, because setAlphaF takes 0 to 1 only.
  color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
  return color;
}

QColor SmoothTheme::glassTint(bool dark, qreal whiteAlpha) {
  // A whiteAlpha of 0.1 is white at 0.1 on dark windows and black at 0.06 on light ones.
  return dark ? white(whiteAlpha) : black(whiteAlpha * 0.6);
}

void SmoothTheme::glassPlate(QPainter& p, const QRectF& rect, qreal cornerRadius, bool dark, qreal fillAlpha,
                             qreal outlineAlpha) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(rounded(rect, cornerRadius), glassTint(dark, fillAlpha));
  strokeRounded(p, rect, cornerRadius, 0.75, glassTint(dark, outlineAlpha));
  p.restore();
}

void SmoothTheme::paintShadow(QPainter& p, const QPainterPath& path, const QColor& color, qreal radius,
                              QPointF offset) {
  ShadowCache::paintPath(p, path, color, radius, offset);
}

void SmoothTheme::paintRoundedShadow(QPainter& p, const QRectF& rect, qreal cornerRadius, const QColor& color,
                                     qreal radius, QPointF offset) {
  ShadowCache::paintRoundedRect(p, rect, cornerRadius, color, radius, offset);
}

void SmoothTheme::cardBackground(QPainter& p, const QRectF& rect, qreal r, bool dark) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = rounded(rect, r);
  // The shadow has to come first, so that the fill and outline lie on top of it.
  paintRoundedShadow(p, rect, r, black(0.05), 8, QPointF(0, 3));
  p.fillPath(shape, ultraThinMaterial(dark));
  // The outline is lit from the top-left: it fades from 0.22 to 0.02 two thirds of the way along
  // the diagonal, then rises to 0.08 at the far corner. It is white in both appearances.
  QLinearGradient outline(rect.topLeft(), rect.bottomRight());
  outline.setColorAt(0, white(0.22));
  outline.setColorAt(0.33, white(0.06));
  outline.setColorAt(0.66, white(0.02));
  outline.setColorAt(1, white(0.08));
  strokeRounded(p, rect, r, 1, outline);
  p.restore();
}

void SmoothTheme::controlBackground(QPainter& p, const QRectF& rect, qreal r, bool hovered, bool dark) {
  struct Look {
    qreal fill, top, bottom;
  };
  // Hovering strengthens fill and outline together; on dark windows the fill goes from 0.06 to
  // 0.12. The outline runs straight down, stronger at the top than at the bottom.
  const Look look = dark ? (hovered ? Look{0.12, 0.25, 0.1} : Look{0.06, 0.12, 0.04})
                         : (hovered ? Look{0.065, 0.15, 0.08} : Look{0.035, 0.09, 0.04});
  auto tone = [dark](qreal a) { return dark ? white(a) : black(a); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(rounded(rect, r), tone(look.fill));
  QLinearGradient outline(rect.topLeft(), rect.bottomLeft());
  outline.setColorAt(0, tone(look.top));
  outline.setColorAt(1, tone(look.bottom));
  strokeRounded(p, rect, r, 0.75, outline);
  p.restore();
}

void SmoothTheme::subtlePill(QPainter& p, const QRectF& rect, qreal r, bool dark) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(rounded(rect, r), dark ? white(0.08) : black(0.05));
  strokeRounded(p, rect, r, 0.75, dark ? white(0.12) : black(0.09));
  p.restore();
}

QFont SmoothTheme::font(qreal size, QFont::Weight weight, qreal tracking, bool monospaced) {
  QFont f = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
  // Pixel sizes are whole numbers and must be above zero, so 12.6 becomes 13 and anything that
  // rounds to 0 or less becomes 1.
  f.setPixelSize(qMax(1, qRound(size)));
  f.setWeight(weight);
  if (tracking != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return f;
}

}  // namespace corvane

/*
 * Plays a Spring through Qt's animation clock. The constructor sets the duration from the settle
 * time, and on each tick interpolated turns progress back into seconds, asks the spring for its
 * position and mixes the two end values by it.
 */
#include "ui/SpringAnimation.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace corvane {
namespace {

template <typename T>
T mix(const T& a, const T& b, double k) {
  return a + (b - a) * k;
}

}  // namespace

SpringAnimation::SpringAnimation(const Spring& spring, QObject* parent)
    : QVariantAnimation(parent), spring_(spring) {
  // Progress must stay proportional to time, since the spring does the shaping; another easing
  // curve would bend it twice. A spring of response 0.42 and damping 0.82 settles in about 0.609
  // s, so it runs 609 ms.
  setEasingCurve(QEasingCurve::Linear);
  setDuration(qMax(1, qRound(spring_.settleTime() * 1000)));
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
  // At the settle time the spring is only within 0.001 of 1, so the last step is forced to land
  // exactly on `to`.
  const double k = progress >= 1 ? 1.0 : spring_.value(progress * duration() / 1000.0);
  // Overshoot needs values past the end, which the stock interpolators clamp; mix the common
  // types here.
  switch (to.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
      // Int ends also give doubles, keeping the fractions between steps.
      return mix(from.toDouble(), to.toDouble(), k);
    case QMetaType::QPointF:
      return mix(from.toPointF(), to.toPointF(), k);
    case QMetaType::QSizeF:
      return QSizeF(mix(from.toSizeF().width(), to.toSizeF().width(), k),
                    mix(from.toSizeF().height(), to.toSizeF().height(), k));
    case QMetaType::QRectF: {
      const QRectF a = from.toRectF(), b = to.toRectF();
      return QRectF(mix(a.x(), b.x(), k), mix(a.y(), b.y(), k), mix(a.width(), b.width(), k),
                    mix(a.height(), b.height(), k));
    }
    case QMetaType::QColor: {
      const QColor a = from.value<QColor>(), b = to.value<QColor>();
      // Colours drop the overshoot, which could push a channel outside 0 to 1.
      const double c = std::clamp(k, 0.0, 1.0);
      return QColor::fromRgbF(mix(a.redF(), b.redF(), c), mix(a.greenF(), b.greenF(), c),
                              mix(a.blueF(), b.blueF(), c), mix(a.alphaF(), b.alphaF(), c));
    }
    default:
      return QVariantAnimation::interpolated(from, to, std::clamp(k, 0.0, 1.0));
  }
}

}  // namespace corvane

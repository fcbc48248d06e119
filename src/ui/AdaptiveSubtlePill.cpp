/*
 * Fills the widget's whole rectangle with a rounded pill and reads the palette at each paint, so a
 * changed radius needs only a repaint.
 */
#include "ui/AdaptiveSubtlePill.h"

#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

AdaptiveSubtlePill::AdaptiveSubtlePill(qreal cornerRadius, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius) {}

void AdaptiveSubtlePill::setCornerRadius(qreal radius) {
  radius_ = radius;
  update();
}

void AdaptiveSubtlePill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SmoothTheme::subtlePill(p, QRectF(rect()), radius_, SmoothTheme::isDark(palette()));
}

}  // namespace corvane

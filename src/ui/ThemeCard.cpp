/*
 * Paints the theme's card behind its children, ending 3.5 pixels above the widget's bottom edge so
 * the shadow has room inside the widget.
 */
#include "ui/ThemeCard.h"

#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

ThemeCard::ThemeCard(qreal cornerRadius, QWidget* parent) : QWidget(parent), radius_(cornerRadius) {}

void ThemeCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowSpace), radius_,
                              SmoothTheme::isDark(palette()));
}

}  // namespace corvane

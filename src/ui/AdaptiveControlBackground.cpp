/*
 * Paints a rounded control background through SmoothTheme and keeps the hover flag that brightens
 * it. The flag changes through setHovered, called by the owner or, while tracking is on, by the
 * enter and leave events.
 */
#include "ui/AdaptiveControlBackground.h"

#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

AdaptiveControlBackground::AdaptiveControlBackground(qreal cornerRadius, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius) {}

void AdaptiveControlBackground::setCornerRadius(qreal radius) {
  radius_ = radius;
  update();
}

void AdaptiveControlBackground::setHovered(bool hovered) {
  // An unchanged value neither repaints nor emits, so listeners hear real changes only.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
  emit hoveredChanged(hovered_);
}

void AdaptiveControlBackground::setTracksHover(bool tracks) {
  tracksHover_ = tracks;
  setAttribute(Qt::WA_Hover, tracks);
  // With tracking off, leaveEvent no longer clears the flag, so it is cleared here.
  if (!tracks) setHovered(false);
}

void AdaptiveControlBackground::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SmoothTheme::controlBackground(p, QRectF(rect()), radius_, hovered_, SmoothTheme::isDark(palette()));
}

void AdaptiveControlBackground::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (tracksHover_) setHovered(true);
}

void AdaptiveControlBackground::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (tracksHover_) setHovered(false);
}

}  // namespace corvane

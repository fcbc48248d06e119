/*
 * Dims the screen and springs a wheel in, with both progress values sampled from one monotonic
 * clock in seconds. setPresented() retargets the backdrop and the wheel, then animate() starts a
 * repaint timer that runs until isAnimating() turns false. Painting reads the values at the
 * current time, so a late frame skips ahead instead of slowing the motion. Subclasses draw the
 * wheel at full size, and paintEvent() wraps that in the opacity and scale.
 */
#include "snapping/RadialOverlayView.h"

#include "snapping/RadialWheelPainter.h"
#include "ui/SmoothTheme.h"

#include <QPainter>

namespace corvane {

RadialOverlayView::RadialOverlayView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  clock_.start();
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    update();
    // Tested after update() has queued a repaint, so the settled state still gets its last frame.
    if (!isAnimating(now())) frameTimer_.stop();
  });
}

void RadialOverlayView::setScreenOrigin(QPointF origin) {
  if (origin == screenOrigin_) return;
  screenOrigin_ = origin;
  update();
}

double RadialOverlayView::now() const {
  return double(clock_.nsecsElapsed()) / 1e9;
}

void RadialOverlayView::setPresented(bool presented) {
  if (presented == presented_) return;
  presented_ = presented;
  const double t = now();
  backdrop_.easeOutTo(presented ? 1 : 0, 0.15, t);
  wheel_.springTo(presented ? 1 : 0, presented ? SmoothTheme::bouncySpring : SmoothTheme::snappySpring, t);
  animate();
}

void RadialOverlayView::animate() {
  update();
  if (isAnimating(now()) && !frameTimer_.isActive()) frameTimer_.start();
}

bool RadialOverlayView::isAnimating(double t) const {
  return backdrop_.isAnimating(t) || wheel_.isAnimating(t);
}

void RadialOverlayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // First displayed with the overlay already open.
  if (showsWheel()) setPresented(true);
}

void RadialOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double t = now();
  RadialWheelPainter::paintBackdrop(painter, rect(), backdrop_.value(t));
  if (!showsWheel()) return;
  const double shown = wheel_.value(t);
  if (shown <= 0) return;
  const QPointF center = localPoint(globalCenter());
  painter.save();
  painter.setOpacity(std::min(1.0, shown));
  painter.translate(center);
  // Scale runs from 0.55 to 1 about the centre. A spring value above 1 is capped for opacity but
  // still enlarges: 1.1 gives 1.045.
  const double scale = 0.55 + 0.45 * shown;
  painter.scale(scale, scale);
  painter.translate(-center);
  paintWheel(painter, center, t);
  painter.restore();
}

}  // namespace corvane

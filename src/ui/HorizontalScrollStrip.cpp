#include "ui/HorizontalScrollStrip.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace corvane {

HorizontalScrollStrip::HorizontalScrollStrip(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
}

void HorizontalScrollStrip::setContent(QWidget* content) {
  setWidget(content);
  content->setAutoFillBackground(false);
}

void HorizontalScrollStrip::wheelEvent(QWheelEvent* event) {
  // Whichever way the wheel or touchpad moves, the larger turn moves the row.
  const QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
  const bool sideways = std::abs(angle.x()) >= std::abs(angle.y());
  int delta = 0;
  if (!pixels.isNull()) {
    delta = sideways ? pixels.x() : pixels.y();
  } else {
    // One notch (120) moves the row about one icon button.
    delta = (sideways ? angle.x() : angle.y()) * 36 / 120;
  }
  // At either end, or with nothing to scroll, the turn goes on to the view around the strip.
  QScrollBar* bar = horizontalScrollBar();
  const int before = bar->value();
  bar->setValue(before - delta);
  event->setAccepted(bar->value() != before);
}

}  // namespace corvane

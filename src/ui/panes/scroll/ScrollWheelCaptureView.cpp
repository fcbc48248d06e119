#include "ui/panes/scroll/ScrollWheelCaptureView.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace corvane {

ScrollWheelCaptureView::ScrollWheelCaptureView(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  setObjectName(QStringLiteral("scrollWheelCapture"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_);
  trackMoves();
}

ScrollWheelCaptureView::~ScrollWheelCaptureView() {
  stopWatchingAncestors();
}

void ScrollWheelCaptureView::setHandlers(WheelHandler onWheelEvent, MoveHandler onMouseMove) {
  onWheelEvent_ = std::move(onWheelEvent);
  onMouseMove_ = std::move(onMouseMove);
}

bool ScrollWheelCaptureView::captures(QPointF local) const {
  return QRectF(rect())
      .adjusted(-kCaptureMargin, -kCaptureMargin, kCaptureMargin, kCaptureMargin)
      .contains(local);
}

bool ScrollWheelCaptureView::deliver(QWheelEvent& event, QPointF local) {
  if (!captures(local)) return false;
  event.accept();
  if (onWheelEvent_) {
    ScrollWheelInput input = ScrollWheelInput::fromQt(event);
    input.location = local;
    onWheelEvent_(input);
  }
  return true;
}

void ScrollWheelCaptureView::wheelEvent(QWheelEvent* event) {
  // Outside the margin (a gesture that began here and wandered off) the page gets it.
  if (!deliver(*event, event->position())) event->ignore();
}

bool ScrollWheelCaptureView::eventFilter(QObject* watched, QEvent* event) {
  // A wheel event beside the canvas that nothing under the pointer took climbs through the
  // ancestors towards the scrolling page; the first ancestor it reaches hands it over instead.
  if (event->type() == QEvent::Wheel && watched != this && isVisible()) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (deliver(*wheel, mapFromGlobal(wheel->globalPosition()))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ScrollWheelCaptureView::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove_) onMouseMove_(event->position());
  QWidget::mouseMoveEvent(event);
}

void ScrollWheelCaptureView::mousePressEvent(QMouseEvent* event) {
  // A click counts as a pointer move.
  if (onMouseMove_) onMouseMove_(event->position());
  QWidget::mousePressEvent(event);
}

void ScrollWheelCaptureView::trackMoves() {
  // Moves reach it without a button held or focus. Qt drops a move without a button at the
  // widget under the pointer unless that widget tracks the mouse, so the canvas and everything on
  // it track too; they ignore the move, and it climbs to this view.
  setMouseTracking(true);
  content_->setMouseTracking(true);
  for (QWidget* child : content_->findChildren<QWidget*>()) child->setMouseTracking(true);
}

void ScrollWheelCaptureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  trackMoves();  // also what was added to the canvas since
  // The chain is read when shown: the pane is placed in its scroll area after it is built.
  watchAncestors();
}

void ScrollWheelCaptureView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stopWatchingAncestors();
}

void ScrollWheelCaptureView::watchAncestors() {
  stopWatchingAncestors();
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    w->installEventFilter(this);
    ancestors_ << w;
  }
}

void ScrollWheelCaptureView::stopWatchingAncestors() {
  for (const QPointer<QWidget>& w : std::as_const(ancestors_))
    if (w) w->removeEventFilter(this);
  ancestors_.clear();
}

}  // namespace corvane

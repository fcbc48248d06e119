#pragma once

#include "ui/panes/scroll/ScrollWheelInput.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {

// Wraps the scroll studio's canvas: hands every wheel event over it, or up to 10 pt beside it,
// to the wheel handler instead of letting the page around it scroll, and reports pointer moves
// and clicks over it. Wheel events further out reach the page as usual.
class ScrollWheelCaptureView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCaptureMargin = 10;
  using WheelHandler = std::function<void(const ScrollWheelInput&)>;
  using MoveHandler = std::function<void(QPointF)>;

  explicit ScrollWheelCaptureView(QWidget* content, QWidget* parent = nullptr);
  ~ScrollWheelCaptureView() override;

  // Without a wheel handler captured events are dropped. Locations are in this view's
  // coordinates.
  void setHandlers(WheelHandler onWheelEvent, MoveHandler onMouseMove);
  QWidget* content() const { return content_; }
  // Whether a wheel event at `local` is the canvas's.
  bool captures(QPointF local) const;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool deliver(QWheelEvent& event, QPointF local);
  void trackMoves();
  void watchAncestors();
  void stopWatchingAncestors();

  QWidget* content_;
  WheelHandler onWheelEvent_;
  MoveHandler onMouseMove_;
  // The widgets a wheel event beside the canvas passes through when nothing takes it.
  QList<QPointer<QWidget>> ancestors_;
};

}  // namespace corvane

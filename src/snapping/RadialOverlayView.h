#pragma once

#include "snapping/AnimatedValue.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QWidget>

namespace corvane {

// What the window dial's and the radial menu's views share: they fill a panel that
// covers one screen, dim it while presented and draw their wheel around the manager's
// centre, which arrives in global space (y down) and is placed relative to the top-left
// corner of the screen the panel covers. Subclasses paint the wheel.
class RadialOverlayView : public QWidget {
  Q_OBJECT

 public:
  explicit RadialOverlayView(QWidget* parent = nullptr);

  // The global top-left corner of the screen the panel covers; the panel sets it.
  void setScreenOrigin(QPointF origin);
  QPointF screenOrigin() const { return screenOrigin_; }
  // A global point in this view's coordinates.
  QPointF localPoint(QPointF global) const { return global - screenOrigin_; }

  bool isPresented() const { return presented_; }

 protected:
  // Follows the manager's visibility: true springs the wheel in and dims the screen.
  void setPresented(bool presented);
  double now() const;
  // Repaints every frame while an animation runs.
  void animate();
  virtual bool isAnimating(double now) const;
  // Paints the wheel centred at `center` (view coordinates), at full size and opacity.
  virtual void paintWheel(QPainter& painter, QPointF center, double now) = 0;
  // Whether the manager shows a wheel now.
  virtual bool showsWheel() const = 0;
  virtual QPointF globalCenter() const = 0;

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QPointF screenOrigin_;
  bool presented_ = false;
  AnimatedValue backdrop_;
  AnimatedValue wheel_;
  QElapsedTimer clock_;
  QTimer frameTimer_;
};

}  // namespace corvane

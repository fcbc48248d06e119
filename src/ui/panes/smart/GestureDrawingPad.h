#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <vector>

namespace corvane {

// The surface a gesture is drawn on: one press-drag-release stroke of the left button, captured
// as points in the pad's own coordinates (origin top-left, y down, not clipped to the pad) and
// drawn as it grows. A press starts a new stroke, every drag adds a point (no filtering), the
// release adds the last one and reports the whole stroke. The pad neither smooths nor
// recognises anything.
//
// The host keeps the stroke it stores and hands it back with syncWithHost: an empty list clears
// the pad, a list given to an empty pad is shown, and anything else (a stroke on both sides,
// also one being drawn) is left alone.
class GestureDrawingPad : public QWidget {
  Q_OBJECT
 public:
  explicit GestureDrawingPad(QWidget* parent = nullptr);

  const std::vector<QPointF>& points() const { return points_; }
  // Points the stroke holds without growing its storage.
  size_t capacity() const { return points_.capacity(); }
  void syncWithHost(const std::vector<QPointF>& hostPoints);

  // Both show from the next redraw on.
  void setStrokeColor(const QColor& color) { strokeColor_ = color; }
  void setStrokeWidth(double width) { strokeWidth_ = width; }
  QColor strokeColor() const { return strokeColor_; }
  double strokeWidth() const { return strokeWidth_; }
  // The stroke is clipped to a rounded rectangle of this radius (0: the plain rectangle).
  void setCornerRadius(double radius) { cornerRadius_ = radius; }

 signals:
  void strokeEnded(const std::vector<QPointF>& points);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QPointF> points_;
  QColor strokeColor_ = QColor::fromRgbF(0.08f, 0.52f, 1.0f, 1.0f);
  double strokeWidth_ = 4.0;
  double cornerRadius_ = 0;
  bool drawing_ = false;
};

}  // namespace corvane

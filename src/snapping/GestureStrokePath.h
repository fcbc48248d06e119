#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace corvane {

// The smoothed line through a gesture's points, grown one point at a time: a quadratic
// curve to the midpoint of each pair with the earlier point as control, then a straight
// piece to the last point. Appending costs the same at the 2,000th point as at the
// second, so the stroke is never rebuilt while the user draws.
class GestureStrokePath {
 public:
  void clear();
  void append(QPointF point);
  // Brings the stroke up to `points`: appends only the new ones when they continue the
  // points taken so far, else starts again from them.
  void sync(const std::vector<QPointF>& points);

  int count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  QPointF lastPoint() const { return last_; }

  // Up to the last midpoint: the start, then one curve per later point. For one point
  // it is empty (the stroke is a dot).
  const QPainterPath& body() const { return body_; }
  // From the last midpoint to the last point (null with fewer than two points).
  QLineF tail() const;
  // The whole stroke as one path: empty; a circle of diameter 4 around a single point;
  // else body then tail. Built on each call.
  QPainterPath path() const;
  // The exact bounds of the stroke's centre line.
  QRectF bounds() const;

 private:
  QPainterPath body_;
  QPointF first_;
  QPointF last_;
  QPointF lastMid_;
  int count_ = 0;
  QRectF bodyBounds_;  // of body(); may have no area
};

}  // namespace corvane

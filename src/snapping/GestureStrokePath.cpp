/*
 * Grows a smoothed curve from points and keeps its bounding box up to date alongside. append adds
 * one curve that ends at a midpoint, because the next point decides how the line goes on; the
 * straight remainder to the last point is worked out when asked for. sync feeds append, and starts
 * over when the given list is not a continuation.
 */
#include "snapping/GestureStrokePath.h"

#include <algorithm>

namespace corvane {

namespace {

QPointF midpoint(QPointF a, QPointF b) {
  return (a + b) / 2;
}

// One coordinate's extremes over the quadratic from a through control c to b.
void quadExtremes(double a, double c, double b, double& low, double& high) {
  low = std::min(a, b);
  high = std::max(a, b);
  const double denominator = a - 2 * c + b;
  // The coordinate changes at a constant rate here, so the ends are the extremes.
  if (denominator == 0) return;
  // The curve turns where its derivative is zero. For a = 0, c = 10, b = 0, t is 0.5 and v is 5,
  // so the range is 0 to 5 and stops short of the control.
  const double t = (a - c) / denominator;
  if (t <= 0 || t >= 1) return;
  const double u = 1 - t;
  const double v = u * u * a + 2 * u * t * c + t * t * b;
  low = std::min(low, v);
  high = std::max(high, v);
}

// The union of two boxes, keeping boxes without area (QRectF::united drops them).
QRectF unite(const QRectF& a, const QRectF& b) {
  return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

QRectF quadBounds(QPointF a, QPointF c, QPointF b) {
  double x0, x1, y0, y1;
  quadExtremes(a.x(), c.x(), b.x(), x0, x1);
  quadExtremes(a.y(), c.y(), b.y(), y0, y1);
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

}  // namespace

void GestureStrokePath::clear() {
  body_.clear();
  count_ = 0;
  bodyBounds_ = QRectF();
}

void GestureStrokePath::append(QPointF point) {
  if (count_ == 0) {
    body_.moveTo(point);
    first_ = last_ = lastMid_ = point;
    count_ = 1;
    bodyBounds_ = QRectF(point, point);
    return;
  }
  // For (0, 0), (10, 0), (10, 10) the curves end at (5, 0) and (10, 5). lastMid_ and last_ are
  // this curve's start and control, so they change only after the bounds are taken.
  const QPointF mid = midpoint(last_, point);
  body_.quadTo(last_, mid);
  bodyBounds_ = unite(bodyBounds_, quadBounds(lastMid_, last_, mid));
  lastMid_ = mid;
  last_ = point;
  ++count_;
}

void GestureStrokePath::sync(const std::vector<QPointF>& points) {
  // With 40 points taken and 43 given, the 1st and 40th must match, then the last three are
  // appended; a shorter list starts over.
  const bool continues = count_ > 0 && size_t(count_) <= points.size() && points.front() == first_ &&
                         points[size_t(count_) - 1] == last_;
  if (!continues) clear();
  for (size_t i = size_t(count_); i < points.size(); ++i) append(points[i]);
}

QRectF GestureStrokePath::bounds() const {
  if (count_ == 0) return QRectF();
  if (count_ == 1) return QRectF(last_.x() - 2, last_.y() - 2, 4, 4);
  // The tail may run left or up, and unite needs the edges in order.
  return unite(bodyBounds_, QRectF(lastMid_, last_).normalized());
}

QLineF GestureStrokePath::tail() const {
  return count_ >= 2 ? QLineF(lastMid_, last_) : QLineF();
}

QPainterPath GestureStrokePath::path() const {
  QPainterPath path;
  if (count_ == 0) return path;
  if (count_ == 1) {
    path.addEllipse(QRectF(last_.x() - 2, last_.y() - 2, 4, 4));
    return path;
  }
  path = body_;
  path.lineTo(last_);
  return path;
}

}  // namespace corvane

/*
 * Recognises a stroke by comparing it point by point with stored templates. Strokes and templates
 * pass through the same steps: resampling to kPointCount evenly spaced points, scaling to a common
 * size and centring on the mean point. Points are compared in drawing order, so the same shape
 * drawn backwards is a different gesture. Direction gates first rule out templates whose net or
 * starting angle is too far off, then the closest remaining one wins if it reaches the caller's
 * threshold. Built-in templates are filled in by the constructor, while recorded ones are replaced
 * as a whole under a mutex and read through a shared snapshot.
 */
#include "engine/GestureRecognizer.h"

#include "model/CustomGesture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNormalizedSize = 200;
constexpr double kMaxAspect = 4.5;
// The gates are 60 degrees for the net direction and about 78 for the start. A stroke heading 70
// degrees below horizontal can therefore never match a swipe to the right.
constexpr double kNetGate = kPi / 3;
constexpr double kStartGate = kPi / 2.3;
// About 141.4, the mean point distance at which a score falls to 0. A mean distance of 14.1 scores
// 0.9, and one of 42.4 scores 0.7.
const double kHalfDiagonal = 0.5 * std::sqrt(kNormalizedSize * kNormalizedSize * 2);

using Stroke = std::array<QPointF, GestureRecognizer::kPointCount>;

double distance(QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  return std::sqrt(dx * dx + dy * dy);
}

// Writes exactly out.size() points of an input with at least two points. The
// current segment's start point stands in for the point the classic algorithm
// inserts, so nothing is copied or allocated.
void resampleInto(std::span<const QPointF> in, std::span<QPointF> out) {
  const size_t n = out.size();
  if (n == 0) return;
  const double interval = n > 1 ? GestureRecognizer::pathLength(in) / double(n - 1) : 0;
  // Also true for a single output point and for a length that is not a number; the output is then
  // the first point repeated.
  if (!(interval > 0)) {
    std::fill(out.begin(), out.end(), in.front());
    return;
  }
  size_t count = 0;
  out[count++] = in.front();
  double accumulated = 0;
  QPointF a = in.front();
  size_t i = 1;
  // Rounding can leave the running length just short of the last interval; the input's end point
  // then fills what is still open.
  while (i < in.size() && count < n) {
    const QPointF b = in[i];
    const double d = distance(a, b);
    if (accumulated + d >= interval) {
      // The division is sound because accumulated stays below interval, so a zero-length segment
      // never gets here. With an interval of 5, 3 already covered and a segment of 8, t is 0.25, a
      // point 2 along the segment.
      const double t = (interval - accumulated) / d;
      const QPointF q(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
      out[count++] = q;
      // The index stays put, so one long segment can yield several points.
      a = q;
      accumulated = 0;
    } else {
      accumulated += d;
      a = b;
      ++i;
    }
  }
  while (count < n) out[count++] = in.back();
}

void normalizeInPlace(std::span<QPointF> points) {
  if (points.empty()) return;
  double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  // The floor of 1 avoids dividing by zero for a level or upright line. A 90 by 20 stroke has an
  // aspect of exactly 4.5 and is still stretched to a square; a 100 by 20 one is scaled by 2 both
  // ways, to 200 by 40.
  double w = std::max(maxX - minX, 1.0);
  double h = std::max(maxY - minY, 1.0);
  // A stroke that is nearly a line keeps its aspect; stretching it would blow up the jitter.
  if (w / h > kMaxAspect || h / w > kMaxAspect) w = h = std::max(w, h);
  double cx = 0, cy = 0;
  for (QPointF& p : points) {
    p = QPointF((p.x() - minX) * kNormalizedSize / w, (p.y() - minY) * kNormalizedSize / h);
    cx += p.x();
    cy += p.y();
  }
  cx /= double(points.size());
  cy /= double(points.size());
  // Centring on the mean point makes the comparison independent of where the stroke was drawn.
  for (QPointF& p : points) p -= QPointF(cx, cy);
}

// With y growing downwards, pi/2 points down and -pi/2 up. A zero vector gives 0.
double angleOf(QPointF v) {
  return std::atan2(v.y(), v.x());
}

// Difference of two angles brought into [-pi, pi].
double angleDelta(double angle, double expected) {
  // Plain subtraction fails at the wrap: a leftward stroke measured at -3.1 against an expected pi
  // differs by -6.24, which becomes about 0.04.
  return std::remainder(angle - expected, 2 * kPi);
}

}  // namespace

// Starting with an empty list rather than a null pointer lets recognize() read the snapshot
// without a check.
GestureRecognizer::GestureRecognizer()
    : customTemplates_(std::make_shared<const std::vector<GestureTemplate>>()) {
  loadDefaultTemplates();
}

GestureRecognizer& GestureRecognizer::shared() {
  static GestureRecognizer instance;
  return instance;
}

double GestureRecognizer::pathLength(std::span<const QPointF> points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
  return length;
}

std::vector<QPointF> GestureRecognizer::resample(std::span<const QPointF> points, int n) {
  // Too short to have a path, such input comes back unchanged instead of as n points.
  if (points.size() < 2) return {points.begin(), points.end()};
  std::vector<QPointF> out(size_t(std::max(n, 0)));
  resampleInto(points, out);
  return out;
}

std::vector<QPointF> GestureRecognizer::normalize(std::span<const QPointF> points) {
  std::vector<QPointF> out(points.begin(), points.end());
  normalizeInPlace(out);
  return out;
}

std::optional<GestureRecognitionResult> GestureRecognizer::recognize(std::span<const QPointF> points,
                                                                     double threshold) const {
  // The negated comparison also turns away strokes with non-finite coordinates.
  if (points.size() < 2 || !(pathLength(points) >= kMinimumPathLength)) return std::nullopt;

  Stroke resampled;
  resampleInto(points, resampled);
  // The unscaled copy is kept for the angles, since scaling each axis by itself turns directions:
  // 100 right and 50 down is about 27 degrees before it and 45 after.
  Stroke normalized = resampled;
  normalizeInPlace(normalized);

  const QPointF first = resampled.front();
  const QPointF last = resampled.back();
  // The start direction spans the first five resampled points, so jitter between the first two
  // does not decide it.
  const QPointF early = resampled[std::min<size_t>(4, resampled.size() - 1)];
  const double netAngle = angleOf(last - first);
  const double startAngle = angleOf(early - first);

  double bestScore = 0;
  const GestureTemplate* best = nullptr;
  auto consider = [&](const GestureTemplate& candidate) {
    // A template without an expected angle skips that gate.
    if (candidate.expectedNetAngle && std::abs(angleDelta(netAngle, *candidate.expectedNetAngle)) > kNetGate)
      return;
    if (candidate.expectedStartAngle &&
        std::abs(angleDelta(startAngle, *candidate.expectedStartAngle)) > kStartGate)
      return;
    // A template with another point count keeps an infinite distance, scores 0 and so cannot win.
    double d = std::numeric_limits<double>::infinity();
    if (candidate.normalizedPoints.size() == normalized.size()) {
      double sum = 0;
      for (size_t i = 0; i < normalized.size(); ++i)
        sum += distance(normalized[i], candidate.normalizedPoints[i]);
      d = sum / double(normalized.size());
    }
    const double score = std::max(1 - d / kHalfDiagonal, 0.0);
    // Strictly greater, so the earlier template keeps a tie and a score of 0 is no match even at a
    // threshold of 0.
    if (score > bestScore) {
      bestScore = score;
      best = &candidate;
    }
  };
  // Recorded gestures first, so they win ties against the built-in shapes.
  const auto custom = customSnapshot();
  // The local snapshot must live until the result is built, because best may point into it while
  // another thread installs a new set.
  for (const GestureTemplate& t : *custom) consider(t);
  for (const GestureTemplate& t : builtInTemplates_) consider(t);

  if (!best || bestScore < threshold) return std::nullopt;
  return GestureRecognitionResult{best->identifier, best->shapeID, bestScore, best->name, best->isCustom};
}

// Replaces the whole recorded set, so disabled gestures and those with fewer than two points
// vanish from matching. The gesture's id becomes the result's identifier, by which
// GestureManager::boundAction() finds the action.
void GestureRecognizer::updateCustomTemplates(std::span<const CustomGesture> gestures) {
  std::vector<GestureTemplate> templates;
  for (const CustomGesture& gesture : gestures) {
    if (!gesture.isEnabled) continue;
    const std::vector<QPointF> points = gesture.cgPoints();
    if (auto t = customTemplate(gesture.id, gesture.name, points)) templates.push_back(std::move(*t));
  }
  setCustomTemplates(std::move(templates));
}

void GestureRecognizer::setCustomTemplates(std::vector<GestureTemplate> templates) {
  auto snapshot = std::make_shared<const std::vector<GestureTemplate>>(std::move(templates));
  std::lock_guard lock(customMutex_);
  customTemplates_.swap(snapshot);  // the old set is let go outside the lock, with `snapshot`
}

std::shared_ptr<const std::vector<GestureRecognizer::GestureTemplate>> GestureRecognizer::customSnapshot() const {
  // The lock covers only the copy of the pointer; matching runs without it.
  std::lock_guard lock(customMutex_);
  return customTemplates_;
}

std::optional<GestureRecognizer::GestureTemplate> GestureRecognizer::customTemplate(
    const QString& identifier, const QString& name, std::span<const QPointF> points) {
  if (points.size() < 2) return std::nullopt;
  Stroke resampled;
  resampleInto(points, resampled);
  // Both directions are taken before normalising, as recognize() does, so the angles are
  // comparable.
  const QPointF net = resampled.back() - resampled.front();
  const QPointF start = resampled[std::min<size_t>(4, resampled.size() - 1)] - resampled.front();
  GestureTemplate t;
  t.identifier = identifier;
  t.name = name;
  t.normalizedPoints = normalize(resampled);
  // Closed strokes (the ends close together) have no meaningful net direction.
  if (std::hypot(net.x(), net.y()) > kClosedStrokeDistance) t.expectedNetAngle = angleOf(net);
  t.expectedStartAngle = angleOf(start);
  t.isCustom = true;
  return t;
}

void GestureRecognizer::loadDefaultTemplates() {
  auto circle = [](bool clockwise) {
    std::vector<QPointF> points;
    for (int i = 0; i <= 24; ++i) {
      // Both circles start at the top, (100, 20). A quarter of the way on, at i = 6, the clockwise
      // one is at (180, 100) and the other at (20, 100). The 25th point closes the loop, hence no
      // net angle in the table.
      const double theta = (i / (clockwise ? 24.0 : -24.0)) * 2 * kPi - kPi / 2;
      points.emplace_back(100 + 80 * std::cos(theta), 100 + 80 * std::sin(theta));
    }
    return points;
  };
  struct Source {
    GestureShapeID shape;
    std::vector<QPointF> points;
    std::optional<double> startAngle;
    std::optional<double> netAngle;
  };
  using S = GestureShapeID;
  // This order decides ties between built-in shapes.
  const Source sources[] = {
      {S::swipeRight, {{0, 100}, {200, 100}}, 0, 0},
      {S::swipeLeft, {{200, 100}, {0, 100}}, kPi, kPi},
      {S::swipeDown, {{100, 0}, {100, 200}}, kPi / 2, kPi / 2},
      {S::swipeUp, {{100, 200}, {100, 0}}, -kPi / 2, -kPi / 2},
      {S::cornerDownRight, {{20, 20}, {20, 180}, {180, 180}}, kPi / 2, kPi / 4},
      {S::cornerDownLeft, {{180, 20}, {180, 180}, {20, 180}}, kPi / 2, 3 * kPi / 4},
      {S::cornerUpRight, {{20, 180}, {20, 20}, {180, 20}}, -kPi / 2, -kPi / 4},
      {S::cornerUpLeft, {{180, 180}, {180, 20}, {20, 20}}, -kPi / 2, -3 * kPi / 4},
      {S::checkmark, {{20, 90}, {65, 170}, {180, 25}}, kPi / 3, -0.3},
      {S::circleClockwise, circle(true), 0, std::nullopt},
      {S::circleCounterClockwise, circle(false), kPi, std::nullopt},
      {S::zigzagZ, {{30, 30}, {170, 30}, {30, 170}, {170, 170}}, 0, kPi / 4},
      {S::uShape, {{30, 30}, {30, 140}, {60, 175}, {140, 175}, {170, 140}, {170, 30}}, kPi / 2, 0},
  };
  builtInTemplates_.clear();
  for (const Source& source : sources) {
    GestureTemplate t;
    t.identifier = toString(source.shape);
    t.shapeID = source.shape;
    t.name = displayName(source.shape);
    // The same point count as a live stroke is required, or recognize() would score the template
    // 0.
    t.normalizedPoints = normalize(resample(source.points, kPointCount));
    // Built-in angles come from the table instead of being measured from the points as in
    // customTemplate(); the checkmark's are rounded.
    t.expectedStartAngle = source.startAngle;
    t.expectedNetAngle = source.netAngle;
    builtInTemplates_.push_back(std::move(t));
  }
}

}  // namespace corvane

/*
 * Compares a stroke grown point by point with the same path built from scratch by reference(). One
 * test grows strokes with append(); the other hands whole lists to sync(), which must add just the
 * new points or start over.
 */
#include "snapping/GestureStrokePath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

namespace {

// Jumps 25 to either side of a slowly falling line, so the bounds keep changing. For n = 3 the
// points are (10, 75), (13, 125.5) and (16, 76).
std::vector<QPointF> zigzag(int n) {
  std::vector<QPointF> points;
  for (int i = 0; i < n; ++i) points.emplace_back(10 + i * 3.0, 100 + ((i % 2) ? 25.0 : -25.0) + i * 0.5);
  return points;
}

// The path the stroke must equal, built from scratch.
QPainterPath reference(const std::vector<QPointF>& p) {
  QPainterPath path;
  if (p.empty()) return path;
  if (p.size() == 1) {
    path.addEllipse(QRectF(p[0].x() - 2, p[0].y() - 2, 4, 4));
    return path;
  }
  path.moveTo(p[0]);
  // Each point but the last is a control point and each curve ends at a midpoint, so neighbouring
  // curves meet without a corner. For (50, 60) and (150, 60) the curve ends at (100, 60), and the
  // closing line covers the rest.
  for (size_t i = 1; i < p.size(); ++i) path.quadTo(p[i - 1], (p[i - 1] + p[i]) / 2);
  path.lineTo(p.back());
  return path;
}

}  // namespace

TEST(GestureStrokePathTest, NoneOneTwoAndManyPoints) {
  GestureStrokePath stroke;
  EXPECT_TRUE(stroke.path().isEmpty());
  EXPECT_TRUE(stroke.bounds().isNull());

  stroke.append({50, 60});
  // A dot of diameter 4.
  EXPECT_EQ(stroke.path().boundingRect(), QRectF(48, 58, 4, 4));
  EXPECT_TRUE(stroke.tail().isNull());

  // Two points: from the first through their midpoint to the second, a straight segment.
  stroke.append({150, 60});
  const QPainterPath two = stroke.path();
  EXPECT_EQ(two, reference({{50, 60}, {150, 60}}));
  EXPECT_EQ(two.pointAtPercent(0), QPointF(50, 60));
  EXPECT_EQ(two.pointAtPercent(1), QPointF(150, 60));
  EXPECT_EQ(stroke.tail(), QLineF(QPointF(100, 60), QPointF(150, 60)));
  EXPECT_EQ(two.boundingRect().height(), 0);

  for (int n : {3, 10, 200}) {
    SCOPED_TRACE(n);
    const std::vector<QPointF> points = zigzag(n);
    GestureStrokePath grown;
    for (QPointF p : points) grown.append(p);
    EXPECT_EQ(grown.count(), n);
    EXPECT_EQ(grown.path(), reference(points));
    // The edges get a tiny tolerance, as the two rectangles may be rounded differently.
    const QRectF exact = reference(points).boundingRect();
    EXPECT_NEAR(grown.bounds().left(), exact.left(), 1e-9);
    EXPECT_NEAR(grown.bounds().top(), exact.top(), 1e-9);
    EXPECT_NEAR(grown.bounds().right(), exact.right(), 1e-9);
    EXPECT_NEAR(grown.bounds().bottom(), exact.bottom(), 1e-9);
  }
}

TEST(GestureStrokePathTest, SyncAppendsWhatIsNewAndRestartsOnAnotherStroke) {
  std::vector<QPointF> points = zigzag(5);
  GestureStrokePath stroke;
  stroke.sync(points);
  EXPECT_EQ(stroke.count(), 5);
  // Element 0 is the starting move, so element 1 opens the first curve.
  const QPainterPath::Element firstCurve = stroke.body().elementAt(1);

  points.push_back({90, 90});
  points.push_back({95, 80});
  stroke.sync(points);
  // Five points were known and seven came in. A count of 12 would mean that the old ones had been
  // added again.
  EXPECT_EQ(stroke.count(), 7);
  EXPECT_EQ(stroke.path(), reference(points));
  EXPECT_EQ(QPointF(stroke.body().elementAt(1)), QPointF(firstCurve));

  // The manager emptied the points, then a new stroke began elsewhere.
  stroke.sync({});
  EXPECT_TRUE(stroke.isEmpty());
  const std::vector<QPointF> next = {{400, 400}, {420, 410}};
  stroke.sync(next);
  EXPECT_EQ(stroke.path(), reference(next));

  // A replaced list of the same length is taken as a new stroke.
  const std::vector<QPointF> replaced = {{400, 400}, {300, 300}};
  // Length and first point are the same as before, so only the last point tells the two lists
  // apart.
  stroke.sync(replaced);
  EXPECT_EQ(stroke.path(), reference(replaced));
}

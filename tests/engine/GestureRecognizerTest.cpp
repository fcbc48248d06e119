/*
 * Tests stroke recognition, from the geometry helpers up to whole strokes. Synthetic polylines are
 * densified, often redrawn at another scale with seeded jitter, and passed to recognize, which
 * compares the resampled and normalised stroke with built-in and custom templates and returns the
 * best one that passes a threshold. A template may also carry expected net and start angles, which
 * rule it out by direction whatever its score. Tests that recognise strokes build their own
 * recognizer, so custom templates set in one do not reach another. The y axis points down, so an
 * angle of pi/2 means downward.
 */
#include "engine/GestureRecognizer.h"

#include "engine/GestureShapes.h"
#include "model/CustomGesture.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <numbers>

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// Both ends are included, which is why the step divides by count - 1. The count must be at least
// 2: with 1 the division is 0/0 and the only point becomes NaN.
std::vector<QPointF> line(QPointF from, QPointF to, int count) {
  std::vector<QPointF> points;
  for (int i = 0; i < count; ++i) points.push_back(from + (to - from) * (double(i) / (count - 1)));
  return points;
}

// The loop includes i = 40, so there are 41 points and the last falls back on the first, at the
// top (100, 20). With y downward, a growing theta runs clockwise on screen: at i = 10 theta is 0
// and the point is (180, 100), on the right.
std::vector<QPointF> circle(bool clockwise) {
  std::vector<QPointF> points;
  for (int i = 0; i <= 40; ++i) {
    const double theta = (clockwise ? 1 : -1) * (i / 40.0) * 2 * kPi - kPi / 2;
    points.emplace_back(100 + 80 * std::cos(theta), 100 + 80 * std::sin(theta));
  }
  return points;
}

// The corners must not be empty, because densify reads the last one; a single corner gives a
// single raw point. The points stay in drawing units, and turning them into a template is left to
// updateCustomTemplates.
CustomGesture recorded(const QString& id, const QString& name, const std::vector<QPointF>& corners) {
  CustomGesture gesture;
  gesture.id = id;
  gesture.name = name;
  for (const QPointF& p : densify(corners)) gesture.rawPoints.push_back({p.x(), p.y()});
  gesture.action = ButtonAction::systemAction(SystemAction::missionControl);
  return gesture;
}

// Needs at least one point, since points[0] seeds all four extremes.
QRectF bounds(const std::vector<QPointF>& points) {
  double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
  }
  return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

}  // namespace

TEST(GestureRecognizer, BuiltInTemplatesFollowTheirTableOrderNotTheShapeOrder) {
  GestureRecognizer recognizer;
  using S = GestureShapeID;
  // Positions matter: the loop compares index by index, and the checks after it address the
  // checkmark as 8 and the circles as 9 and 10. A template inserted before them shifts those
  // numbers.
  const S expected[] = {S::swipeRight,
                        S::swipeLeft,
                        S::swipeDown,
                        S::swipeUp,
                        S::cornerDownRight,
                        S::cornerDownLeft,
                        S::cornerUpRight,
                        S::cornerUpLeft,
                        S::checkmark,
                        S::circleClockwise,
                        S::circleCounterClockwise,
                        S::zigzagZ,
                        S::uShape};
  const auto& templates = recognizer.builtInTemplates();
  ASSERT_EQ(templates.size(), std::size(expected));
  for (size_t i = 0; i < templates.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(templates[i].shapeID, expected[i]);
    EXPECT_EQ(templates[i].identifier, toString(expected[i]));
    EXPECT_EQ(templates[i].name, displayName(expected[i]));
    // Must agree with the default count of resample, because a template with another number of
    // points cannot match a stroke.
    EXPECT_EQ(templates[i].normalizedPoints.size(), 32u);
    EXPECT_FALSE(templates[i].isCustom);
    EXPECT_TRUE(templates[i].expectedStartAngle.has_value());
  }
  // The ends of a circle meet, so the direction from first to last point says nothing and there is
  // no net angle to expect.
  EXPECT_FALSE(templates[9].expectedNetAngle.has_value());
  EXPECT_FALSE(templates[10].expectedNetAngle.has_value());
  EXPECT_DOUBLE_EQ(*templates[8].expectedNetAngle, -0.3);
  EXPECT_TRUE(recognizer.customTemplates().empty());
}

TEST(GestureRecognizer, EachBuiltInShapeDrawnAgainIsRecognised) {
  GestureRecognizer recognizer;
  struct Case {
    GestureShapeID shape;
    std::vector<QPointF> corners;
  } cases[] = {
      {GestureShapeID::swipeRight, {{0, 0}, {300, 2}}},
      {GestureShapeID::swipeLeft, {{300, 2}, {0, 0}}},
      {GestureShapeID::swipeDown, {{5, 0}, {0, 250}}},
      {GestureShapeID::swipeUp, {{0, 250}, {5, 0}}},
      {GestureShapeID::cornerDownRight, {{0, 0}, {0, 100}, {100, 100}}},
      {GestureShapeID::cornerDownLeft, {{100, 0}, {100, 100}, {0, 100}}},
      {GestureShapeID::cornerUpRight, {{0, 100}, {0, 0}, {100, 0}}},
      {GestureShapeID::cornerUpLeft, {{100, 100}, {100, 0}, {0, 0}}},
      {GestureShapeID::checkmark, {{20, 90}, {65, 170}, {180, 25}}},
      {GestureShapeID::circleClockwise, circle(true)},
      {GestureShapeID::circleCounterClockwise, circle(false)},
      {GestureShapeID::zigzagZ, {{30, 30}, {170, 30}, {30, 170}, {170, 170}}},
      {GestureShapeID::uShape, {{30, 30}, {30, 150}, {100, 175}, {170, 150}, {170, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.shape).toStdString());
    // Redraw shakes the points before it scales them, so a jitter of 2 becomes 1.2 at scale 0.6
    // and 5 at 2.5. The shortest strokes here, the 200-unit corners, are still 120 units long at
    // 0.6, well above the minimum length.
    for (double scale : {0.6, 2.5}) {
      const auto stroke = redraw(densify(c.corners), scale, {400, 300}, 2, 7);
      const auto result = recognizer.recognize(stroke, 0.7);
      ASSERT_TRUE(result.has_value()) << scale;
      EXPECT_EQ(result->shapeID, c.shape) << scale;
      EXPECT_EQ(result->identifier, toString(c.shape));
      EXPECT_EQ(result->name, displayName(c.shape));
      EXPECT_FALSE(result->isCustom);
    }
  }
}

TEST(GestureRecognizer, StraightStrokeMatchesItsDirectionOnly) {
  GestureRecognizer recognizer;
  const auto right = line({0, 0}, {300, 2}, 300);
  const auto result = recognizer.recognize(right, 0.7);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->shapeID, GestureShapeID::swipeRight);
  EXPECT_GT(result->score, 0.97);

  std::vector<QPointF> left(right.rbegin(), right.rend());
  // Threshold 0 turns nothing away for a low score, so this shows that swipeLeft is the best
  // candidate and not merely the one that passes.
  const auto reversed = recognizer.recognize(left, 0);
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->shapeID, GestureShapeID::swipeLeft);
  EXPECT_GT(reversed->score, 0.97);
}

TEST(GestureRecognizer, ShortOrTinyStrokesGiveNothing) {
  GestureRecognizer recognizer;
  const std::vector<QPointF> none;
  const std::vector<QPointF> one = {{10, 10}};
  // The minimum path length lies between these two strokes: 34.9 is refused even at threshold 0,
  // and 35.0 is accepted. Both have 20 points, so length decides and not the count.
  const auto short1 = line({0, 0}, {34.9, 0}, 20);
  const auto enough = line({0, 0}, {35.0, 0}, 20);
  // The ends are 100 apart, but the NaN point spoils the length of both segments beside it, and
  // with them the sum.
  const std::vector<QPointF> notFinite = {{0, 0}, {std::nan(""), 0}, {100, 0}};
  EXPECT_FALSE(recognizer.recognize(none, 0));
  EXPECT_FALSE(recognizer.recognize(one, 0));
  EXPECT_FALSE(recognizer.recognize(short1, 0));
  EXPECT_FALSE(recognizer.recognize(notFinite, 0));
  EXPECT_TRUE(recognizer.recognize(enough, 0.7));
}

TEST(GestureRecognizer, DirectionGatesSkipCandidatesBeforeDistance) {
  // A recorded twin of an L drawn down then right scores about 1 unless a gate skips it.
  GestureRecognizer recognizer;
  const auto stroke = densify({{0, 0}, {0, 100}, {100, 100}});
  // The stroke starts straight down, at pi/2, and runs from (0, 0) to (100, 100), a net angle of
  // pi/4. The cases below shift the expected angles away from these two values.
  auto twin = *GestureRecognizer::customTemplate("twin", "Twin", stroke);
  ASSERT_TRUE(twin.expectedNetAngle);
  EXPECT_NEAR(*twin.expectedNetAngle, kPi / 4, 1e-9);
  EXPECT_NEAR(*twin.expectedStartAngle, kPi / 2, 1e-9);

  struct Case {
    // An absent angle switches its gate off, so the rows from the third on test one gate at a
    // time. The limits are pi/3 (60 degrees) for the net angle and pi/2.3 (about 78 degrees) for
    // the start angle, each tried 0.01 radians to either side.
    std::optional<double> net, start;
    bool matches;
  } cases[] = {
      {kPi / 4, kPi / 2, true},
      {-kPi / 4, kPi / 2, false},                      // cornerUpRight's net gate: off by pi/2
      {kPi / 4 + kPi / 3 - 0.01, std::nullopt, true},  // just inside the net gate
      {kPi / 4 + kPi / 3 + 0.01, std::nullopt, false},
      {std::nullopt, kPi / 2 + kPi / 2.3 - 0.01, true},
      {std::nullopt, kPi / 2 + kPi / 2.3 + 0.01, false},
      {std::nullopt, kPi / 2 - 2 * kPi, true},  // angles compare modulo a full turn
  };
  for (const Case& c : cases) {
    auto gated = twin;
    gated.expectedNetAngle = c.net;
    gated.expectedStartAngle = c.start;
    recognizer.setCustomTemplates({gated});
    const auto result = recognizer.recognize(stroke, 0.7);
    // There is a result either way: with the twin gated out, the built-in cornerDownRight takes
    // the same stroke, so isCustom tells which of the two won.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->isCustom, c.matches) << c.net.value_or(99) << " " << c.start.value_or(99);
    if (!c.matches) {
      EXPECT_EQ(result->shapeID, GestureShapeID::cornerDownRight);
      EXPECT_GT(result->score, 0.95);
    }
  }
}

TEST(GestureRecognizer, RecordedGestureWinsATieWithABuiltInShape) {
  GestureRecognizer recognizer;
  const std::vector<QPointF> source = {{0, 100}, {200, 100}};
  // The template is made from the stroke itself, so their distance is zero and the score 1.0. A
  // built-in shape can equal that but not beat it, which leaves the choice to the rule for ties.
  recognizer.setCustomTemplates({*GestureRecognizer::customTemplate("mine", "Mine", source)});
  const auto result = recognizer.recognize(source, 0.7);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->identifier, "mine");
  EXPECT_TRUE(result->isCustom);
  // A recorded match has no shapeID, so a caller must test the optional before reading it.
  EXPECT_FALSE(result->shapeID);
  EXPECT_DOUBLE_EQ(result->score, 1.0);
}

TEST(GestureRecognizer, ThresholdDecidesAtTheBestScore) {
  GestureRecognizer recognizer;
  const auto stroke = densify({{160, 20}, {40, 20}, {40, 180}, {160, 180}});
  // Nothing built in comes near this bracket.
  const auto builtIn = recognizer.recognize(stroke, 0);
  // The message is evaluated only when the assertion fails, and then builtIn holds a value, so
  // reading its score there is valid.
  ASSERT_TRUE(!builtIn || builtIn->score < 0.6) << builtIn->score;

  // A template 0.31 of the half diagonal away from every point scores 0.69.
  const double halfDiagonal = 0.5 * std::sqrt(2 * 200.0 * 200.0);
  // No expected angles are set, so neither gate applies and distance alone decides. The half
  // diagonal is about 141.42, which makes the shift about 43.84 units and the score 1 - 0.31 =
  // 0.69.
  GestureRecognizer::GestureTemplate shifted;
  shifted.identifier = "shifted";
  shifted.name = "Shifted";
  shifted.isCustom = true;
  // Uses the same resampling and normalising as for a stroke, so point i of the template lies
  // exactly one shift away from point i of the stroke. The template is compared as given; centring
  // it again would cancel the shift.
  for (const QPointF& p : GestureRecognizer::normalize(GestureRecognizer::resample(stroke)))
    shifted.normalizedPoints.push_back(p + QPointF(0.31 * halfDiagonal, 0));
  recognizer.setCustomTemplates({shifted});

  // The score of 0.69 lies between the two thresholds, so the match is returned at 0.68 and
  // withheld at 0.7. No built-in shape can step in at 0.7, since they stayed below 0.6 above.
  const auto live = recognizer.recognize(stroke, 0.68);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->identifier, "shifted");
  EXPECT_NEAR(live->score, 0.69, 1e-9);
  EXPECT_FALSE(recognizer.recognize(stroke, 0.7));

  // A template of another point count can never match.
  shifted.normalizedPoints.pop_back();
  recognizer.setCustomTemplates({shifted});
  const auto other = recognizer.recognize(stroke, 0);
  EXPECT_TRUE(!other || other->identifier != "shifted");
}

TEST(GestureRecognizer, ClosedRecordedStrokesHaveNoNetGate) {
  struct Case {
    double gap;
    bool gated;
  } cases[] = {{0, false}, {24.99, false}, {25.01, true}, {80, true}};
  for (const Case& c : cases) {
    // The last point lies straight below the first, so gap is the distance between the ends. For
    // this 100-unit square, ends 24.99 apart count as closed and ends 25.01 apart as open.
    const std::vector<QPointF> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, c.gap}};
    const auto t = GestureRecognizer::customTemplate("id", "name", points);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->expectedNetAngle.has_value(), c.gated) << c.gap;
    // The first side still gives a start direction when the ends meet, so that gate stays.
    EXPECT_TRUE(t->expectedStartAngle.has_value());
    EXPECT_TRUE(t->isCustom);
    EXPECT_FALSE(t->shapeID);
  }
  EXPECT_FALSE(GestureRecognizer::customTemplate("id", "name", std::vector<QPointF>{{1, 1}}));
}

TEST(GestureRecognizer, ResampleGivesExactlyTheRequestedCount) {
  struct Case {
    const char* name;
    std::vector<QPointF> points;
  } cases[] = {
      {"two points", {{0, 0}, {10, 0}}},
      {"uneven segments", {{0, 0}, {1, 0}, {1, 97}, {50, 97}}},
      {"long stroke", line({0, 0}, {1000, 333}, 500)},
      {"repeated points", {{5, 5}, {5, 5}, {9, 5}, {9, 5}, {9, 9}}},
      {"all the same", {{3, 4}, {3, 4}, {3, 4}}},
  };
  for (const Case& c : cases) {
    // Repeated points add segments of length zero, and identical points a whole path of length
    // zero. Both must still give the full 32 points, not NaN or a shorter list.
    const auto out = GestureRecognizer::resample(c.points);
    ASSERT_EQ(out.size(), 32u) << c.name;
    EXPECT_EQ(out.front(), c.points.front()) << c.name;
    EXPECT_NEAR(out.back().x(), c.points.back().x(), 1e-6) << c.name;
    EXPECT_NEAR(out.back().y(), c.points.back().y(), 1e-6) << c.name;
  }
  // Equal spacing along the path.
  const auto even = GestureRecognizer::resample(std::vector<QPointF>{{0, 0}, {10, 0}, {62, 0}});
  // The path is 10 + 52 = 62 units long and 32 points leave 31 gaps, so each gap is 62 / 31 = 2.
  // The path is straight, so the distance between neighbours equals the distance along it, even
  // past the vertex at x = 10.
  for (size_t i = 1; i < even.size(); ++i)
    EXPECT_NEAR(std::hypot(even[i].x() - even[i - 1].x(), even[i].y() - even[i - 1].y()), 2.0, 1e-9);
  // Fewer than two points come back unchanged.
  EXPECT_EQ(GestureRecognizer::resample(std::vector<QPointF>{{1, 2}}), std::vector<QPointF>({{1, 2}}));
  EXPECT_TRUE(GestureRecognizer::resample(std::vector<QPointF>{}).empty());
}

TEST(GestureRecognizer, NormalizeKeepsTheAspectOfNearLinesOnly) {
  struct Case {
    const char* name;
    std::vector<QPointF> points;
    // Expected box after scaling. The 100 x 30 box is stretched on each axis separately, by 2 and
    // by about 6.67. The near-vertical line, 2 x 100, is scaled by 2 on both axes, because
    // widening its 2 units to 200 would turn a slight wobble into a shape. A side of zero stays
    // zero.
    QSizeF size;
  } cases[] = {
      {"vertical line", {{10, 10}, {12, 60}, {10, 110}}, {4, 200}},
      {"wide box", {{0, 0}, {100, 0}, {100, 30}}, {200, 200}},
      {"single point", {{7, 7}}, {0, 0}},
      {"flat line", {{0, 0}, {100, 0}}, {200, 0}},
  };
  for (const Case& c : cases) {
    const auto out = GestureRecognizer::normalize(c.points);
    const QRectF box = bounds(out);
    EXPECT_NEAR(box.width(), c.size.width(), 1e-9) << c.name;
    EXPECT_NEAR(box.height(), c.size.height(), 1e-9) << c.name;
    // The mean of the points must land on the origin, not the middle of the box. For the wide box
    // the mean starts at (66.67, 10), while the middle is (50, 15).
    QPointF centroid;
    for (const QPointF& p : out) centroid += p / double(out.size());
    EXPECT_NEAR(centroid.x(), 0, 1e-9) << c.name;
    EXPECT_NEAR(centroid.y(), 0, 1e-9) << c.name;
  }
  EXPECT_TRUE(GestureRecognizer::normalize(std::vector<QPointF>{}).empty());
}

TEST(GestureRecognizer, PathLengthSumsSegments) {
  EXPECT_EQ(GestureRecognizer::pathLength(std::vector<QPointF>{}), 0);
  EXPECT_EQ(GestureRecognizer::pathLength(std::vector<QPointF>{{3, 3}}), 0);
  // The first segment is a 3-4-5 triangle's long side and the second is 6 straight down: 5 + 6 =
  // 11.
  EXPECT_DOUBLE_EQ(GestureRecognizer::pathLength(std::vector<QPointF>{{0, 0}, {3, 4}, {3, 10}}), 11);
}

TEST(GestureRecognizer, EachRecordedStrokeDrawnAgainAtTwoScalesIsItself) {
  GestureRecognizer recognizer;
  const auto shapes = recordedShapes();
  ASSERT_EQ(shapes.size(), 20u);
  std::vector<CustomGesture> gestures;
  for (const auto& shape : shapes)
    gestures.push_back(recorded("rec-" + shape.name, shape.name, shape.corners));
  recognizer.updateCustomTemplates(gestures);
  ASSERT_EQ(recognizer.customTemplates().size(), 20u);

  unsigned seed = 1;
  for (const auto& shape : shapes) {
    for (double scale : {0.4, 1.8}) {
      // Templates were sampled every 10 units and this stroke every 13, so their points do not
      // line up until both are resampled. The seed runs from 1 to 40, giving each stroke its own
      // jitter while a failure stays repeatable.
      const auto stroke = redraw(densify(shape.corners, 13), scale, {250, 120}, 4, seed++);
      const auto result = recognizer.recognize(stroke, 0.7);
      ASSERT_TRUE(result) << shape.name.toStdString() << " at " << scale;
      EXPECT_EQ(result->identifier, "rec-" + shape.name) << "at " << scale << " score " << result->score;
      EXPECT_EQ(result->name, shape.name);
      EXPECT_TRUE(result->isCustom);
      EXPECT_FALSE(result->shapeID);
    }
  }
}

TEST(GestureRecognizer, UpdateCustomTemplatesSkipsUnusableGestures) {
  GestureRecognizer recognizer;
  const auto shapes = recordedShapes();
  // Shapes are picked by position in recordedShapes: 1 is the square and 3 is the N. Reordering
  // that list changes what is tested here.
  CustomGesture disabled = recorded("off", "Off", shapes[1].corners);
  disabled.isEnabled = false;
  CustomGesture onePoint = recorded("dot", "Dot", {{5, 5}});
  onePoint.rawPoints.resize(1);
  CustomGesture empty = recorded("none", "None", {{5, 5}});
  empty.rawPoints.clear();
  const auto triangle = CustomGesture::defaultGestures(QDateTime::currentDateTimeUtc());
  const std::vector<CustomGesture> gestures = {recorded("n", "N", shapes[3].corners), disabled, onePoint,
                                               empty, triangle[0]};
  recognizer.updateCustomTemplates(gestures);
  const auto& templates = recognizer.customTemplates();
  // Three of the five gestures are dropped: the disabled one, the one with a single point and the
  // one with none. The other two keep their order.
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[0].identifier, "n");
  EXPECT_TRUE(templates[0].expectedNetAngle);
  EXPECT_EQ(templates[1].identifier, "default-triangle-gesture");
  EXPECT_EQ(templates[1].name, triangle[0].name);
  EXPECT_FALSE(templates[1].expectedNetAngle);  // closed: first and last points coincide

  // The disabled square is never returned, even drawn exactly.
  const auto square = recognizer.recognize(densify(shapes[1].corners), 0);
  // An exact drawing at threshold 0 would put the square first if it were a template, so its
  // absence comes from isEnabled.
  EXPECT_TRUE(!square || square->identifier != "off");

  // A new list replaces the old one as a whole.
  recognizer.updateCustomTemplates(std::vector<CustomGesture>{});
  EXPECT_TRUE(recognizer.customTemplates().empty());
}

TEST(GestureRecognizer, SharedInstanceHoldsTheBuiltInTemplates) {
  // Comparing addresses shows that both calls return the same object and not equal copies.
  EXPECT_EQ(&GestureRecognizer::shared(), &GestureRecognizer::shared());
  EXPECT_EQ(GestureRecognizer::shared().builtInTemplates().size(), 13u);
}

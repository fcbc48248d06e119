/*
 * Checks the drawing and motion building blocks of the interface: spring curves, theme colours,
 * section headers, the toggle row and the shadow cache. The spring tests compare sampled values
 * with the closed-form behaviour of a damped spring, and the theme tests paint into small images
 * and read pixels back. The shadow tests count the images the cache makes, so each clears the
 * cache first and works with differences, because the counter is shared by the whole process.
 */
#include "ui/ElasticToggle.h"
#include "ui/PremiumSection.h"
#include "ui/ShadowCache.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/UiTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SpringTest, CurvesStartAtZeroEndAtOneAndSettle) {
  for (const Spring& s : {SmoothTheme::snappySpring, SmoothTheme::bouncySpring, SmoothTheme::fluidSpring,
                          SmoothTheme::interactiveSpring}) {
    EXPECT_EQ(s.value(0), 0);
    const double settle = s.settleTime();
    EXPECT_GT(settle, s.response * 0.5);
    EXPECT_LT(settle, s.response * 3);
    // Once settled the curve stays in the band around 1.
    for (double t = settle; t < settle + 2; t += 0.01) EXPECT_NEAR(s.value(t), 1, 0.0011);
    // Underdamped springs overshoot by the textbook amount.
    const double zeta = s.dampingFraction;
    // This formula holds only for damping below 1, where the square root is real and not zero. A
    // damping of 0.5, for example, gives 1 + exp(-1.571 / 0.866), about 1.163, an overshoot of 16
    // percent.
    const double expectedPeak = 1 + std::exp(-zeta * std::numbers::pi / std::sqrt(1 - zeta * zeta));
    EXPECT_NEAR(s.peak(), expectedPeak, 1e-9);
    double maxSeen = 0;
    // The scan can stop at the settle time because the largest overshoot comes before it. The
    // curve is flat around its peak, so a step of 0.0005 misses the true maximum by far less than
    // the tolerance.
    for (double t = 0; t < settle; t += 0.0005) maxSeen = std::max(maxSeen, s.value(t));
    EXPECT_NEAR(maxSeen, expectedPeak, 1e-4);
  }
  // Lower damping overshoots more; the bouncy spring is the bounciest of the four.
  EXPECT_GT(SmoothTheme::bouncySpring.peak(), SmoothTheme::snappySpring.peak());
  EXPECT_GT(SmoothTheme::snappySpring.peak(), SmoothTheme::fluidSpring.peak());
  EXPECT_NEAR(SmoothTheme::snappySpring.settleTime(), 0.36, 0.02);
}

// Damping of 1 and above needs other solutions than the oscillating one, and both cases are
// sampled. Each value may not fall below the one before nor pass 1, so the curve rises steadily
// and its peak is exactly 1.
TEST(SpringTest, CriticalAndOverdampedSpringsNeverOvershoot) {
  for (double zeta : {1.0, 1.5}) {
    const Spring s{0.3, zeta, 0};
    double last = 0;
    for (double t = 0.001; t < 2; t += 0.001) {
      const double v = s.value(t);
      EXPECT_LE(v, 1.0);
      EXPECT_GE(v, last);
      last = v;
    }
    EXPECT_EQ(s.peak(), 1);
    EXPECT_NEAR(s.value(s.settleTime()), 1, 0.0011);
  }
}

TEST(SpringTest, AnimationFollowsTheSpringAndOvershoots) {
  SpringAnimation animation(SmoothTheme::bouncySpring);
  animation.setStartValue(0.0);
  animation.setEndValue(100.0);
  EXPECT_EQ(animation.duration(), qRound(SmoothTheme::bouncySpring.settleTime() * 1000));
  double peak = 0;
  for (int ms = 0; ms <= animation.duration(); ms += 5) {
    // Setting the time directly steps the animation without an event loop or real waiting. The
    // steps of 5 ms can miss the exact peak, which the tolerance of 0.2 below allows for.
    animation.setCurrentTime(ms);
    peak = std::max(peak, animation.currentValue().toDouble());
  }
  EXPECT_NEAR(peak, 100 * SmoothTheme::bouncySpring.peak(), 0.2);
  EXPECT_GT(peak, 105);
  EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 100.0);
}

TEST(SmoothThemeTest, PaletteAndAppearance) {
  EXPECT_EQ(SmoothTheme::accent(), QColor::fromRgbF(0.08f, 0.52f, 1.0f));
  EXPECT_EQ(SmoothTheme::green(), QColor::fromRgbF(0.2f, 0.82f, 0.5f));
  const QLinearGradient g = SmoothTheme::accentGradient(QRectF(0, 0, 10, 20));
  EXPECT_EQ(g.start(), QPointF(0, 0));
  EXPECT_EQ(g.finalStop(), QPointF(10, 20));
  EXPECT_EQ(g.stops().last().second, SmoothTheme::accentSecondary());
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(30, 30, 32));
  QPalette light;
  light.setColor(QPalette::Window, QColor(236, 236, 236));
  EXPECT_TRUE(SmoothTheme::isDark(dark));
  EXPECT_FALSE(SmoothTheme::isDark(light));
}

// Paints a control background over a flat backdrop and reads the fill in the middle.
QColor controlFill(bool hovered, bool dark) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(dark ? Qt::black : Qt::white);
  QPainter p(&image);
  SmoothTheme::controlBackground(p, QRectF(0, 0, 40, 40), 8, hovered, dark);
  p.end();
  // The centre lies well away from the rounded corners and the border, so the pixel holds only the
  // fill blended with the backdrop.
  return image.pixelColor(20, 20);
}

TEST(SmoothThemeTest, ControlBackgroundTable) {
  struct Case {
    bool dark, hovered;
    double opacity;
  } cases[] = {{true, false, 0.06}, {true, true, 0.12}, {false, false, 0.035}, {false, true, 0.065}};
  for (const Case& c : cases) {
    // Dark mode lays white over black and light mode black over white. An opacity of 0.06 on black
    // gives 255 * 0.06 = 15.3, so 15, and 0.035 on white gives 255 * 0.965 = 246.1, so 246.
    const int expected = c.dark ? qRound(255 * c.opacity) : qRound(255 * (1 - c.opacity));
    EXPECT_NEAR(controlFill(c.hovered, c.dark).red(), expected, 1) << c.dark << c.hovered;
  }
}

TEST(PremiumSectionTest, HeaderRules) {
  PremiumSection titled(QStringLiteral("Scroll Physics"));
  EXPECT_TRUE(titled.hasHeader());
  EXPECT_FALSE(titled.hasHeaderSymbol());
  EXPECT_EQ(titled.shownTitle(), QStringLiteral("SCROLL PHYSICS"));
  PremiumSection iconOnly(QString(), QStringLiteral("gear"));
  // A symbol without a title makes no header; the symbol only accompanies a title.
  EXPECT_FALSE(iconOnly.hasHeader());
  PremiumSection both(QStringLiteral("x"), QStringLiteral("gear"));
  EXPECT_TRUE(both.hasHeaderSymbol());
}

TEST(ElasticToggleTest, WholeRowTogglesAndExternalChangesStaySilent) {
  // With animations off the knob reaches its end position at once, so it can be read right after
  // each change.
  SmoothTheme::setAnimationsEnabled(false);
  ElasticToggle toggle(QStringLiteral("Smooth Scrolling"), false);
  toggle.resize(300, 30);
  QList<bool> emitted;
  QObject::connect(&toggle, &ElasticToggle::changedByUser, [&](bool on) { emitted << on; });
  // A click on the empty space between label and switch counts.
  test::click(&toggle, QPoint(200, 15));
  ASSERT_EQ(emitted, QList<bool>{true});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(toggle.knobPosition(), 1);
  // A change made by code moves the knob but emits nothing, so the list still holds only the
  // click.
  toggle.setOn(false);
  EXPECT_EQ(emitted.size(), 1);
  EXPECT_EQ(toggle.knobPosition(), 0);
  EXPECT_TRUE(toggle.helpText().isEmpty());
  ElasticToggle withHelp(QStringLiteral("A"), true, QStringLiteral("Explains A"));
  EXPECT_EQ(withHelp.helpText(), QStringLiteral("Explains A"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

QImage shadowImage(QSize size, const std::function<void(QPainter&)>& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Starting from full transparency means that the alpha of the result comes from the shadow
  // alone.
  image.fill(Qt::transparent);
  QPainter p(&image);
  paint(p);
  return image;
}

// The stretched shadow of a rounded rectangle looks like the one blurred for its exact shape, at
// every size, and cards of any size share one image.
TEST(ShadowCacheTest, StretchedShadowMatchesTheBlurredShapeAndIsMadeOnce) {
  ShadowCache::clear();
  const QColor color = QColor::fromRgbF(0, 0, 0, 0.5);
  const int before = ShadowCache::imagesMade();
  for (const QSize card : {QSize(120, 90), QSize(300, 640), QSize(640, 2000)}) {
    const QRectF rect(20, 20, card.width(), card.height());
    // The card sits 20 pixels in from the top left, which leaves 40 at the right and bottom, so
    // the soft edge is compared on all sides.
    const QSize canvas = card + QSize(60, 60);
    const QImage stretched =
        shadowImage(canvas, [&](QPainter& p) { SmoothTheme::paintRoundedShadow(p, rect, 12, color, 8, {0, 3}); });
    QPainterPath shape;
    shape.addRoundedRect(rect, 12, 12);
    const QImage blurred =
        shadowImage(canvas, [&](QPainter& p) { SmoothTheme::paintShadow(p, shape, color, 8, {0, 3}); });
    int worst = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        worst = std::max(worst, std::abs(qAlpha(stretched.pixel(x, y)) - qAlpha(blurred.pixel(x, y))));
    EXPECT_LE(worst, 3) << card.width() << "x" << card.height();
  }
  // One stretched image for the three cards, one blurred image per exact shape.
  EXPECT_EQ(ShadowCache::imagesMade() - before, 1 + 3);
  // The same colour at another opacity and another card size make nothing new.
  shadowImage({400, 400}, [&](QPainter& p) {
    // Only the corner radius of 12 and the blur of 8 match the cards above. That nothing new is
    // made shows that opacity, size and offset are applied when drawing and do not select the
    // image.
    SmoothTheme::paintRoundedShadow(p, QRectF(10, 10, 333, 222), 12, QColor::fromRgbF(0, 0, 0, 0.1), 8, {});
  });
  EXPECT_EQ(ShadowCache::imagesMade() - before, 4);
}

// Many shapes never empty the cache at once: it stays within its size, and what was drawn last is
// still there.
TEST(ShadowCacheTest, ManyShapesKeepTheCacheBoundedAndTheRecentOnesCached) {
  ShadowCache::clear();
  QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  QPainterPath last;
  for (int i = 0; i < 120; ++i) {
    last = QPainterPath();
    // The height grows by 4 each round, so all 120 shapes differ even though the width repeats
    // after 50. Shape 0 is 100 by 60 and shape 50 is 100 by 260.
    last.addEllipse(QRectF(10, 10, 100 + i % 50, 60 + 4 * i));
    SmoothTheme::paintShadow(p, last, Qt::black, 10, {});
    EXPECT_LE(ShadowCache::bytesHeld(), ShadowCache::kMaxBytes);
  }
  const int made = ShadowCache::imagesMade();
  // The last shape is drawn again at another opacity. An unchanged count shows both that it
  // survived the evictions and that opacity is not part of its key.
  SmoothTheme::paintShadow(p, last, QColor::fromRgbF(0, 0, 0, 0.3), 10, {});
  EXPECT_EQ(ShadowCache::imagesMade(), made);
}

}  // namespace
}  // namespace corvane

/*
 * Checks the onboarding illustrations offscreen, partly by comparing pixels and partly by reading
 * numbers the widgets expose. The fixture switches theme animations off first, then `render`
 * builds one illustration in a throwaway host and returns its image, so two renders of a step can
 * be compared. The remaining tests pin bar heights and dot positions and check how long texts are
 * shortened in narrow widgets.
 */
#include "ui/onboarding/TutorialVisuals.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/onboarding/TutorialFeatureCards.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace corvane {
namespace {

class TutorialVisualsTest : public ::testing::Test {
 protected:
  TutorialVisualsTest() { SmoothTheme::setAnimationsEnabled(false); }

  // The illustration of `step` with `animate`, rendered offscreen at the card's inner size.
  static QImage render(TutorialStep step, bool animate) {
    QWidget host;
    host.resize(548 - 32, 140);
    // The host owns the picture, so the grab has to happen before this function returns and
    // destroys both.
    TutorialIllustration* picture = makeTutorialIllustration(step, animate, &host);
    picture->resize(host.size());
    host.show();
    QApplication::processEvents();
    // An unknown symbol name would be hard to spot in the pixels, so the names are looked up
    // directly.
    for (SymbolLabel* symbol : host.findChildren<SymbolLabel*>())
      EXPECT_TRUE(SymbolIcons::resolves(symbol->symbol())) << symbol->symbol().toStdString();
    return host.grab().toImage();
  }
};

TEST_F(TutorialVisualsTest, OnlyTheWelcomeIllustrationDependsOnAnimate) {
  for (TutorialStep step : kAllTutorialSteps) {
    SCOPED_TRACE(rawValue(step));
    const QImage still = render(step, false);
    const QImage animated = render(step, true);
    ASSERT_FALSE(still.isNull());
    // Something is drawn.
    int drawn = 0;
    // Every fourth pixel is sampled in both directions: at a pixel ratio of 1, 516 x 140 gives 129
    // x 35 = 4515 samples, of which more than 50 must not be fully transparent.
    for (int y = 0; y < still.height(); y += 4)
      for (int x = 0; x < still.width(); x += 4) drawn += qAlpha(still.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(still == animated, step != TutorialStep::welcome);
  }
  TutorialWelcomeVisual welcome(false);
  EXPECT_DOUBLE_EQ(welcome.haloScale(), 0.95);
  // The new scale is read straight after the call, with no event loop turn in between.
  welcome.setAnimate(true);
  EXPECT_DOUBLE_EQ(welcome.haloScale(), 1.05);
}

TEST_F(TutorialVisualsTest, MomentumCurveHasEighteenBarsOnAFourPointFloor) {
  // Heights rounded to two decimals, hence the 0.01 tolerance below. Bar 0 and bars 13 to 17 rest
  // on the floor of 4.
  const double expected[] = {4,     7.83,  14.39, 19.42, 22.78, 24.46, 24.54, 23.21, 20.73,
                             17.43, 13.65, 9.76,  6.09,  4,     4,     4,     4,     4};
  static_assert(std::size(expected) == TutorialScrollVisual::kBarCount);
  for (int i = 0; i < TutorialScrollVisual::kBarCount; ++i)
    EXPECT_NEAR(TutorialScrollVisual::barHeight(i), expected[i], 0.01) << i;
  const double tallest = std::max(TutorialScrollVisual::barHeight(5), TutorialScrollVisual::barHeight(6));
  for (int i = 0; i < TutorialScrollVisual::kBarCount; ++i)
    EXPECT_LE(TutorialScrollVisual::barHeight(i), tallest);
}

TEST_F(TutorialVisualsTest, TheDialHasOneAccentDotBelowRightOfCentre) {
  EXPECT_EQ(TutorialRadialSnappingVisual::kDotCount, 8);
  EXPECT_EQ(TutorialRadialSnappingVisual::kAccentDot, 1);
  // Eight dots are 45 degrees apart, so dot 1 has equal x and y, 32 / √2 ≈ 22.63.
  const QPointF accent = TutorialRadialSnappingVisual::dotOffset(1);
  EXPECT_NEAR(accent.x(), 32 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(accent.y(), 32 / std::sqrt(2.0), 1e-9);
  const QPointF first = TutorialRadialSnappingVisual::dotOffset(0);
  EXPECT_NEAR(first.x(), 32, 1e-9);
  EXPECT_NEAR(first.y(), 0, 1e-9);
  EXPECT_NEAR(TutorialRadialSnappingVisual::dotOffset(2).y(), 32, 1e-9) << "clockwise with y down";
}

TEST_F(TutorialVisualsTest, LongTextsAreCut) {
  QWidget host;
  host.resize(200, 30);
  auto* row =
      new TutorialPillRow(QStringLiteral("Trigger"),
                          QStringLiteral("Hold Right-Click (or Middle) & draw a very long stroke"), &host);
  row->resize(host.size());
  host.show();
  QApplication::processEvents();
  // Shortening affects what is shown, while `action()` keeps the whole text.
  EXPECT_TRUE(row->shownAction().endsWith(QStringLiteral("…")));
  EXPECT_EQ(row->action(), QStringLiteral("Hold Right-Click (or Middle) & draw a very long stroke"));

  TutorialSmartFeaturesVisual smart(false);
  smart.resize(300, 140);
  smart.show();
  QApplication::processEvents();
  const auto descriptions = smart.findChildren<QLabel*>(QStringLiteral("featureDescription"));
  ASSERT_EQ(descriptions.size(), 2);
  // Three lines of the label's own font plus 3 pixels, rounded up.
  for (QLabel* d : descriptions)
    EXPECT_LE(d->height(), qCeil(QFontMetricsF(d->font()).lineSpacing() * 3 + 3)) << d->text().toStdString();
}

}  // namespace
}  // namespace corvane

/*
 * Checks what the scroll playground's viewport shows for a given state: edge glows, the zoom and
 * top buttons, the content's position and its clipping. A whole State goes in through setState and
 * the results are read from the widget, its static glow functions or a grabbed image. Animations
 * are switched off where a widget is built, because the checks read it straight after setState.
 */
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollPlaygroundViewport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Viewport = ScrollPlaygroundViewport;

// A negative velocity lights the top and a positive one the bottom. 1000 gives 0.225, and a
// straight rise would give 0.9 at 4000, but the glow stops at 0.45. NaN lights neither edge.
TEST(ScrollPlaygroundViewportTest, GlowsFollowTheSignedVelocityWhileCoasting) {
  struct Case {
    double velocity;
    bool coasting;
    double top, bottom;
  } cases[] = {{-1000, true, 0.225, 0}, {4000, true, 0, 0.45},     {-4000, true, 0.45, 0},
               {1000, true, 0, 0.225},  {1000, false, 0, 0},       {-1000, false, 0, 0},
               {0, true, 0, 0},         {std::nan(""), true, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Viewport::topGlowOpacity(c.velocity, c.coasting), c.top) << c.velocity << c.coasting;
    EXPECT_DOUBLE_EQ(Viewport::bottomGlowOpacity(c.velocity, c.coasting), c.bottom)
        << c.velocity << c.coasting;
  }
}

TEST(ScrollPlaygroundViewportTest, ButtonsAppearAwayFromTheRestingViewAndReset) {
  SmoothTheme::setAnimationsEnabled(false);
  Viewport viewport;
  viewport.resize(500, Viewport::kHeight);
  int resets = 0;
  viewport.setOnReset([&] { ++resets; });
  struct Case {
    double offsetY, zoom;
    bool zoomShown, topShown;
    const char* zoomText;
  } cases[] = {{0, 1, false, false, "100%"},  {100, 1, false, true, "100%"},  {-20, 1, false, true, "100%"},
               {0, 1.5, true, false, "150%"}, {0, 0.999, true, false, "99%"}, {0, 1.25, true, false, "125%"}};
  // The viewport isn't shown yet, so isVisible() would be false for both buttons; isHidden() tells
  // whether a button itself was hidden. An overshoot of -20 also counts as away from the top, and
  // 0.999 reads 99%, cut off rather than rounded.
  for (const Case& c : cases) {
    viewport.setState(Viewport::State{PlaygroundContentMode::ruler, c.offsetY, 0, c.zoom, 0, false});
    EXPECT_EQ(!viewport.zoomButton()->isHidden(), c.zoomShown) << c.offsetY << " " << c.zoom;
    EXPECT_EQ(!viewport.topButton()->isHidden(), c.topShown) << c.offsetY << " " << c.zoom;
    EXPECT_EQ(viewport.zoomButton()->text(), QString::fromLatin1(c.zoomText));
    // The content's top-left corner follows the offsets; the zoom grows it from there.
    EXPECT_EQ(viewport.contentOrigin(), QPointF(0, -c.offsetY));
    EXPECT_DOUBLE_EQ(viewport.shownZoom(), c.zoom);
  }
  viewport.setState(Viewport::State{PlaygroundContentMode::code, 40, 10, 1.5, 0, false});
  viewport.show();
  // The zoom button stands left of the top button in the top-right corner.
  EXPECT_LT(viewport.zoomButton()->geometry().right(), viewport.topButton()->geometry().left());
  // QRect::right() is the last column inside the button, so width - 9 leaves a margin of 8, the
  // same as at the top.
  EXPECT_EQ(viewport.topButton()->geometry().right(), viewport.width() - 9);
  EXPECT_EQ(viewport.topButton()->geometry().top(), 8);
  test::click(viewport.topButton());
  test::click(viewport.zoomButton());
  // Both buttons call the same reset callback, one click each.
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(viewport.topButton()->toolTip(), QStringLiteral("Jump back to top"));
  EXPECT_EQ(viewport.zoomButton()->toolTip(),
            QStringLiteral("Reset Zoom Scale (Hold Ctrl + scroll to zoom)"));
}

TEST(ScrollPlaygroundViewportTest, ContentIsCutAtTheRoundedFrame) {
  SmoothTheme::setAnimationsEnabled(false);
  QWidget host;
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 255));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  host.resize(340, Viewport::kHeight + 40);
  auto* viewport = new Viewport(&host);
  // The frame covers x from 20 to 319 and y from 20 to kHeight + 19. The last two points tested
  // lie inside that rectangle but outside its rounded corners, so a plain rectangular clip would
  // fail there.
  viewport->setGeometry(20, 20, 300, Viewport::kHeight);
  for (PlaygroundContentMode mode : allCases<PlaygroundContentMode>()) {
    // These offsets and a zoom of 2.5 push the content past the frame, so drawing that isn't
    // clipped would reach the host's area.
    viewport->setState(Viewport::State{mode, -30, 150, 2.5, 0, false});
    const QImage image = host.grab().toImage();
    // Around the frame only the host's own colour shows.
    for (QPoint p :
         {QPoint(10, 10), QPoint(330, 10), QPoint(10, 150), QPoint(330, 155), QPoint(170, 15),
          QPoint(170, Viewport::kHeight + 25), QPoint(21, 21), QPoint(319, Viewport::kHeight + 19)})
      EXPECT_EQ(image.pixelColor(p), QColor(255, 0, 255))
          << toString(mode).toStdString() << p.x() << "," << p.y();
  }
}

}  // namespace
}  // namespace corvane

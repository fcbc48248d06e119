/*
 * Checks the conversion between native pixels and global points in both directions. A screen keeps
 * its corner, and distances from that corner are divided by its scale on the way to points and
 * multiplied on the way back. The first tests give the mapping its screens directly; the last
 * builds it from the compositor's rectangles paired with Qt's screens, where the ratio of the two
 * sizes decides.
 */
#include "platform/linux/ScreenMapping.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(ScreenMapping, WithoutScreensNativePixelsAreGlobalPoints) {
  const ScreenMapping mapping;
  EXPECT_EQ(mapping.toGlobal(QPointF(12, 34)), QPointF(12, 34));
  EXPECT_EQ(mapping.toNative(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
  EXPECT_EQ(mapping.scaleAt(QPointF(5, 5)), 1.0);
}

// A primary screen at (1920, 0) in root pixels with a scale of 2 (3840 × 2160 pixels, so
// 1920 × 1080 points), and a plain 1920 × 1080 screen to its left.
TEST(ScreenMapping, ScaledScreensKeepTheirCorners) {
  // For (2920, 1000) the offset from the corner is (1000, 1000); halved and added to (1920, 0) it
  // gives (2420, 500).
  const ScreenMapping mapping({{QRect(1920, 0, 3840, 2160), 2.0, {}}, {QRect(0, 0, 1920, 1080), 1.0, {}}});
  struct Case {
    QPointF native, global;
    const char* what;
  };
  const Case cases[] = {
      {QPointF(1920, 0), QPointF(1920, 0), "the scaled screen's corner"},
      {QPointF(2920, 1000), QPointF(2420, 500), "inside the scaled screen"},
      {QPointF(0, 0), QPointF(0, 0), "the plain screen's corner"},
      {QPointF(1000, 500), QPointF(1000, 500), "inside the plain screen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapping.toGlobal(c.native), c.global) << c.what;
    EXPECT_EQ(mapping.toNative(c.global), c.native) << c.what;
  }
  // The corner moves like a point, 1920 + 100 / 2 = 1970, while the size is just halved, 800 × 600
  // to 400 × 300.
  const QRectF nativeWindow(2020, 100, 800, 600);
  EXPECT_EQ(mapping.toGlobal(nativeWindow), QRectF(1970, 50, 400, 300));
  EXPECT_EQ(mapping.toNative(QRectF(1970, 50, 400, 300)), nativeWindow);
  EXPECT_EQ(mapping.scaleAt(QPointF(2000, 100)), 2.0);
  EXPECT_EQ(mapping.scaleAt(QPointF(100, 100)), 1.0);
  // Beyond every screen the nearest one converts.
  EXPECT_EQ(mapping.toGlobal(QPointF(6000, 0)), QPointF(3960, 0));
}

TEST(ScreenMapping, UnusableScalesCountAsOne) {
  // The point (150, 50) lies on the second screen, where a NaN scale would spread into the result.
  // Counted as 1 it leaves the point alone, and the mapping stores the corrected value.
  const ScreenMapping mapping({{QRect(0, 0, 100, 100), 0.0, {}}, {QRect(100, 0, 100, 100), qQNaN(), {}}});
  EXPECT_EQ(mapping.toGlobal(QPointF(150, 50)), QPointF(150, 50));
  EXPECT_EQ(mapping.screens()[1].scale, 1.0);
}

// The compositor's screens paired with Qt's on Xwayland: Qt scales the root by the desktop's
// font DPI, and Xwayland's root is the compositor's layout unless its clients scale themselves.
TEST(ScreenMapping, CompositorScreensMapOntoQtsScreens) {
  using App = ScreenMapping::ApplicationScreen;
  // `reported` holds the compositor's rectangles and `qt` the screens as Qt sees them: first the
  // logical rectangle in points, then the native one, then the scale.
  struct Case {
    const char* what;
    std::vector<QRect> reported;
    std::vector<App> qt;
    QPointF native, global;
  };
  // At 120 dpi the scale is 120 / 96 = 1.25, so (640, 400) becomes (512, 320). Where Xwayland runs
  // in device pixels, the compositor's 1280 × 800 already equals Qt's logical size, so the point
  // stays although Qt's scale is 2. On the second screen at 120 dpi just the offset shrinks: 960 /
  // 1.25 = 768, added to the corner at 1280.
  const Case cases[] = {
      {"100 %", {QRect(0, 0, 1280, 800)}, {{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1.0}},
       QPointF(640, 400), QPointF(640, 400)},
      {"Xft.dpi 120", {QRect(0, 0, 1280, 800)}, {{QRect(0, 0, 1024, 640), QRect(0, 0, 1280, 800), 1.25}},
       QPointF(640, 400), QPointF(512, 320)},
      {"Xft.dpi 192", {QRect(0, 0, 1280, 800)}, {{QRect(0, 0, 640, 400), QRect(0, 0, 1280, 800), 2.0}},
       QPointF(1000, 100), QPointF(500, 50)},
      {"a scaled output whose X11 clients scale themselves: Xwayland in device pixels",
       {QRect(0, 0, 1280, 800)},
       {{QRect(0, 0, 1280, 800), QRect(0, 0, 2560, 1600), 2.0}},
       QPointF(640, 400), QPointF(640, 400)},
      {"the second of two screens at 120 dpi, which keeps its corner in Qt",
       {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)},
       {{QRect(0, 0, 1024, 640), QRect(0, 0, 1280, 800), 1.25},
        {QRect(1280, 0, 1536, 864), QRect(1280, 0, 1920, 1080), 1.25}},
       QPointF(1280 + 960, 540), QPointF(1280 + 768, 432)},
      {"two screens of Xwayland in device pixels, paired in their order",
       {QRect(1280, 0, 1280, 800), QRect(0, 0, 1280, 800)},
       {{QRect(2560, 0, 1280, 800), QRect(2560, 0, 2560, 1600), 2.0},
        {QRect(0, 0, 1280, 800), QRect(0, 0, 2560, 1600), 2.0}},
       QPointF(1280 + 100, 10), QPointF(2560 + 100, 10)},
      {"no Qt screen", {QRect(0, 0, 1280, 800)}, {}, QPointF(640, 400), QPointF(640, 400)},
  };
  for (const Case& c : cases) {
    const ScreenMapping mapping = ScreenMapping::fromCompositorScreens(c.reported, c.qt);
    EXPECT_EQ(mapping.toGlobal(c.native), c.global) << c.what;
    EXPECT_EQ(mapping.toNative(c.global), c.native) << c.what;
    // A whole screen maps onto Qt's exactly, so that its work area is found for it.
    for (size_t i = 0; i < c.qt.size() && c.qt.size() == c.reported.size(); ++i) {
      // The loop is skipped when the counts differ, as with no Qt screen, since there is then
      // nothing to pair. Matching some Qt screen is enough here; the points above check which one.
      const QRectF onQt = mapping.toGlobal(QRectF(c.reported[i]));
      bool paired = false;
      for (const App& s : c.qt) paired = paired || onQt == QRectF(s.logical);
      EXPECT_TRUE(paired) << c.what << ": screen " << i;
    }
  }
}

/*
 * Checks the conversion between root pixels and global points, both ways, without screens, with a
 * scaled screen beside a plain one, and with unusable scales.
 */
#include "platform/linux/x11/X11ScreenMapping.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(X11ScreenMapping, WithoutScreensRootPixelsAreGlobalPoints) {
  const X11ScreenMapping mapping;
  EXPECT_EQ(mapping.toGlobal(QPointF(12, 34)), QPointF(12, 34));
  EXPECT_EQ(mapping.toNative(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
  EXPECT_EQ(mapping.scaleAt(QPointF(5, 5)), 1.0);
}

// A primary screen at (1920, 0) in root pixels with a scale of 2 (3840 × 2160 pixels, so
// 1920 × 1080 points), and a plain 1920 × 1080 screen to its left.
TEST(X11ScreenMapping, ScaledScreensKeepTheirCorners) {
  const X11ScreenMapping mapping({{QRect(1920, 0, 3840, 2160), 2.0}, {QRect(0, 0, 1920, 1080), 1.0}});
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
  // The screen's corner stays put and only the offset from it is divided by the scale: x 2920
  // gives 1920 + 1000 / 2 = 2420.
  for (const Case& c : cases) {
    EXPECT_EQ(mapping.toGlobal(c.native), c.global) << c.what;
    EXPECT_EQ(mapping.toNative(c.global), c.native) << c.what;
  }
  const QRectF nativeWindow(2020, 100, 800, 600);
  // A rectangle's size scales along with its corner: x is 1920 + 100 / 2 = 1970, and 800 × 600
  // becomes 400 × 300.
  EXPECT_EQ(mapping.toGlobal(nativeWindow), QRectF(1970, 50, 400, 300));
  EXPECT_EQ(mapping.toNative(QRectF(1970, 50, 400, 300)), nativeWindow);
  EXPECT_EQ(mapping.scaleAt(QPointF(2000, 100)), 2.0);
  EXPECT_EQ(mapping.scaleAt(QPointF(100, 100)), 1.0);
  // Beyond every screen the nearest one converts.
  EXPECT_EQ(mapping.toGlobal(QPointF(6000, 0)), QPointF(3960, 0));
}

TEST(X11ScreenMapping, UnusableScalesCountAsOne) {
  // Dividing by 0 or NaN would give no usable coordinate; with 1 instead, x 150 on the second
  // screen stays 100 + 50 / 1 = 150.
  const X11ScreenMapping mapping({{QRect(0, 0, 100, 100), 0.0}, {QRect(100, 0, 100, 100), qQNaN()}});
  EXPECT_EQ(mapping.toGlobal(QPointF(150, 50)), QPointF(150, 50));
  EXPECT_EQ(mapping.screens()[1].scale, 1.0);
}
